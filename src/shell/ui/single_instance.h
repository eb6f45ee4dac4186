#pragma once
// One running instance of the program per data folder: a second start asks
// the running one to come to the front and ends.
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the instance (the program derives it from its data folder).
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another instance runs: it has been asked to come to the
    // front, and this one should end. Otherwise this instance starts
    // listening and calls onActivate whenever a later start asks.
    bool anotherIsRunning(std::function<void()> onActivate);

    static QString keyFor(const QString& dataDir);

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

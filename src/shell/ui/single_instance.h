#pragma once
// One running copy of the program per data folder.
//
// The copy that runs holds an exclusive lock on a file in the data folder
// for as long as it lives; the system releases it when the process ends,
// however it ends. The folder is named by its canonical path, so a folder
// reached through a symbolic link is the same folder. The copy holding the
// lock also listens for later starts on a local channel named after that
// path: a later start asks it to come to the front and ends, showing
// nothing; when it gets no answer, it tells the operator that the data is
// in use and ends.
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,           // this copy holds the lock and listens
        OtherActivated,  // another copy holds it and came to the front
        InUse,           // another copy (or another user) holds it and did not answer
        Failed,          // the lock file cannot be made (see error())
    };

    // dataDir must exist.
    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock. When this copy gets it, it starts listening and calls
    // onActivate whenever a later start asks. Otherwise it asks the holder
    // to come to the front, waiting up to answerWaitMs for the answer.
    Outcome start(std::function<void()> onActivate, int answerWaitMs = 5000);
    // Why the lock could not be taken (Failed, InUse).
    QString error() const { return error_; }

    // The lock file's name inside the data folder.
    static QString lockFileName();
    // The channel name of the data folder (from its canonical path).
    static QString keyFor(const QString& dataDir);

private:
    bool tryLock();
    bool askHolder(int answerWaitMs);
    void listen(std::function<void()> onActivate);

    QString dir_;
    int fd_ = -1;
    QString error_;
    QLocalServer* server_ = nullptr;
};

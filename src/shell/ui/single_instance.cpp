#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), name_(key) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::keyFor(const QString& dataDir)
{
    const QByteArray h = QCryptographicHash::hash(QDir::cleanPath(QDir(dataDir).absolutePath()).toUtf8(),
                                                  QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("ozk-") + QString::fromLatin1(h);
}

bool SingleInstance::anotherIsRunning(std::function<void()> onActivate)
{
    {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(500)) {
            probe.write("activate\n");
            probe.waitForBytesWritten(500);
            probe.disconnectFromServer();
            return true;
        }
    }
    // Nobody answers: a name left behind by a program that ended abruptly
    // is taken over.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(name_);
    connect(server_, &QLocalServer::newConnection, this, [this, onActivate] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (onActivate) onActivate();
        }
    });
    return false;
}

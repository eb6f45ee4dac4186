#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString canonicalDir(const QString& dataDir)
{
    const QString c = QFileInfo(dataDir).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(dataDir).absolutePath()) : c;
}

const QByteArray kAnswer = QByteArrayLiteral("ok\n");

}  // namespace

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent)
    : QObject(parent), dir_(canonicalDir(dataDir))
{
}

SingleInstance::~SingleInstance()
{
    // Closing the file releases the lock (so does the end of the process).
    if (fd_ >= 0) ::close(fd_);
}

QString SingleInstance::lockFileName() { return QStringLiteral(".ozk-lock"); }

QString SingleInstance::keyFor(const QString& dataDir)
{
    const QByteArray h = QCryptographicHash::hash(canonicalDir(dataDir).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("ozk-") + QString::fromLatin1(h);
}

SingleInstance::Outcome SingleInstance::start(std::function<void()> onActivate, int answerWaitMs)
{
    if (fd_ >= 0) return Outcome::First;
    if (tryLock()) {
        listen(std::move(onActivate));
        return Outcome::First;
    }
    if (!error_.isEmpty()) return Outcome::Failed;
    return askHolder(answerWaitMs) ? Outcome::OtherActivated : Outcome::InUse;
}

bool SingleInstance::tryLock()
{
    const QByteArray path = QFile::encodeName(dir_ + QLatin1Char('/') + lockFileName());
    // Not inherited by programs this one starts (a browser for the help
    // page), which would otherwise keep the lock after this copy ends.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + QString::fromLocal8Bit(path);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err != EWOULDBLOCK) error_ = QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral(": ") + QString::fromLocal8Bit(path);
        return false;
    }
    fd_ = fd;
    return true;
}

bool SingleInstance::askHolder(int answerWaitMs)
{
    // The holder may have taken the lock a moment ago and not listen yet, or
    // be busy starting: keep asking until the time is up.
    const QDeadlineTimer deadline(answerWaitMs);
    const QString key = keyFor(dir_);
    while (!deadline.hasExpired()) {
        QLocalSocket s;
        s.connectToServer(key);
        if (s.waitForConnected(200)) {
            s.write("activate\n");
            s.flush();
            QByteArray got;
            while (!got.contains('\n') && !deadline.hasExpired()) {
                if (!s.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 500)))
                    && s.state() != QLocalSocket::ConnectedState)
                    break;
                got += s.readAll();
            }
            if (got == kAnswer) return true;
        }
        QThread::msleep(100);
    }
    error_ = QStringLiteral("使用中のプログラムから応答がありません");
    return false;
}

void SingleInstance::listen(std::function<void()> onActivate)
{
    const QString key = keyFor(dir_);
    // Only the holder of the lock gets here: a name left by a copy that
    // ended abruptly is taken over.
    QLocalServer::removeServer(key);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(key)) {
        // Later starts get no answer and say that the data is in use.
        error_ = server_->errorString();
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this, onActivate] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (onActivate) onActivate();
            s->write(kAnswer);
            s->flush();
        }
    });
}

#include "moc_single_instance.cpp"

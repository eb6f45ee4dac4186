#pragma once
// Another program holding a database file locked: the program lock_holder
// (lock_holder.c) run as a process of its own, which keeps every reader and
// writer of the file out until it is let go, as a second copy of a tool
// does while it saves. The program waits for it for its busy timeout, then
// tells the operator that another program uses the file.
//
//   OtherProgramLock lock(G.gDataFile);   // held once constructed
//   ...                                   // reads of the file fail
//   lock.release();                       // or at the end of the scope
//
// A test target that uses it calls ozk_uses_other_programs() (tests/CMakeLists.txt).
#include <QProcess>
#include <QString>
#include <QTest>

class OtherProgramLock {
public:
    explicit OtherProgramLock(const QString& file)
    {
#ifdef OZK_LOCK_HOLDER
        program_.start(QStringLiteral(OZK_LOCK_HOLDER), {file});
        if (!program_.waitForReadyRead(20000) || program_.readLine().trimmed() != "locked") {
            why_ = QStringLiteral("the other program did not lock %1: %2").arg(file, QString::fromLocal8Bit(program_.readAllStandardError()));
            release();
        }
#else
        Q_UNUSED(file);
        why_ = QStringLiteral("lock_holder is not built for this test (ozk_uses_other_programs)");
#endif
    }
    ~OtherProgramLock() { release(); }
    OtherProgramLock(const OtherProgramLock&) = delete;
    OtherProgramLock& operator=(const OtherProgramLock&) = delete;

    // Whether the lock was taken (else why not).
    bool holding() const { return why_.isEmpty() && program_.state() == QProcess::Running; }
    const QString& whyNot() const { return why_; }

    // The other program lets go of the file and ends.
    void release()
    {
        if (program_.state() == QProcess::NotRunning) return;
        program_.closeWriteChannel();
        if (!program_.waitForFinished(10000)) {
            program_.kill();
            program_.waitForFinished(5000);
        }
    }

private:
    QProcess program_;
    QString why_;
};

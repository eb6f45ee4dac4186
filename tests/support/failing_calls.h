#pragma once
// The system calls read() and pread(), write() and fsync() of the test process failing
// as a disk going bad or a full disk fails them: from the nth call on a file
// or folder whose path matches a pattern on, every one returns -1 with the
// error in errno (EIO, ENOSPC, …), until the fault goes. Everything else goes
// on to the C library.
//
// These are the test program's own definitions of read, pread, write and fsync:
// the program's libraries, linked into the test program, and Qt's library
// (QFile reads and writes through read and write) call them in place of the
// C library's, as a program's own definition of a function takes the place
// of a shared library's. SQLite reads and writes with pread and pwrite (its
// failures are the failing disk's, failing_disk.h). Include this header in
// one source file of a test program only.
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

class FailingCalls {
public:
    enum class Call { Read, Write, Fsync };  // Read: read() and pread()

    // From the nth call (counted from now, 1 for the first) on, every call
    // on a descriptor of a file or folder whose path matches pattern fails
    // with error.
    FailingCalls(Call call, const QString& pattern, int error = EIO, int nth = 1)
    {
        State& s = state();
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.call = call;
        s.path = QRegularExpression(pattern);
        s.error = error;
        s.nth = nth;
        s.seen = 0;
        s.failed = 0;
        s.armed = true;
    }
    // The calls work again.
    ~FailingCalls()
    {
        State& s = state();
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.armed = false;
    }
    FailingCalls(const FailingCalls&) = delete;
    FailingCalls& operator=(const FailingCalls&) = delete;

    // How many calls failed so far.
    int failed() const
    {
        State& s = state();
        const std::lock_guard<std::mutex> lock(s.mutex);
        return s.failed;
    }

    // The error the call on fd fails with, or 0 when it goes on to the C library.
    static int fails(Call call, int fd)
    {
        State& s = state();
        if (!s.armed.load(std::memory_order_acquire)) return 0;
        char link[4096];
        const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
        if (n <= 0) return 0;
        const QString path = QString::fromLocal8Bit(link, int(n));
        const std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.armed || call != s.call || !s.path.match(path).hasMatch() || ++s.seen < s.nth) return 0;
        ++s.failed;
        return s.error;
    }

private:
    struct State {
        std::atomic<bool> armed{false};
        std::mutex mutex;
        Call call = Call::Read;
        QRegularExpression path;
        int error = EIO;
        int nth = 1;
        int seen = 0;
        int failed = 0;
    };
    static State& state()
    {
        static State s;
        return s;
    }
};

template <class F>
F cLibraryCall(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

extern "C" ssize_t read(int fd, void* buf, size_t count)
{
    static const auto real = cLibraryCall<ssize_t (*)(int, void*, size_t)>("read");
    if (const int error = FailingCalls::fails(FailingCalls::Call::Read, fd)) {
        errno = error;
        return -1;
    }
    return real(fd, buf, count);
}

extern "C" ssize_t pread(int fd, void* buf, size_t count, off_t offset)
{
    static const auto real = cLibraryCall<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    if (const int error = FailingCalls::fails(FailingCalls::Call::Read, fd)) {
        errno = error;
        return -1;
    }
    return real(fd, buf, count, offset);
}

extern "C" ssize_t write(int fd, const void* buf, size_t count)
{
    static const auto real = cLibraryCall<ssize_t (*)(int, const void*, size_t)>("write");
    if (const int error = FailingCalls::fails(FailingCalls::Call::Write, fd)) {
        errno = error;
        return -1;
    }
    return real(fd, buf, count);
}

extern "C" int fsync(int fd)
{
    static const auto real = cLibraryCall<int (*)(int)>("fsync");
    if (const int error = FailingCalls::fails(FailingCalls::Call::Fsync, fd)) {
        errno = error;
        return -1;
    }
    return real(fd);
}

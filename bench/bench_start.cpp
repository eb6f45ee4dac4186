// Start to menu: the program as tools/run.sh builds it, started in a program
// folder of its own (its data folder set up by a first start; every run that
// ends leaves a new work file, which the next start reads through), timed
// from the start of the process to its menu being up.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <unistd.h>

#ifndef OZK_EXE
#error "OZK_EXE names the program"
#endif

namespace {

struct ProgramFolder {
    ProgramFolder()
    {
        exe = dir.filePath(QStringLiteral("ozk"));
        if (::link(OZK_EXE, QFile::encodeName(exe).constData()) != 0 && !QFile::copy(QStringLiteral(OZK_EXE), exe))
            throw std::runtime_error("the program cannot be placed");
        QDir().mkpath(dir.filePath(QStringLiteral("runtime")));
        start();
    }

    // One start, to the menu; its time in seconds.
    double start()
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SESSION_MANAGER", "QT_IM_MODULE", "QT_QPA_PLATFORMTHEME"})
            e.remove(QString::fromLatin1(name));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        e.insert(QStringLiteral("OZK_EXIT_AT_MENU"), QStringLiteral("1"));
        p.setProcessEnvironment(e);
        p.setProgram(exe);
        QElapsedTimer t;
        t.start();
        p.start();
        QByteArray out;
        while (!out.contains("menu")) {
            if (!p.waitForReadyRead(30000)) throw std::runtime_error("the menu did not come up");
            out += p.readAllStandardOutput();
        }
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        if (!p.waitForFinished(30000) || p.exitCode() != 0) throw std::runtime_error("the program did not end");
        return seconds;
    }

    QTemporaryDir dir;
    QString exe;
};

void BM_StartToMenu(benchmark::State& state)
{
    static ProgramFolder folder;
    for (auto _ : state) state.SetIterationTime(folder.start());
}
BENCHMARK(BM_StartToMenu)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// ozk-regsvr: registers component libraries in a component registry file
// (or removes them with -u), as the build and the install step do.
//   ozk-regsvr [-u] <registry file> <library>...
#include "component.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool unregister = false;
    if (!args.isEmpty() && args.first() == QStringLiteral("-u")) {
        unregister = true;
        args.removeFirst();
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: ozk-regsvr [-u] <registry file> <library>...\n");
        return 2;
    }
    const QString registry = args.takeFirst();
    int rc = 0;
    for (const QString& lib : args) {
        try {
            if (unregister) ComponentRegistry::unregisterLibrary(registry, lib);
            else ComponentRegistry::registerLibrary(registry, lib);
        } catch (const ComponentError& e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
            rc = 1;
        }
    }
    return rc;
}

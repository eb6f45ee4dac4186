/*
 * Implements the four entry points that OZK_COMPONENT_ENTRY_POINTS exports. A per-library counter
 * of live objects decides whether the library may be unloaded. Class lookup compares class ids as
 * parsed UUIDs. Registration and removal pass the library's table to ComponentRegistry and print
 * its error text to stderr on failure.
 */
#include "component_server.h"

#include <QUuid>
#include <cstdio>

std::atomic<int>& componentLiveObjects()
{
    // A function-local static is created on first use, so it exists before the first object
    // constructor increments it.
    static std::atomic<int> n{0};
    return n;
}

int componentCanUnloadNow() { return componentLiveObjects().load() == 0 ? kComponentOk : kComponentFalse; }

int componentGetClassObject(const char* classId, void** classObject, ComponentClass* const* classes, int count)
{
    // The out pointer is cleared before the remaining checks, so every later failure leaves the
    // caller with null.
    if (!classObject) return kComponentFailed;
    *classObject = nullptr;
    if (!classId) return kComponentClassNotAvailable;
    // Ids are compared as parsed UUIDs rather than as text, so letter case does not matter; text
    // that does not parse gives a null UUID and no class.
    const QUuid wanted = QUuid::fromString(QLatin1String(classId));
    if (wanted.isNull()) return kComponentClassNotAvailable;
    for (int i = 0; i < count; ++i) {
        // Each table entry's id is parsed again on every call, and the first match in table order
        // wins.
        if (QUuid::fromString(QLatin1String(classes[i]->classId())) == wanted) {
            *classObject = classes[i];
            return kComponentOk;
        }
    }
    return kComponentClassNotAvailable;
}

int componentRegister(const char* registryFile, const char* libraryFile, const ComponentClassInfo* classes, int count)
{
    if (!registryFile || !libraryFile) return kComponentRegistryFailed;
    QString error;
    if (!ComponentRegistry::writeClasses(QString::fromUtf8(registryFile), QString::fromUtf8(libraryFile), classes, count,
                                         &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return kComponentRegistryFailed;
    }
    return kComponentOk;
}

int componentUnregister(const char* registryFile, const ComponentClassInfo* classes, int count)
{
    if (!registryFile) return kComponentRegistryFailed;
    QString error;
    if (!ComponentRegistry::removeClasses(QString::fromUtf8(registryFile), classes, count, &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return kComponentRegistryFailed;
    }
    return kComponentOk;
}

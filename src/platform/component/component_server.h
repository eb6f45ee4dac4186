#pragma once
// The library side of the component model: what a component library uses
// to implement its classes and its four entry points.
//
//   class ClsFoo final : public ComponentObjectImpl<_ClsFoo> { ... };
//   ComponentClassImpl<ClsFoo> fooClass(kClsid_ClsFoo);
//   extern "C" OZK_COMPONENT_EXPORT int DllCanUnloadNow() { return componentCanUnloadNow(); }
//   ... DllGetClassObject, DllRegisterServer, DllUnregisterServer likewise.
//
// Each library links its own copy of this code, so the count of live
// objects is the library's own.
#include "component.h"

#include <atomic>
#include <cstring>
#include <exception>

#define OZK_COMPONENT_EXPORT __attribute__((visibility("default")))

// Objects of this library that have not been released.
std::atomic<int>& componentLiveObjects();

// Base of an object class for interface I: counted while alive, destroyed
// by release().
template <class I>
class ComponentObjectImpl : public I {
public:
    ComponentObjectImpl() { ++componentLiveObjects(); }
    ComponentObjectImpl(const ComponentObjectImpl&) = delete;
    ComponentObjectImpl& operator=(const ComponentObjectImpl&) = delete;

    const char* interfaceId() const override { return I::kIid; }
    void release() override { delete this; }
    QString errorText() const override { return error_; }

protected:
    ~ComponentObjectImpl() override { --componentLiveObjects(); }

    // Runs f and turns an exception into kComponentFailed with its text, so
    // that no exception leaves the library.
    template <class F>
    int guarded(F&& f)
    {
        error_.clear();
        try {
            f();
            return kComponentOk;
        } catch (const std::exception& e) {
            error_ = QString::fromUtf8(e.what());
        } catch (...) {
            error_ = QStringLiteral("不明なエラー");
        }
        return kComponentFailed;
    }

    QString error_;
};

// The class object of object class T (a ComponentObjectImpl with T::kIid).
template <class T>
class ComponentClassImpl final : public ComponentClass {
public:
    explicit ComponentClassImpl(const char* classId) : classId_(classId) {}
    const char* classId() const override { return classId_; }
    ComponentObject* createInstance(const char* interfaceId) override
    {
        if (!interfaceId || std::strcmp(interfaceId, T::kIid) != 0) return nullptr;
        return new T();
    }

private:
    const char* classId_;
};

// Implementations of the entry points.
int componentCanUnloadNow();
// Finds the class object among the library's classes.
int componentGetClassObject(const char* classId, void** classObject, ComponentClass* const* classes, int count);
int componentRegister(const char* registryFile, const char* libraryFile, const ComponentClassInfo* classes,
                      int count);
int componentUnregister(const char* registryFile, const ComponentClassInfo* classes, int count);

// The four entry points of a component library over its tables of classes
// (kClasses: ComponentClass*) and registry entries (kInfo), both arrays of
// `count` entries. Written once at file scope of the library.
#define OZK_COMPONENT_ENTRY_POINTS(kClasses, kInfo, count)                                                 \
    extern "C" {                                                                                             \
    OZK_COMPONENT_EXPORT int DllCanUnloadNow() { return componentCanUnloadNow(); }                           \
    OZK_COMPONENT_EXPORT int DllGetClassObject(const char* classId, void** classObject)                      \
    {                                                                                                        \
        return componentGetClassObject(classId, classObject, kClasses, count);                               \
    }                                                                                                        \
    OZK_COMPONENT_EXPORT int DllRegisterServer(const char* registryFile, const char* libraryFile)            \
    {                                                                                                        \
        return componentRegister(registryFile, libraryFile, kInfo, count);                                   \
    }                                                                                                        \
    OZK_COMPONENT_EXPORT int DllUnregisterServer(const char* registryFile, const char*)                      \
    {                                                                                                        \
        return componentUnregister(registryFile, kInfo, count);                                              \
    }                                                                                                        \
    }

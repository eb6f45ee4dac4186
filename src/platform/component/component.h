#pragma once
// The program's component model: dialogs that live in shared libraries of
// their own and that the program creates by class id.
//
// A component library exports four plain-C entry points (below) and nothing
// else. It offers one or more classes; each class is reached through one C++
// interface (a class with pure virtual members only, derived from
// ComponentObject) named by an interface id. Class ids, interface ids and
// program ids are texts in the braced GUID form "{XXXXXXXX-XXXX-...}".
//
// Registration writes each class of a library (class id, program id,
// interface, type library and version, and the library's path) into the
// program's component registry, a JSON file beside the program
// ("ozk-components.json"). The build registers every component library
// after linking it, and the install step registers the installed copies.
// The program creates an object by class id: the registry names the
// library, the library is loaded once per process and asked for the class
// object, which makes the object.
//
// Texts and values cross as Qt types (QString, QVariant): the program and
// the components use the same Qt libraries. Objects are released with
// release(), which destroys them inside their own library.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>

class QLibrary;

// Status of an entry point or of an interface method.
enum ComponentStatus : int {
    kComponentOk = 0,
    kComponentFalse = 1,             // DllCanUnloadNow: objects are still alive
    kComponentFailed = -1,           // the call failed; errorText() says why
    kComponentClassNotAvailable = -2,
    kComponentNoInterface = -3,
    kComponentRegistryFailed = -4,
};

// Base of every component interface.
class ComponentObject {
public:
    // The interface this object was created for.
    virtual const char* interfaceId() const = 0;
    // Destroys the object (inside its library). The pointer is dead afterwards.
    virtual void release() = 0;
    // What went wrong in the last call that returned kComponentFailed.
    virtual QString errorText() const = 0;

protected:
    virtual ~ComponentObject() = default;
};

// A class object: makes the objects of one class.
class ComponentClass {
public:
    virtual const char* classId() const = 0;
    // A new object offering the interface, or nullptr when the class has no
    // such interface.
    virtual ComponentObject* createInstance(const char* interfaceId) = 0;

protected:
    virtual ~ComponentClass() = default;
};

// The four entry points of a component library (texts in UTF-8).
extern "C" {
// kComponentOk when no object of the library is alive (it may be unloaded),
// kComponentFalse otherwise.
typedef int (*DllCanUnloadNowFn)(void);
// Puts the class object of classId into *classObject (a ComponentClass*
// owned by the library); kComponentClassNotAvailable for an unknown class.
typedef int (*DllGetClassObjectFn)(const char* classId, void** classObject);
// Writes the library's classes into the registry file, naming libraryFile
// as their library.
typedef int (*DllRegisterServerFn)(const char* registryFile, const char* libraryFile);
// Removes the library's classes from the registry file.
typedef int (*DllUnregisterServerFn)(const char* registryFile, const char* libraryFile);
}

// What registration records of one class.
struct ComponentClassInfo {
    const char* classId;
    const char* progId;
    const char* className;
    const char* interfaceId;
    const char* interfaceName;
    const char* typeLibraryId;
    const char* typeLibraryName;
    const char* typeLibraryVersion;  // "1.0"
    const char* fileVersion;         // "1.00"
};

// A component that could not be found, loaded or created. message() is the
// text a screen shows to the operator.
class ComponentError : public std::runtime_error {
public:
    explicit ComponentError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// One registered class as the registry holds it.
struct ComponentRegistration {
    QString classId;
    QString progId;
    QString className;
    QString interfaceId;
    QString interfaceName;
    QString typeLibraryId;
    QString typeLibraryName;
    QString typeLibraryVersion;
    QString fileVersion;
    QString library;  // absolute path of the library file
};

namespace ComponentRegistry {
// The registry file beside the running program.
QString defaultPath();
// The registry file the program reads (defaultPath() unless set).
QString path();
void setPath(const QString& registryFile);

// The registration of a class id, read from the registry file.
std::optional<ComponentRegistration> find(const QString& classId);
std::optional<ComponentRegistration> findByProgId(const QString& progId);
QList<ComponentRegistration> all(const QString& registryFile);

// Loads a library and calls its register (or unregister) entry point for
// the registry file. Throws ComponentError when the library cannot be
// loaded or its entry point fails.
void registerLibrary(const QString& registryFile, const QString& libraryFile);
void unregisterLibrary(const QString& registryFile, const QString& libraryFile);

// Used by the entry points of the libraries: writes or removes classes in
// a registry file (locked against other writers, replaced whole).
// Paths are stored relative to the registry file's folder.
bool writeClasses(const QString& registryFile, const QString& libraryFile,
                  const ComponentClassInfo* classes, int count, QString* error);
bool removeClasses(const QString& registryFile, const ComponentClassInfo* classes, int count,
                   QString* error);

// Unloads the loaded libraries whose objects are all released.
void freeUnusedLibraries();
}  // namespace ComponentRegistry

// An object created by class id, owned: released when the pointer goes.
// Keeps its library loaded while it lives.
template <class I>
class ComponentPtr {
public:
    ComponentPtr() = default;
    ComponentPtr(I* object, std::shared_ptr<QLibrary> library) : object_(object), library_(std::move(library)) {}
    ComponentPtr(ComponentPtr&& o) noexcept : object_(o.object_), library_(std::move(o.library_)) { o.object_ = nullptr; }
    ComponentPtr& operator=(ComponentPtr&& o) noexcept
    {
        if (this != &o) {
            reset();
            object_ = o.object_;
            library_ = std::move(o.library_);
            o.object_ = nullptr;
        }
        return *this;
    }
    ComponentPtr(const ComponentPtr&) = delete;
    ComponentPtr& operator=(const ComponentPtr&) = delete;
    ~ComponentPtr() { reset(); }

    void reset()
    {
        if (object_) object_->release();
        object_ = nullptr;
        library_.reset();
    }
    I* get() const { return object_; }
    I* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    I* object_ = nullptr;
    std::shared_ptr<QLibrary> library_;
};

// Creates an object of a registered class for an interface. Throws
// ComponentError when the class is not registered, its library cannot be
// loaded, or the class does not make the object.
struct CreatedComponent {
    ComponentObject* object = nullptr;
    std::shared_ptr<QLibrary> library;
};
CreatedComponent createComponentObject(const QString& classId, const QString& interfaceId);

// The same for a component interface I (which names its id in I::kIid):
//   auto torvo = createObject<_ClsTorvo>(QString::fromLatin1(kClsid_ClsTorvo));
template <class I>
ComponentPtr<I> createObject(const QString& classId)
{
    CreatedComponent c = createComponentObject(classId, QString::fromLatin1(I::kIid));
    return ComponentPtr<I>(static_cast<I*>(c.object), std::move(c.library));
}

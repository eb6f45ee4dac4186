/*
 * Keeps a JSON registry of component classes keyed by the braced, upper-case class id, and creates
 * objects from the libraries it names. Readers (all, find, findByProgId) read the file afresh on
 * every call. writeClasses and removeClasses rewrite it under a lock file. Libraries are loaded
 * through one process-wide table keyed by absolute path, so each library is loaded once.
 * createComponentObject goes from registration to library, to DllGetClassObject, to
 * createInstance, and hands back a library reference with the object. freeUnusedLibraries unloads
 * only libraries that nothing outside the table holds.
 */
#include "component.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QLockFile>
#include <QSaveFile>
#include <QUuid>

namespace {

constexpr const char* kRegistryFileName = "ozk-components.json";

// Empty means no override; setPath with an empty text brings path() back to defaultPath().
QString& registryPathOverride()
{
    static QString p;
    return p;
}

// Libraries loaded by this process, by absolute path; kept loaded while an
// object of theirs lives (the ComponentPtr holds a reference).
QHash<QString, std::shared_ptr<QLibrary>>& loadedLibraries()
{
    static QHash<QString, std::shared_ptr<QLibrary>> libs;
    return libs;
}

// The braced, upper-case form of a GUID text; empty when it is none.
QString normalGuid(const QString& id)
{
    // The id is normalized so that one given in lower case and one in upper case with braces
    // become the same key, which is how find and writeClasses agree on entries.
    const QUuid u = QUuid::fromString(id.trimmed());
    if (u.isNull()) return {};
    return u.toString(QUuid::WithBraces).toUpper();
}

QString native(const QString& p) { return QDir::toNativeSeparators(p); }

struct RegistryContent {
    QJsonObject classes;  // class id -> registration
    bool ok = true;
    QString error;
};

// A missing file counts as an empty registry, not as an error. all() and find() ignore ok, so an
// unreadable or broken file reads as having no classes.
RegistryContent readRegistry(const QString& registryFile)
{
    RegistryContent r;
    QFile f(registryFile);
    if (!f.exists()) return r;
    if (!f.open(QIODevice::ReadOnly)) {
        r.ok = false;
        r.error = QStringLiteral("部品の登録ファイルを開けません: ") + native(registryFile) + QStringLiteral(" (")
                  + f.errorString() + QStringLiteral(")");
        return r;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    // Valid JSON whose top level is not an object counts as broken. An object without "classes"
    // gives an empty class list.
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        r.ok = false;
        r.error = QStringLiteral("部品の登録ファイルが壊れています: ") + native(registryFile);
        return r;
    }
    r.classes = doc.object().value(QStringLiteral("classes")).toObject();
    return r;
}

ComponentRegistration toRegistration(const QString& registryFile, const QString& classId, const QJsonObject& o)
{
    ComponentRegistration r;
    r.classId = classId;
    r.progId = o.value(QStringLiteral("progId")).toString();
    r.className = o.value(QStringLiteral("className")).toString();
    r.interfaceId = o.value(QStringLiteral("interfaceId")).toString();
    r.interfaceName = o.value(QStringLiteral("interfaceName")).toString();
    r.typeLibraryId = o.value(QStringLiteral("typeLibraryId")).toString();
    r.typeLibraryName = o.value(QStringLiteral("typeLibraryName")).toString();
    r.typeLibraryVersion = o.value(QStringLiteral("typeLibraryVersion")).toString();
    r.fileVersion = o.value(QStringLiteral("fileVersion")).toString();
    const QString lib = o.value(QStringLiteral("library")).toString();
    // The stored path is relative to the registry's folder and is resolved against it here, with
    // cleanPath folding any "..". A stored absolute path is kept as it is.
    r.library = lib.isEmpty() ? QString()
                              : QDir::cleanPath(QFileInfo(registryFile).absoluteDir().absoluteFilePath(lib));
    return r;
}

// Runs edit on the registry's classes under a lock and writes the file
// whole (a crash never leaves half a file).
template <class Edit>
bool editRegistry(const QString& registryFile, QString* error, Edit edit)
{
    const QFileInfo fi(registryFile);
    // The folder must exist before the lock file beside the registry can be created in it.
    if (!QDir().mkpath(fi.absolutePath())) {
        if (error) *error = QStringLiteral("フォルダを作成できません: ") + native(fi.absolutePath());
        return false;
    }
    QLockFile lock(fi.absoluteFilePath() + QStringLiteral(".lock"));
    // A lock older than 30 s is treated as left behind by a dead writer, and tryLock waits up to
    // 30 s for a live one.
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(30000)) {
        if (error) *error = QStringLiteral("部品の登録ファイルが使用中です: ") + native(registryFile);
        return false;
    }
    // The file is read only after the lock is held, so changes from another writer that finished
    // meanwhile are kept, not overwritten.
    RegistryContent content = readRegistry(registryFile);
    if (!content.ok) {
        if (error) *error = content.error;
        return false;
    }
    edit(content.classes);
    QJsonObject root;
    root.insert(QStringLiteral("classes"), content.classes);
    // QSaveFile writes to a temporary file and replaces the registry only on commit; on any
    // failure before that the old file stays.
    QSaveFile out(fi.absoluteFilePath());
    if (!out.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("部品の登録ファイルに書き込めません: ") + native(registryFile);
        return false;
    }
    out.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!out.commit()) {
        if (error) *error = QStringLiteral("部品の登録ファイルに書き込めません: ") + native(registryFile) + QStringLiteral(" (")
                            + out.errorString() + QStringLiteral(")");
        return false;
    }
    return true;
}

// The key is the absolute path, so two spellings of one file share one QLibrary. A table entry
// that is no longer loaded is replaced by a fresh load.
std::shared_ptr<QLibrary> loadLibrary(const QString& file)
{
    const QString key = QFileInfo(file).absoluteFilePath();
    auto& libs = loadedLibraries();
    auto it = libs.find(key);
    if (it != libs.end() && it.value()->isLoaded()) return it.value();
    if (!QFileInfo::exists(key))
        throw ComponentError(QStringLiteral("部品のファイルが見つかりません: ") + native(key));
    auto lib = std::make_shared<QLibrary>(key);
    if (!lib->load())
        throw ComponentError(QStringLiteral("部品を読み込めません: ") + native(key) + QStringLiteral(" (") + lib->errorString()
                             + QStringLiteral(")"));
    libs.insert(key, lib);
    return lib;
}

template <class Fn>
Fn entryPoint(QLibrary& lib, const char* name)
{
    // Fn is the entry point's function pointer type. A missing symbol throws with the symbol's
    // name, marking the file as no component.
    auto fn = reinterpret_cast<Fn>(lib.resolve(name));
    if (!fn)
        throw ComponentError(QStringLiteral("部品ではありません (") + QLatin1String(name) + QStringLiteral(" がありません): ")
                             + native(lib.fileName()));
    return fn;
}

}  // namespace

ComponentError::ComponentError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

namespace ComponentRegistry {

QString defaultPath()
{
    // Without an application instance there is no program folder, so the current folder stands in
    // for it.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return dir + QLatin1Char('/') + QLatin1String(kRegistryFileName);
}

QString path()
{
    const QString& p = registryPathOverride();
    return p.isEmpty() ? defaultPath() : p;
}

void setPath(const QString& registryFile) { registryPathOverride() = registryFile; }

QList<ComponentRegistration> all(const QString& registryFile)
{
    QList<ComponentRegistration> list;
    const RegistryContent c = readRegistry(registryFile);
    for (auto it = c.classes.begin(); it != c.classes.end(); ++it)
        list << toRegistration(registryFile, it.key(), it.value().toObject());
    return list;
}

std::optional<ComponentRegistration> find(const QString& classId)
{
    const QString id = normalGuid(classId);
    // An id that is no GUID gives nullopt without reading the file.
    if (id.isEmpty()) return std::nullopt;
    const QString file = path();
    const RegistryContent c = readRegistry(file);
    const auto it = c.classes.constFind(id);
    if (it == c.classes.constEnd()) return std::nullopt;
    return toRegistration(file, id, it.value().toObject());
}

std::optional<ComponentRegistration> findByProgId(const QString& progId)
{
    // The comparison is an exact, case-sensitive match, and the first registration in the
    // registry's key order wins.
    for (const ComponentRegistration& r : all(path()))
        if (r.progId == progId) return r;
    return std::nullopt;
}

void registerLibrary(const QString& registryFile, const QString& libraryFile)
{
    auto lib = loadLibrary(libraryFile);
    auto fn = entryPoint<DllRegisterServerFn>(*lib, "DllRegisterServer");
    // The library receives both paths as absolute UTF-8 texts, so it does not depend on the
    // program's current folder.
    const QByteArray reg = QFileInfo(registryFile).absoluteFilePath().toUtf8();
    const QByteArray file = QFileInfo(libraryFile).absoluteFilePath().toUtf8();
    if (fn(reg.constData(), file.constData()) != kComponentOk)
        throw ComponentError(QStringLiteral("部品を登録できません: ") + native(libraryFile));
}

void unregisterLibrary(const QString& registryFile, const QString& libraryFile)
{
    auto lib = loadLibrary(libraryFile);
    auto fn = entryPoint<DllUnregisterServerFn>(*lib, "DllUnregisterServer");
    const QByteArray reg = QFileInfo(registryFile).absoluteFilePath().toUtf8();
    const QByteArray file = QFileInfo(libraryFile).absoluteFilePath().toUtf8();
    if (fn(reg.constData(), file.constData()) != kComponentOk)
        throw ComponentError(QStringLiteral("部品の登録を削除できません: ") + native(libraryFile));
}

bool writeClasses(const QString& registryFile, const QString& libraryFile, const ComponentClassInfo* classes,
                  int count, QString* error)
{
    const QDir regDir = QFileInfo(registryFile).absoluteDir();
    // Every class of the call is recorded with the same library path, relative to the registry
    // folder, so registry and libraries can be moved together.
    const QString libPath = regDir.relativeFilePath(QFileInfo(libraryFile).absoluteFilePath());
    return editRegistry(registryFile, error, [&](QJsonObject& all) {
        for (int i = 0; i < count; ++i) {
            const ComponentClassInfo& c = classes[i];
            QJsonObject o;
            o.insert(QStringLiteral("progId"), QString::fromUtf8(c.progId));
            o.insert(QStringLiteral("className"), QString::fromUtf8(c.className));
            o.insert(QStringLiteral("interfaceId"), normalGuid(QString::fromLatin1(c.interfaceId)));
            o.insert(QStringLiteral("interfaceName"), QString::fromUtf8(c.interfaceName));
            o.insert(QStringLiteral("typeLibraryId"), normalGuid(QString::fromLatin1(c.typeLibraryId)));
            o.insert(QStringLiteral("typeLibraryName"), QString::fromUtf8(c.typeLibraryName));
            o.insert(QStringLiteral("typeLibraryVersion"), QString::fromLatin1(c.typeLibraryVersion));
            o.insert(QStringLiteral("fileVersion"), QString::fromLatin1(c.fileVersion));
            o.insert(QStringLiteral("library"), libPath);
            // An existing entry with the same class id is replaced whole.
            all.insert(normalGuid(QString::fromLatin1(c.classId)), o);
        }
    });
}

bool removeClasses(const QString& registryFile, const ComponentClassInfo* classes, int count, QString* error)
{
    // With no registry file there is nothing to remove, and returning early keeps an empty file
    // from being created.
    if (!QFileInfo::exists(registryFile)) return true;
    return editRegistry(registryFile, error, [&](QJsonObject& all) {
        for (int i = 0; i < count; ++i) all.remove(normalGuid(QString::fromLatin1(classes[i].classId)));
    });
}

void freeUnusedLibraries()
{
    auto& libs = loadedLibraries();
    for (auto it = libs.begin(); it != libs.end();) {
        // A library without DllCanUnloadNow is never unloaded here.
        auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(it.value()->resolve("DllCanUnloadNow"));
        // Only when no object of the library is alive and no ComponentPtr holds it.
        if (it.value().use_count() == 1 && canUnload && canUnload() == kComponentOk) {
            it.value()->unload();
            // erase returns the next entry, so the loop neither skips nor revisits one.
            it = libs.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ComponentRegistry

CreatedComponent createComponentObject(const QString& classId, const QString& interfaceId)
{
    const std::optional<ComponentRegistration> reg = ComponentRegistry::find(classId);
    if (!reg || reg->library.isEmpty())
        throw ComponentError(QStringLiteral("部品が登録されていません: ") + classId);
    // Error texts name the program id when there is one, since it reads better to the operator
    // than the GUID.
    const QString who = reg->progId.isEmpty() ? classId : reg->progId;

    std::shared_ptr<QLibrary> lib;
    try {
        lib = loadLibrary(reg->library);
    } catch (const ComponentError& e) {
        // Load failures are thrown again with the class's name in front of the library's own
        // message.
        throw ComponentError(who + QStringLiteral(" : ") + e.message());
    }
    auto getClass = entryPoint<DllGetClassObjectFn>(*lib, "DllGetClassObject");
    const QByteArray cls = normalGuid(classId).toLatin1();
    void* classObject = nullptr;
    if (getClass(cls.constData(), &classObject) != kComponentOk || !classObject)
        throw ComponentError(who + QStringLiteral(" : 部品がこのクラスを提供していません"));
    const QByteArray iid = normalGuid(interfaceId).toLatin1();
    // The class object belongs to the library and is not released here; only the object it makes
    // is handed to the caller.
    ComponentObject* object = static_cast<ComponentClass*>(classObject)->createInstance(iid.constData());
    if (!object) throw ComponentError(who + QStringLiteral(" : 部品がこのインターフェースを提供していません"));
    // The library reference travels with the object, so the library stays loaded as long as the
    // caller keeps it.
    return CreatedComponent{object, std::move(lib)};
}

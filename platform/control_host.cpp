/*
 * ControlRegistry keeps a JSON file that maps each ProgID to a library path and class ID, and
 * loads control libraries as Qt plugins when controls are made. Every query and change re-reads
 * the file through load(); changes write the whole map back through save(). createControl() loads
 * a library once per canonical path into m_loaded and counts its live controls through a shared
 * counter that each control's destroyed() handler lowers. unloadUnused() drops a library only at a
 * zero count with the factory's consent. The destructor keeps every loaded library in memory.
 */
#include "control_host.h"

#include "program_folder.h"
#include "save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>
#include <QWidget>

namespace vlm {

// One record per library in m_loaded; a non-null factory means the plugin instance is loaded and
// usable.
struct ControlRegistry::Loaded {
    std::unique_ptr<QPluginLoader> loader;
    ControlFactory* factory = nullptr;
    // Shared with the destroyed() handlers of the controls, which may run
    // after the registry is gone.
    std::shared_ptr<int> live = std::make_shared<int>(0);
};

namespace {

// canonicalFilePath() is empty for a file that does not exist, so the absolute path stands in;
// both keys and stored entries pass through this so two spellings of one file match.
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

}  // namespace

ControlRegistry::ControlRegistry(QString file)
    : m_file(file.isEmpty() ? ProgramFolder::filePath(QStringLiteral("controls.json")) : std::move(file))
{
}

ControlRegistry::~ControlRegistry()
{
    // Libraries stay loaded: controls made from them may outlive the
    // registry, and unloading code that is still in use would crash.
    for (auto& loaded : m_loaded)
        loaded->loader.release();
}

// A missing file is an empty registry and a success; an unreadable file or JSON that is not an
// object fails with entries left empty.
bool ControlRegistry::load(QHash<QString, Entry>& entries, QString* error) const
{
    entries.clear();
    QFile f(m_file);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, f.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    if (!doc.isObject()) {
        setError(error, QStringLiteral("The control registry %1 is damaged: %2").arg(m_file, parseError.errorString()));
        return false;
    }
    // A missing or non-object "controls" value becomes an empty object, so the result is an empty
    // map and still a success.
    const QJsonObject controls = doc.object().value(QStringLiteral("controls")).toObject();
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        const QJsonObject e = it.value().toObject();
        entries.insert(it.key(), Entry{e.value(QStringLiteral("library")).toString(),
                                       e.value(QStringLiteral("classId")).toString()});
    }
    return true;
}

// Rebuilds the whole file from `entries`; on a failed atomic write both the error text and the
// callback get the reason.
bool ControlRegistry::save(const QHash<QString, Entry>& entries, QString* error) const
{
    QJsonObject controls;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        controls.insert(it.key(), QJsonObject{{QStringLiteral("library"), it->library},
                                              {QStringLiteral("classId"), it->classId}});
    const QByteArray data = QJsonDocument(QJsonObject{{QStringLiteral("controls"), controls}}).toJson();
    QString reason;
    if (saveFileAtomically(m_file, data, &reason))
        return true;
    setError(error, QStringLiteral("The control registry %1 could not be written: %2").arg(m_file, reason));
    if (m_onSaveFailed)
        m_onSaveFailed(m_file, reason);
    return false;
}

// Entries without a progId are skipped, and a ProgID already listed is replaced by this library,
// since QHash::insert overwrites.
bool ControlRegistry::registerServer(const QString& libraryPath, QString* error)
{
    QPluginLoader probe(libraryPath);
    const QJsonObject meta = probe.metaData();
    if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(VlmControlFactory_iid)) {
        setError(error, QStringLiteral("%1 is not a control library").arg(libraryPath));
        return false;
    }
    const QJsonArray listed =
        meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("controls")).toArray();
    if (listed.isEmpty()) {
        setError(error, QStringLiteral("%1 lists no controls").arg(libraryPath));
        return false;
    }
    QHash<QString, Entry> entries;
    // Loading first keeps the other libraries' entries; a damaged file stops here instead of being
    // overwritten.
    if (!load(entries, error))
        return false;
    for (const QJsonValue& v : listed) {
        const QJsonObject c = v.toObject();
        const QString progId = c.value(QStringLiteral("progId")).toString();
        if (!progId.isEmpty())
            entries.insert(progId, Entry{canonical(libraryPath), c.value(QStringLiteral("classId")).toString()});
    }
    return save(entries, error);
}

// The path is compared in canonical form; with no match the unchanged map is still saved, and a
// loaded library stays in m_loaded.
bool ControlRegistry::unregisterServer(const QString& libraryPath, QString* error)
{
    QHash<QString, Entry> entries;
    if (!load(entries, error))
        return false;
    const QString lib = canonical(libraryPath);
    entries.removeIf([&](const auto& it) { return it.value().library == lib; });
    return save(entries, error);
}

// Read errors are ignored: an unknown ProgID or unreadable file yields the empty library of a
// default Entry.
QString ControlRegistry::libraryFor(const QString& progId) const
{
    QHash<QString, Entry> entries;
    load(entries, nullptr);
    return entries.value(progId).library;
}

QString ControlRegistry::classIdFor(const QString& progId) const
{
    QHash<QString, Entry> entries;
    load(entries, nullptr);
    return entries.value(progId).classId;
}

// Sorted, because QHash keys come in no fixed order.
QStringList ControlRegistry::progIds() const
{
    QHash<QString, Entry> entries;
    load(entries, nullptr);
    QStringList ids = entries.keys();
    ids.sort();
    return ids;
}

QWidget* ControlRegistry::createControl(const QString& progId, QWidget* parent, QString* error)
{
    QHash<QString, Entry> entries;
    if (!load(entries, error))
        return nullptr;
    const auto entry = entries.constFind(progId);
    if (entry == entries.constEnd()) {
        setError(error, QStringLiteral("%1 is not registered").arg(progId));
        return nullptr;
    }
    const QString lib = canonical(entry->library);
    // operator[] inserts an empty pointer for a new path, filled on the next line.
    std::shared_ptr<Loaded>& loaded = m_loaded[lib];
    if (!loaded)
        loaded = std::make_shared<Loaded>();
    if (!loaded->factory) {
        loaded->loader = std::make_unique<QPluginLoader>(lib);
        // Qt keeps plugins in memory for good by default; ours leave when
        // unloadUnused lets them go (which it does only once nothing of
        // theirs runs).
        loaded->loader->setLoadHints(loaded->loader->loadHints() & ~QLibrary::PreventUnloadHint);
        QObject* root = loaded->loader->instance();
        loaded->factory = qobject_cast<ControlFactory*>(root);
        if (!loaded->factory) {
            setError(error, QStringLiteral("The control library %1 cannot be loaded: %2")
                                .arg(lib, loaded->loader->errorString()));
            // The failed entry is removed so the next call tries again; `loaded` refers into it,
            // so nothing after this uses it.
            m_loaded.remove(lib);
            return nullptr;
        }
    }
    QWidget* control = loaded->factory->createControl(progId, parent);
    // A null control leaves the library loaded and its count unchanged.
    if (!control) {
        setError(error, QStringLiteral("%1 does not make %2").arg(lib, progId));
        return nullptr;
    }
    // The handler holds only a weak pointer, so once the Loaded record is gone it does nothing.
    // Example: two controls make the count 2; deleting one leaves 1, and unloadUnused() skips the
    // library until it reaches 0.
    ++*loaded->live;
    std::weak_ptr<int> live = loaded->live;
    QObject::connect(control, &QObject::destroyed, [live] {
        if (auto count = live.lock())
            --*count;
    });
    return control;
}

int ControlRegistry::liveControls() const
{
    int n = 0;
    for (const auto& loaded : m_loaded)
        n += *loaded->live;
    return n;
}

// True only for a library whose factory was obtained and not yet unloaded.
bool ControlRegistry::isLoaded(const QString& libraryPath) const
{
    const auto it = m_loaded.constFind(canonical(libraryPath));
    return it != m_loaded.constEnd() && (*it)->factory != nullptr;
}

// Erasing the record drops the last strong owner of its counter, so destroyed() handlers of its
// controls find it expired.
int ControlRegistry::unloadUnused()
{
    int unloaded = 0;
    for (auto it = m_loaded.begin(); it != m_loaded.end();) {
        Loaded& l = **it;
        if (*l.live == 0 && l.factory && l.factory->canUnload()) {
            l.factory = nullptr;
            l.loader->unload();
            it = m_loaded.erase(it);
            ++unloaded;
        } else {
            ++it;
        }
    }
    return unloaded;
}

}  // namespace vlm

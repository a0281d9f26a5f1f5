#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <functional>
#include <memory>

class QPluginLoader;
class QWidget;

namespace vlm {

// What a control library offers to its host: it makes the controls it
// registered, by ProgID, and tells whether it may be unloaded: no control of
// it is alive and none of its code still runs or waits (a member of a
// deleted control still on the stack, a wait that lets events run, a
// connection it still keeps).  A control library is a Qt plugin whose root object
// implements this interface; its metadata lists its controls:
//   { "controls": [ { "progId": "Lib.Control", "classId": "{...}" } ] }
class ControlFactory {
public:
    virtual ~ControlFactory() = default;
    virtual QWidget* createControl(const QString& progId, QWidget* parent) = 0;
    virtual bool canUnload() const = 0;
};

}  // namespace vlm

#define VlmControlFactory_iid "org.velmoran.ControlFactory/1.0"
Q_DECLARE_INTERFACE(vlm::ControlFactory, VlmControlFactory_iid)

namespace vlm {

// The registry of control libraries: a small JSON file that maps each ProgID
// to the library file that makes it.  Registering a library reads its
// metadata (without loading it) and records its controls; creating a
// control loads the library once and keeps it loaded while any control it
// made is alive; unloadUnused() lets it go (out of memory) once the library
// agrees.
class ControlRegistry {
public:
    // `file` defaults to controls.json in the program folder.
    explicit ControlRegistry(QString file = {});
    ~ControlRegistry();
    ControlRegistry(const ControlRegistry&) = delete;
    ControlRegistry& operator=(const ControlRegistry&) = delete;

    // Records every control the library lists.  False (with the reason in
    // `error`) when the file is not a control library of ours.
    bool registerServer(const QString& libraryPath, QString* error = nullptr);
    // Removes every entry that points at the library.
    bool unregisterServer(const QString& libraryPath, QString* error = nullptr);

    QString libraryFor(const QString& progId) const;
    QString classIdFor(const QString& progId) const;
    QStringList progIds() const;

    // Makes a control by its ProgID; null (with the reason in `error`) when it
    // is not registered, its library cannot be loaded or does not make it.
    QWidget* createControl(const QString& progId, QWidget* parent = nullptr, QString* error = nullptr);

    // Controls made by this registry and still alive.
    int liveControls() const;
    bool isLoaded(const QString& libraryPath) const;
    // Unloads every loaded library whose controls are all gone and which
    // agrees to it (canUnload).  Returns how many were unloaded.  Call it from
    // the program's own loop, not from inside a control's call.
    int unloadUnused();

    QString file() const { return m_file; }

    // Called with the registry file's path and the reason when registering
    // or unregistering could not write the file (the earlier file is whole).
    void setOnSaveFailed(std::function<void(const QString& path, const QString& reason)> onSaveFailed)
    {
        m_onSaveFailed = std::move(onSaveFailed);
    }

private:
    struct Entry {
        QString library;
        QString classId;
    };
    struct Loaded;
    bool load(QHash<QString, Entry>& entries, QString* error) const;
    bool save(const QHash<QString, Entry>& entries, QString* error) const;

    QString m_file;
    std::function<void(const QString&, const QString&)> m_onSaveFailed;
    QHash<QString, std::shared_ptr<Loaded>> m_loaded;  // by canonical library path
};

}  // namespace vlm

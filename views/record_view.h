#pragma once

#include "command_bus.h"
#include "hosted_view.h"
#include "lock_list.h"
#include "toolbar_states.h"

#include <QWidget>

#include <vector>

namespace vlm::app {

class AppContext;
class RecordGrid;
class ViewHost;

// What the four record views (Formulas, Chemicals, Logs, Patients) share: the
// key set and the navigation over it, search, lock and unlock of the
// controls each view lists, the listener switch, the save question at
// shut-down, the common commands of the toolbar, the host's caption and the toolbar table.
// Each view supplies its record, its fields and its own commands.
//
// While the view is unlocked, a refresh never puts the stored record back
// over what the user typed: only the caption, the enabled states, formats
// and grids are refreshed; the fields are shown again once the view is
// locked (Save, Cancel).
class RecordView : public QWidget, public HostedView, public CommandListener {
    Q_OBJECT
public:
    struct Traits {
        QString name;         // "frmChemical": the tag of its error reports
        QString title;        // "Chemicals"
        QString closePrompt;  // "Chemical data not saved! Save Changes?"
        ViewKind kind;
        bool offersNew = true;
        bool deleteEndsOnFirst = false;  // end on the first record also when declined
        bool lockOnCloseNo = false;      // lock when No is answered at shut-down
        bool refreshThenLock = true;     // the load step's order
        QStringList selectionNames;      // the view-switch tools it refreshes on
    };

    RecordView(AppContext& ctx, ViewHost& host, Traits traits, QWidget* parent = nullptr);
    ~RecordView() override;

    // The load step: translate, read the key set, open the first record, lock
    // and show it.
    void Form_Load();

    // HostedView
    QWidget* window() override { return this; }
    bool Listener() const override { return m_listener; }
    void setListener(bool on) override;
    qint16 closeForm() override;
    // CommandListener
    void m_frmMain_btnClick(const QString& strKey, const QString& strSearch) override;

    bool formLocked() const { return m_locked; }
    // The controls that lockForm locks.
    const LockList& lockList() const { return m_lockList; }
    bool isEmpty() const { return m_empty; }
    bool isNewRecord() const { return m_newRecord; }
    const std::vector<qint64>& keySet() const { return m_keys; }
    int position() const { return m_position; }

    // Reads the key set; why it could not be read (reported), empty when it
    // was read.
    QString getData();
    // Whether the key set has been read (not: the database could not be
    // read when it was last asked for).
    bool keysRead() const { return m_keysRead; }
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    void lockForm();
    void unlockForm();
    void refreshForm();
    void setMenuOptions();

protected:
    // --- What each view supplies ---
    virtual void translateForm() = 0;
    virtual std::vector<qint64> readKeys() = 0;
    // Makes the record with that key the view's record (key 0: an empty one).
    // False when it could not be read (the database held by another
    // program): the record store has reported it, `why` says why, and the
    // view's record is unchanged.
    virtual bool openRecord(qint64 key, QString& why) = 0;
    // The search operation; continues after an error where the view says so.
    virtual void search(const QString& text) = 0;
    // Puts the record's fields into the controls.
    virtual void showRecord() = 0;
    // The part of the refresh that never touches typed values: formats,
    // enabled states, grids.
    virtual void refreshChrome() {}
    virtual bool saveForm() = 0;
    virtual void clearForm() = 0;
    // cmdNew: adds a blank record to the database and makes it the view's;
    // false when none could be added (`why` then says why, for the user,
    // unless the user has been told), the view's record then unchanged.
    virtual bool addRecord(QString& why)
    {
        (void)why;
        return false;
    }
    // cmdCancel after cmdNew: deletes the new record without a question.
    virtual void dropNewRecord() {}
    // cmdDelete: the view's delete operation (the record class asks); true
    // when the record was deleted.
    virtual bool deleteRecord() = 0;
    // The record name of the caption.
    virtual QString recordName() const = 0;
    // The key of the record shown; 0 for the blank record (an empty table,
    // a search that found nothing).
    virtual qint64 recordKey() const = 0;
    // The controls that unlocking opens for editing; by default every
    // control that the lock list holds.
    virtual void unlockControls() { m_lockList.apply(false); }
    // Empties the text and memo boxes of the lock list (those read-only
    // while locked), for a view's clearForm; other controls are the view's.
    void clearListedBoxes();
    // The first name box, focused after New.
    virtual QWidget* firstNameBox() const { return nullptr; }
    // The view's own command names; true when the name was handled.  Set
    // `endNow` to leave the handler at once (the Make hand-over).
    virtual bool ownCommand(const QString& strKey, bool& endNow)
    {
        (void)strKey;
        (void)endNow;
        return false;
    }

    // --- Helpers for the views ---
    QString captionName() const override { return recordName(); }
    // Opens the record at the current row of the key set, or an empty record.
    void openCurrent();
    // A view whose key set could not be read (the database held by another
    // program at start-up) or had no row (another workstation may have added
    // the first since) reads it and shows its first record: when it is
    // chosen, and once the database is open before a command (one of the
    // toolbar tables' tools, for a key set that had no row).  Nothing while
    // the user edits; a view whose table is still empty stays as it is.
    // `chosen`: the view was chosen, and a table read empty before that cannot
    // be read now is told (it may hold rows another workstation added; one
    // never read was told at start-up); before a command, the command tells
    // its own failure.
    void loadWhenReadable(bool chosen = false);
    // Whether the key set is read again before the view is used: it could
    // not be read, or it had no row.
    bool keysToRead() const { return !m_keysRead || m_empty; }
    // Goes to a row (clamped to the key set) and shows its record; nothing on
    // an empty key set.  A record that cannot be read is told, and the record
    // shown keeps its row: the same move can be tried again.
    void moveTo(const char* operation, int row);
    // Puts the key set's position on the row of `key` (when it is there),
    // without showing anything.
    void positionOn(qint64 key);
    void setCaption();
    // The grid's numbers that are not taken are told to the user.
    void tellRefusedNumbers(RecordGrid& grid);
    void report(const char* operation, const std::exception& e) const;
    // A save that changed nothing: T(english) and, on the next line, why.
    void tellNotSaved(const char* english, const QString& why) const { tellFailed(english, why); }
    // An operation that failed: T(english) and, on the next line, why.
    void tellFailed(const char* english, const QString& why) const;
    // A search the record store could not run (a database held by another
    // program): told with the reason; the record shown stays.
    void tellSearchFailed(const QString& why) const { tellFailed("The search could not be run.", why); }
    QString T(const QString& english) const;
    QString currency() const;

    AppContext& m_ctx;
    ViewHost& m_host;
    Traits m_traits;
    // The controls locked while browsing; each view lists them where it
    // builds them.
    LockList m_lockList;
    std::vector<qint64> m_keys;
    int m_position = 0;
    bool m_empty = true;
    bool m_keysRead = false;
    bool m_locked = true;
    bool m_newRecord = false;
    bool m_listener = false;
};

}  // namespace vlm::app

#include "record_view.h"
#include "product_name.h"

#include "app_context.h"
#include "cls_options.h"
#include "error_reporter.h"
#include "failure_reason.h"
#include "record_grid.h"
#include "typed_number.h"
#include "view_host.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>

namespace vlm::app {

RecordView::RecordView(AppContext& ctx, ViewHost& host, Traits traits, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_host(host), m_traits(std::move(traits))
{
    setObjectName(m_traits.name);
}

RecordView::~RecordView()
{
    m_host.bus().unsubscribe(this);
}

QString RecordView::T(const QString& english) const
{
    return m_ctx.T(english);
}

QString RecordView::currency() const
{
    try {
        return m_ctx.gOptions ? m_ctx.gOptions->DefCurrency() : QString();
    } catch (const std::exception& e) {
        report("DefCurrency", e);
        return {};
    }
}

void RecordView::tellRefusedNumbers(RecordGrid& grid)
{
    grid.gridModel()->onRefused = [this](const QString& title, const QString& typed, NumberProblem problem) {
        m_ctx.message(numberRefusal(m_ctx, title, typed, problem), MsgButtons::OK, MsgIcon::None, m_ctx.title);
    };
}

void RecordView::report(const char* operation, const std::exception& e) const
{
    m_ctx.gErr->report(m_traits.name + QLatin1Char(':') + QLatin1String(operation), e);
}

void RecordView::tellFailed(const char* english, const QString& why) const
{
    tellFailure(m_ctx, QString::fromLatin1(english), why);
}

// --- Load, key set and navigation ---

void RecordView::Form_Load()
{
    try {
        QString why;
        openRecord(0, why);
        translateForm();
        getData();
        openCurrent();
        if (m_traits.refreshThenLock) {
            refreshForm();
            lockForm();
        } else {
            lockForm();
            refreshForm();
        }
    } catch (const std::exception& e) {
        report("Form_Load", e);
    }
}

QString RecordView::getData()
{
    try {
        m_keys = readKeys();
        m_empty = m_keys.empty();
        m_position = 0;
        m_keysRead = true;
        return {};
    } catch (const std::exception& e) {
        report("getData", e);
        return failureReason(m_ctx, e);
    }
}

void RecordView::loadWhenReadable(bool chosen)
{
    if (!keysToRead() || !m_locked || m_newRecord)
        return;
    const bool wasRead = m_keysRead;
    if (const QString why = getData(); !why.isEmpty() && wasRead && chosen) {
        tellFailed("The record could not be read.", why);
        return;
    }
    // Not read (still held), or read and still empty: the view as it was.
    if (!m_keysRead || (wasRead && m_empty))
        return;
    try {
        openCurrent();
        refreshForm();
    } catch (const std::exception& e) {
        report("getData", e);
    }
}

void RecordView::openCurrent()
{
    QString why;
    openRecord(m_keys.empty() ? 0 : m_keys[size_t(m_position)], why);
}

void RecordView::moveTo(const char* operation, int row)
{
    try {
        if (m_keys.empty())
            return;
        const int to = std::clamp(row, 0, int(m_keys.size()) - 1);
        if (QString why; !openRecord(m_keys[size_t(to)], why)) {
            tellFailed("The record could not be read.", why);
            return;
        }
        m_position = to;
        refreshForm();
    } catch (const std::exception& e) {
        report(operation, e);
    }
}

void RecordView::positionOn(qint64 key)
{
    const auto it = std::find(m_keys.begin(), m_keys.end(), key);
    if (it != m_keys.end())
        m_position = int(it - m_keys.begin());
}

void RecordView::moveFirst()
{
    moveTo("moveFirst", 0);
}

void RecordView::moveLast()
{
    moveTo("moveLast", int(m_keys.size()) - 1);
}

// Previous on the first row and Next on the last show that row again.
void RecordView::movePrevious()
{
    moveTo("movePrevious", m_position - 1);
}

void RecordView::moveNext()
{
    moveTo("moveNext", m_position + 1);
}

// --- Lock, refresh, caption, toolbar ---

void RecordView::lockForm()
{
    try {
        m_lockList.apply(true);
        m_locked = true;
    } catch (const std::exception& e) {
        report("lockForm", e);
    }
}

void RecordView::unlockForm()
{
    try {
        unlockControls();
        setEnabled(true);
        for (QTabWidget* tabs : findChildren<QTabWidget*>())
            tabs->setEnabled(true);
        m_locked = false;
    } catch (const std::exception& e) {
        report("unlockForm", e);
    }
}

void RecordView::refreshForm()
{
    try {
        setEnabled(true);
        setCaption();
        if (m_locked)
            showRecord();
        refreshChrome();
    } catch (const std::exception& e) {
        report("refreshForm", e);
    }
}

void RecordView::setCaption()
{
    QString caption = T(productName());
    caption += QStringLiteral(": ");
    caption += T(m_traits.title);
    caption += QStringLiteral("  :  ") + recordName();
    if (!m_locked)
        caption += QStringLiteral("  (") + T(QStringLiteral("Edit")) + QLatin1Char(')');
    m_host.setCaption(caption);
}

void RecordView::setMenuOptions()
{
    try {
        applyToolTable(m_host.ActiveBar(), m_traits.kind, m_empty, m_locked, recordKey() != 0);
    } catch (const std::exception& e) {
        report("setMenuOptions", e);
    }
}

void RecordView::setListener(bool on)
{
    m_listener = on;
    m_host.bus().setSubscribed(this, on);
    if (on) {
        loadWhenReadable(true);
        setMenuOptions();
    }
}

// --- Shut-down ---

qint16 RecordView::closeForm()
{
    try {
        if (m_locked)
            return 0;
        const MsgResult answer = m_ctx.ask(T(m_traits.closePrompt), MsgButtons::YesNoCancel, MsgIcon::Warning,
                                           T(QStringLiteral("Save Data?")), MsgResult::Yes);
        switch (answer) {
        case MsgResult::Yes:
            // A save that is refused keeps the program running with the
            // edits: the user has seen why and can mend them.
            return saveForm() ? 6 : 2;
        case MsgResult::No:
            if (m_traits.lockOnCloseNo) {
                lockForm();
                // A later view may still keep the program running: the shown
                // view's caption and tools then follow its lock.  What was
                // typed stays in the fields, and Edit takes it up again.
                if (m_listener) {
                    setCaption();
                    setMenuOptions();
                }
            }
            return 7;
        default: return 2;
        }
    } catch (const std::exception& e) {
        report("closeForm", e);
        return 2;
    }
}

// --- Commands ---

void RecordView::m_frmMain_btnClick(const QString& strKey, const QString& strSearch)
{
    try {
        const QString& k = strKey;
        // A view that could not read its key set reads it once the
        // database is open (another action opened it): before the command,
        // so that the command sees the records, and after it, keeping the
        // record the command showed (a search's).  One whose table was empty
        // reads it again before a record command (a search, New); chosen, it
        // has just read it.
        if (keysToRead() && m_ctx.gConn().isOpen() && (!m_keysRead || isGovernedTool(k)))
            loadWhenReadable();
        // Nothing is edited, deleted, copied, made or printed from the blank
        // record, whatever sent the command.
        if (m_locked && recordKey() == 0 && isGovernedTool(k)
            && !toolAvailable(m_traits.kind, toolState(m_traits.kind, m_empty, true, false), k)) {
            setMenuOptions();
            return;
        }
        if (k == QLatin1String("cmdNext")) {
            moveNext();
        } else if (k == QLatin1String("cmdPrevious")) {
            movePrevious();
        } else if (k == QLatin1String("cmdLast")) {
            moveLast();
        } else if (k == QLatin1String("cmdFirst")) {
            moveFirst();
        } else if (k == QLatin1String("cmdSearch") || k == QLatin1String("txtSearch")) {
            search(strSearch);
        } else if (k == QLatin1String("cmdEdit")) {
            unlockForm();
            refreshForm();
        } else if (k == QLatin1String("cmdSave")) {
            if (saveForm()) {
                lockForm();
                m_newRecord = false;
                refreshForm();
            } else {
                setEnabled(true);
            }
        } else if (k == QLatin1String("cmdCancel")) {
            // A cell still being edited is closed without writing it; rows
            // written before stay, and the record is read again as stored.
            for (RecordGrid* grid : findChildren<RecordGrid*>())
                grid->discardPending();
            if (m_newRecord) {
                dropNewRecord();
                m_newRecord = false;
                getData();
                openCurrent();
            } else if (const qint64 key = recordKey(); key != 0) {
                // Not read again (the database held by another program):
                // told, and the record shows as it was last read.
                if (QString why; !openRecord(key, why))
                    tellFailed("The record could not be read.", why);
            }
            lockForm();
            refreshForm();
        } else if (k == QLatin1String("cmdNew") && m_traits.offersNew) {
            // A New that could not add its record leaves the view as it was:
            // no edit of a record that is not there, which could be neither
            // saved nor cancelled.
            clearForm();
            QString why;
            if (!addRecord(why)) {
                if (!why.isEmpty())
                    tellFailed("The record could not be added.", why);
                openCurrent();
                refreshForm();
                setMenuOptions();
                return;
            }
            m_newRecord = true;
            getData();
            showRecord();
            unlockForm();
            refreshForm();
            if (QWidget* box = firstNameBox())
                box->setFocus();
        } else if (k == QLatin1String("cmdDelete")) {
            m_newRecord = false;
            if (deleteRecord()) {
                clearForm();
                getData();
                openCurrent();
                refreshForm();
            }
            if (m_traits.deleteEndsOnFirst) {
                clearForm();
                lockForm();
                getData();
                openCurrent();
                refreshForm();
            }
        } else if (m_traits.selectionNames.contains(k)) {
            refreshForm();
        } else {
            bool endNow = false;
            ownCommand(k, endNow);
            if (endNow)
                return;
        }
        if (!m_keysRead && m_ctx.gConn().isOpen()) {
            getData();
            positionOn(recordKey());
        }
        if (m_traits.kind == ViewKind::Patients)
            refreshForm();
        setMenuOptions();
    } catch (const std::exception& e) {
        report("m_frmMain_btnClick", e);
    }
}

void RecordView::clearListedBoxes()
{
    for (const LockedControl& c : m_lockList.controls()) {
        if (qstrcmp(c.property, "ReadOnly") != 0)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(c.control))
            e->clear();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(c.control))
            p->clear();
    }
}

}  // namespace vlm::app

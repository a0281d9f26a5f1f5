/*
 * Keeps a view's own list of controls to lock, each with the property and value its kind takes,
 * and sets them by property name through Qt's meta-object system.
 */
#include "lock_list.h"

#include "error_reporter.h"
#include "record_grid.h"
#include "view_controls.h"

#include <QMetaProperty>
#include <QWidget>

namespace vlm::app {

namespace {

// Appends one entry per control, in the order given; a control listed twice gets two entries, and
// find returns the first.
template <class Control>
void addAll(std::vector<LockedControl>& to, std::initializer_list<Control*> controls, const char* property, bool onLock)
{
    for (Control* control : controls)
        to.push_back({control, property, onLock});
}

}  // namespace

void LockList::readOnly(std::initializer_list<QWidget*> boxes)
{
    addAll(m_controls, boxes, "ReadOnly", true);
}

void LockList::locked(std::initializer_list<PickBox*> lists)
{
    addAll(m_controls, lists, "Locked", true);
}

void LockList::noUpdate(std::initializer_list<RecordGrid*> grids)
{
    addAll(m_controls, grids, "AllowUpdate", false);
}

void LockList::disabled(std::initializer_list<QWidget*> controls)
{
    addAll(m_controls, controls, "Enabled", false);
}

const LockedControl* LockList::find(const QWidget* control) const
{
    for (const LockedControl& entry : m_controls) {
        if (entry.control == control)
            return &entry;
    }
    return nullptr;
}

// Unlock writes the negation: a grid from noUpdate gets AllowUpdate false on lock and true on
// unlock. A throw stops the loop, leaving the controls before it already set.
void LockList::apply(bool lock) const
{
    for (const LockedControl& entry : m_controls)
        setControlProperty(entry.control, entry.property, lock ? entry.onLock : !entry.onLock);
}

void setControlProperty(QObject* control, const char* property, bool value)
{
    const QMetaObject* meta = control->metaObject();
    int index = meta->indexOfProperty(property);
    if (index < 0) {
        QByteArray lower(property);
        // Only the first byte is lowered, so "ReadOnly" is retried as "readOnly" and "Enabled" as
        // "enabled".
        lower[0] = char(QChar::toLower(uint(lower[0])));
        index = meta->indexOfProperty(lower.constData());
    }
    // A property that exists but cannot be written, or refuses the value, raises the same 438.
    if (index < 0 || !meta->property(index).write(control, value)) {
        throw NumberedError(438, QStringLiteral("The control %1 has no property %2")
                                     .arg(control->objectName(), QLatin1String(property)));
    }
}

}  // namespace vlm::app

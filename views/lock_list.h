#pragma once

// The controls a record view locks while the user browses, listed by the
// view where it builds them: each entry is a control and the one property
// that locking sets on it (unlocking sets the opposite).  Only the listed
// controls take part, whatever they are called; a control the view does not
// list is left alone.
//
// The list holds plain pointers to children of the view that made it; they
// live as long as the view and the list with them.

#include <initializer_list>
#include <vector>

class QObject;
class QWidget;

namespace vlm::app {

class PickBox;
class RecordGrid;

struct LockedControl {
    QWidget* control;
    const char* property;  // set by name
    bool onLock;           // the value on lock; unlock sets the opposite
};

class LockList {
public:
    // Text, memo, money and date boxes: ReadOnly while locked.
    void readOnly(std::initializer_list<QWidget*> boxes);
    // Pick lists: Locked while locked.
    void locked(std::initializer_list<PickBox*> lists);
    // Grids: AllowUpdate off while locked.
    void noUpdate(std::initializer_list<RecordGrid*> grids);
    // Buttons and up-downs: Enabled off while locked.
    void disabled(std::initializer_list<QWidget*> controls);

    // Sets the property of every listed control, in the order listed: its
    // lock value, or the opposite on unlock.  A control without its property
    // is an error (vlm::NumberedError 438) thrown to the caller.
    void apply(bool lock) const;

    const std::vector<LockedControl>& controls() const { return m_controls; }
    // The entry of `control`; null when the view does not lock it.
    const LockedControl* find(const QWidget* control) const;

private:
    std::vector<LockedControl> m_controls;
};

// Sets a property by name: the exact name, else the same name with a lower
// case first letter (Qt's own readOnly, enabled).  Throws 438 when neither
// exists.
void setControlProperty(QObject* control, const char* property, bool value);

}  // namespace vlm::app

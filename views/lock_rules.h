#pragma once

// Locking and unlocking a record view by the names of its controls: for each
// control the first rule whose text occurs in the control's name (case counts)
// sets one property by its name, so any kind of control takes part by its
// name alone.  A control that matches no rule is left alone.

#include <QString>
#include <QStringList>

#include <vector>

class QObject;
class QWidget;

namespace vlm::app {

struct LockRule {
    QStringList contains;  // any of these in the name
    const char* property;  // set by name
    bool onLock;           // the value on lock; unlock sets the opposite
};

using LockRules = std::vector<LockRule>;

// The four rows, in their order of precedence.
LockRule txtRule();  // "txt": ReadOnly
LockRule cboRule();  // "cbo": Locked
LockRule grdRule();  // "grd": AllowUpdate off
LockRule cmdRule();  // "upd" or "cmd": Enabled off

// The rule that decides a control of that name; null when none matches.
const LockRule* ruleFor(const LockRules& rules, const QString& name);

// Applies the rules to every control inside `window` (lock: each rule's
// onLock value; unlock: its opposite).  A property that the control does not
// have is an error (vlm::NumberedError 438) thrown to the caller.
void applyLock(QWidget* window, const LockRules& rules, bool lock);

// Sets a property by name: the exact name, else the same name with a lower
// case first letter (Qt's own readOnly, enabled).  Throws 438 when neither
// exists.
void setControlProperty(QObject* control, const char* property, bool value);

}  // namespace vlm::app

/*
 * Locks a view by control names: applyLock walks every named descendant, ruleFor picks the first
 * matching rule, and setControlProperty writes that rule's property by name.
 */
#include "lock_rules.h"

#include "error_reporter.h"

#include <QMetaProperty>
#include <QWidget>

namespace vlm::app {

LockRule txtRule()
{
    return {{QStringLiteral("txt")}, "ReadOnly", true};
}

LockRule cboRule()
{
    return {{QStringLiteral("cbo")}, "Locked", true};
}

LockRule grdRule()
{
    return {{QStringLiteral("grd")}, "AllowUpdate", false};
}

// Either text selects this rule, so "updQty" and "cmdSave" both lose Enabled on lock.
LockRule cmdRule()
{
    return {{QStringLiteral("upd"), QStringLiteral("cmd")}, "Enabled", false};
}

// Rule order decides before text order: with txtRule before cmdRule, a control named "txtcmd"
// takes ReadOnly. Matching is case-sensitive, so "TxtName" matches no "txt" rule.
const LockRule* ruleFor(const LockRules& rules, const QString& name)
{
    for (const LockRule& rule : rules) {
        for (const QString& text : rule.contains) {
            if (name.contains(text, Qt::CaseSensitive))
                return &rule;
        }
    }
    return nullptr;
}

void setControlProperty(QObject* control, const char* property, bool value)
{
    const QMetaObject* meta = control->metaObject();
    int index = meta->indexOfProperty(property);
    if (index < 0) {
        QByteArray lower(property);
        lower[0] = char(QChar::toLower(uint(lower[0])));
        index = meta->indexOfProperty(lower.constData());
    }
    if (index < 0 || !meta->property(index).write(control, value)) {
        throw NumberedError(438, QStringLiteral("The control %1 has no property %2")
                                     .arg(control->objectName(), QLatin1String(property)));
    }
}

void applyLock(QWidget* window, const LockRules& rules, bool lock)
{
    // findChildren searches recursively, so controls nested at any depth are reached, not only
    // direct children.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QString name = control->objectName();
        // Unnamed controls are never locked, whatever rules are given.
        if (name.isEmpty())
            continue;
        if (const LockRule* rule = ruleFor(rules, name))
            setControlProperty(control, rule->property, lock ? rule->onLock : !rule->onLock);
    }
}

}  // namespace vlm::app

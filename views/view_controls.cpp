#include "view_controls.h"

#include <QKeyEvent>
#include <QLocale>

namespace vlm::app {

PickBox::PickBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void PickBox::setLocked(bool on)
{
    m_locked = on;
    if (lineEdit())
        lineEdit()->setReadOnly(on);
}

void PickBox::showPopup()
{
    if (!m_locked)
        QComboBox::showPopup();
}

void PickBox::keyPressEvent(QKeyEvent* event)
{
    if (m_locked) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void PickBox::wheelEvent(QWheelEvent* event)
{
    if (!m_locked)
        QComboBox::wheelEvent(event);
}

MoneyBox::MoneyBox(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void MoneyBox::setMoney(Money amount, const QString& symbol)
{
    m_symbol = symbol;
    setText(amount.format(symbol));
}

Money MoneyBox::money(bool* ok) const
{
    QString t = text().trimmed();
    // The symbol as the box shows it: followed by a blank.
    if (!m_symbol.isEmpty() && t.startsWith(m_symbol + QLatin1Char(' ')))
        t = t.mid(m_symbol.size()).trimmed();
    const QLocale locale;
    t.remove(locale.groupSeparator());
    t.replace(locale.decimalPoint(), QStringLiteral("."));
    t.remove(QLatin1Char(' '));
    if (t.isEmpty()) {
        if (ok)
            *ok = true;
        return Money();
    }
    return Money::fromText(t, ok);
}

} // namespace vlm::app

#include "view_controls.h"

#include <QEvent>
#include <QKeyEvent>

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
    m_amount = amount;
    m_symbol = symbol;
    m_shown = shownAmount();
    setText(m_shown);
}

QString MoneyBox::shownAmount() const
{
    const qint64 raw = m_amount.raw();
    const qint64 beyondCents = raw % 100;
    if (isReadOnly() || beyondCents == 0)
        return m_amount.format(m_symbol);
    // The money format ends with the cents: the amount cut to its cents,
    // then its third and fourth decimal (the fourth only when not 0).
    QString more = QStringLiteral("%1").arg(beyondCents < 0 ? -beyondCents : beyondCents, 2, 10, QLatin1Char('0'));
    if (more.endsWith(QLatin1Char('0')))
        more.chop(1);
    return Money::fromRaw(raw - beyondCents).format(m_symbol) + more;
}

void MoneyBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ReadOnlyChange && text() == m_shown) {
        m_shown = shownAmount();
        setText(m_shown);
    }
    QLineEdit::changeEvent(event);
}

QString MoneyBox::typed() const
{
    const QString t = text().trimmed();
    // The symbol as the box shows it: followed by a blank.  The symbol left
    // alone (the amount erased behind it) is nothing typed.
    if (!m_symbol.isEmpty() && (t.startsWith(m_symbol + QLatin1Char(' ')) || t == m_symbol))
        return t.mid(m_symbol.size()).trimmed();
    return t;
}

NumberProblem MoneyBox::readMoney(Money* amount) const
{
    // Untouched: the amount as it was given, not as it is shown.
    if (text() == m_shown) {
        *amount = m_amount;
        return NumberProblem::None;
    }
    return readAmount(typed(), amount);
}

}  // namespace vlm::app

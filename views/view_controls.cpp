#include "view_controls.h"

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
    m_symbol = symbol;
    setText(amount.format(symbol));
}

QString MoneyBox::typed() const
{
    const QString t = text().trimmed();
    // The symbol as the box shows it: followed by a blank.
    if (!m_symbol.isEmpty() && t.startsWith(m_symbol + QLatin1Char(' ')))
        return t.mid(m_symbol.size()).trimmed();
    return t;
}

NumberProblem MoneyBox::readMoney(Money* amount) const
{
    const NumberProblem problem = readAmount(typed(), amount);
    if (problem != NumberProblem::Empty)
        return problem;
    *amount = Money();
    return NumberProblem::None;
}

}  // namespace vlm::app

#pragma once

// Input controls of the record views: a combo box with a pick list that can
// be Locked (a view's lock sets it), and a money box.
// Text, memo, number and date boxes are Qt's own (their readOnly property).

#include "db_values.h"
#include "typed_number.h"

#include <QComboBox>
#include <QLineEdit>

namespace vlm::app {

// A new control of kind W in `parent` with its name (the tests find controls
// by their names).
template <class W>
W* named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// An editable combo box: the user may pick from its list or type.  Locked
// keeps what it shows and takes no input, without greying it out.
class PickBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
public:
    explicit PickBox(QWidget* parent = nullptr);
    bool isLocked() const { return m_locked; }
    void setLocked(bool on);

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_locked = false;
};

// An amount of money shown as the currency symbol and the number; typing
// takes a number as the user's locale writes it (typed_number.h; the symbol
// shown before it may stay).  The box keeps the amount it was given and
// hands back exactly that until the user changes its text: an amount with
// more decimals than it shows is not rounded by a save that did not touch
// it.  While it can be typed in it shows every decimal the amount has
// ("$ 1.2575"), while read-only the money format's two ("$ 1.26").
class MoneyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyBox(QWidget* parent = nullptr);
    void setMoney(Money amount, const QString& symbol);
    // The amount given when the text is as the box showed it; otherwise the
    // amount typed into *amount.  When what was typed is no amount (nothing,
    // or the symbol alone; not a number; below 0): what is wrong with it,
    // *amount unchanged.  An emptied box is refused as an emptied grid cell
    // is, never taken as 0; "0" typed is 0.
    NumberProblem readMoney(Money* amount) const;
    // The text typed, without the symbol (empty when only the symbol is
    // left).
    QString typed() const;

protected:
    // Shows the amount again in the form for the new read-only state,
    // unless the user has changed the text.
    void changeEvent(QEvent* event) override;

private:
    // The text that shows the amount given, in the form for the state.
    QString shownAmount() const;

    Money m_amount;
    QString m_symbol;
    QString m_shown;  // the text as the box last set it
};

}  // namespace vlm::app

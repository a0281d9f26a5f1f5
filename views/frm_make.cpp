#include "frm_make.h"

#include "app_context.h"
#include "typed_number.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace vlm::app {

frmMake::frmMake(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmMake"));
    // Names are shown as stored, never read as markup.
    lblFormula = new QLabel(this);
    lblFormula->setObjectName(QStringLiteral("lblFormula"));
    lblFormula->setTextFormat(Qt::PlainText);
    lblFormula->setWordWrap(true);
    lblQty = new QLabel(this);
    lblQty->setObjectName(QStringLiteral("lblQty"));
    txtQTY = new QLineEdit(this);
    txtQTY->setObjectName(QStringLiteral("txtQTY"));
    txtQTY->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblQty->setBuddy(txtQTY);
    chkPrint = new QCheckBox(this);
    chkPrint->setObjectName(QStringLiteral("chkPrint"));
    OKButton = new QPushButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblFormula, 0, 0, 1, 2);
    grid->addWidget(lblQty, 1, 0);
    grid->addWidget(txtQTY, 1, 1);
    grid->addWidget(chkPrint, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(OKButton, &QPushButton::clicked, this, &frmMake::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmMake::CancelButton_Click);
    connect(chkPrint, &QCheckBox::toggled, this, [this](bool on) { m_print = on; });
    translateForm();
}

void frmMake::translateForm()
{
    setWindowTitle(m_ctx.T(QStringLiteral("Quantity to Make")));
    lblQty->setText(m_ctx.T(QStringLiteral("Enter Quantity")));
    OKButton->setText(m_ctx.T(QStringLiteral("OK")));
    CancelButton->setText(m_ctx.T(QStringLiteral("Cancel")));
    chkPrint->setText(m_ctx.T(QStringLiteral("Print Worksheet")));
}

qint16 frmMake::toQuantity(double value)
{
    return qint16(std::nearbyint(value));  // the default rounding: halves to even
}

void frmMake::setMakeQty(double value)
{
    m_qty = value;
    // The box shows the preset whole or not at all: a quantity the user did
    // not see can never come back from OK.  One that is no whole number the
    // box can hold leaves it empty.
    const bool whole = value >= 1 && value < std::pow(10.0, kPresetDigits) && value == std::floor(value);
    txtQTY->setText(whole ? QString::number(qint64(value)) : QString());
}

void frmMake::setFormula(const QString& name, const QString& strength)
{
    const QString trimmed = strength.trimmed();
    lblFormula->setText(trimmed.isEmpty() ? name : name + QLatin1Char(' ') + trimmed);
}

void frmMake::setPrintWorksheet(bool on)
{
    m_print = on;
    chkPrint->setChecked(on);
}

void frmMake::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Typing replaces the preset quantity.
    txtQTY->selectAll();
    txtQTY->setFocus();
}

void frmMake::OKButton_Click()
{
    // The box must hold a whole number from 1 to 1000 as typed: an emptied
    // box, "1.5", "-5" or "40000" is not made as some other quantity (nor
    // taken as a cancel); the user is told the range and the dialog stays,
    // Cancel being the way out.  The quantity is read as the user's locale
    // writes numbers ("1,000" where "," groups thousands), like every other
    // number typed.
    int typed = 0;
    if (readWholeNumber(txtQTY->text(), 1, kMaxQuantity, &typed) != NumberProblem::None) {
        m_ctx.message(m_ctx.T(QStringLiteral("The quantity to make must be a whole number from 1 to 1000.")),
                      MsgButtons::OK, MsgIcon::Warning, m_ctx.title);
        txtQTY->selectAll();
        txtQTY->setFocus();
        return;
    }
    m_qty = typed;
    accept();
}

void frmMake::CancelButton_Click()
{
    m_qty = 0;
    QDialog::reject();
}

void frmMake::reject()
{
    // Escape and the close box cancel.
    CancelButton_Click();
}

}  // namespace vlm::app

/*
 * Builds the label dialog: a count box, a hidden line explaining the valid range, a prompt and a 3
 * x 10 grid of position buttons. Every edit of the box runs txtLabels_Change, which checks the
 * text with typedCount. It enables or disables all the buttons and shows or hides the reason. A
 * click records the row and column and accepts, while reject zeroes them. SelPrintDialog runs one
 * such dialog on the stack and returns its three values.
 */
#include "frm_sel_print.h"

#include "app_context.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlm::reports {

namespace {

// The count typed, when it is a whole number from 1 to the largest count
// written in digits; 0 otherwise.  The box takes every keystroke, so what is
// typed is never turned into another count: anything else only keeps the
// position buttons from being clicked.
int typedCount(const QString& text)
{
    // Only up to five characters can reach toInt, and digits alone pass. "00012" gives 12, while
    // "99999" passes the length check but exceeds kMaxLabels and gives 0.
    if (text.isEmpty() || text.size() > 5)
        return 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    const int value = text.toInt();
    return value <= frmSelPrint::kMaxLabels ? value : 0;
}

// The size of a position button, in pixels (1000 x 500 twips).
constexpr int kButtonWidth = 66;
constexpr int kButtonHeight = 33;

}  // namespace

frmSelPrint::frmSelPrint(app::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmSelPrint"));
    lblNum = new QLabel(this);
    lblNum->setObjectName(QStringLiteral("lblNum"));
    lblNum->setAlignment(Qt::AlignCenter);
    txtLabels = new QLineEdit(this);
    txtLabels->setObjectName(QStringLiteral("txtLabels"));
    txtLabels->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtLabels->setFixedWidth(73);
    // The preset matches m_numLabels's default of 1. textChanged is connected only later, so the
    // buttons start enabled without a check.
    txtLabels->setText(QStringLiteral("1"));
    lblNum->setBuddy(txtLabels);
    lblCountRange = new QLabel(this);
    lblCountRange->setObjectName(QStringLiteral("lblCountRange"));
    lblCountRange->setAlignment(Qt::AlignCenter);
    lblCountRange->setWordWrap(true);
    lblCountRange->hide();
    lblStart = new QLabel(this);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    lblStart->setAlignment(Qt::AlignCenter);
    lblStart->setWordWrap(true);
    QFont bold = lblStart->font();
    bold.setBold(true);
    lblStart->setFont(bold);

    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    for (int row = 0; row < kLabelRows; ++row) {
        for (int column = 0; column < kLabelColumns; ++column) {
            // Numbering runs across, then down: row 1, column 0 gives 1 * 3 + 0 + 1 = 4.
            const int index = row * kLabelColumns + column + 1;
            auto* b = new QPushButton(QString::number(index), this);
            b->setObjectName(QStringLiteral("cmdPosition%1").arg(index));
            b->setMinimumSize(kButtonWidth, kButtonHeight);
            // Enter in the count box must not pick a position.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, index] { cmdPosition_Click(index); });
            grid->addWidget(b, row, column);
            m_positions[std::size_t(index - 1)] = b;
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNum);
    layout->addWidget(txtLabels, 0, Qt::AlignHCenter);
    layout->addWidget(lblCountRange);
    layout->addWidget(lblStart);
    layout->addLayout(grid);
    // The dialog keeps to its contents' size, so showing or hiding lblCountRange resizes it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(txtLabels, &QLineEdit::textChanged, this, &frmSelPrint::txtLabels_Change);
    translateForm();
}

void frmSelPrint::translateForm()
{
    setWindowTitle(m_ctx.T(QStringLiteral("Print Labels")));
    lblNum->setText(m_ctx.T(QStringLiteral("Number of Labels")));
    lblStart->setText(m_ctx.T(QStringLiteral("Select start position for labels")));
    // Each button's accessible name is the translated prompt followed by its number.
    for (QPushButton* b : m_positions)
        b->setAccessibleName(lblStart->text() + QLatin1Char(' ') + b->text());
}

void frmSelPrint::txtLabels_Change()
{
    // Only a count that is printed as typed lets a position be chosen.
    const int count = typedCount(txtLabels->text());
    const bool honoured = count >= 1;
    // A bad text leaves the last good count in m_numLabels. The cast cannot overflow, because
    // typedCount caps the count at 32767.
    if (honoured)
        m_numLabels = qint16(count);
    for (QPushButton* b : m_positions)
        b->setEnabled(honoured);
    const QString why =
        honoured ? QString()
                 : m_ctx.T(QStringLiteral("The number of labels is a whole number from 1 to %1.")).arg(kMaxLabels);
    lblCountRange->setText(why);
    lblCountRange->setVisible(!honoured);
    txtLabels->setToolTip(why);
    txtLabels->setAccessibleDescription(why);
}

void frmSelPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Typing replaces the preset count.
    txtLabels->selectAll();
    txtLabels->setFocus();
}

void frmSelPrint::cmdPosition_Click(int index)
{
    // A direct call for a disabled position does nothing, just as a click cannot happen while it
    // is disabled.
    if (!cmdPosition(index)->isEnabled())
        return;
    // Index 8 gives row 7 / 3 + 1 = 3 and column 7 % 3 + 1 = 2.
    m_row = qint16((index - 1) / kLabelColumns + 1);
    m_column = qint16((index - 1) % kLabelColumns + 1);
    accept();
}

void frmSelPrint::reject()
{
    // Only the position is zeroed; NumLabels keeps the count from the box.
    m_row = 0;
    m_column = 0;
    QDialog::reject();
}

LabelPosition SelPrintDialog::askLabelPosition()
{
    frmSelPrint dialog(m_ctx);
    dialog.exec();
    // The values are read after exec returns, while the dialog still exists; it is destroyed on
    // leaving the function.
    return {dialog.NumLabels(), dialog.Row(), dialog.Column()};
}

}  // namespace vlm::reports

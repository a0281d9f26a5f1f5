/*
 * Builds the modal dialog that takes the compounder's and the verifier's initials for a finished
 * mix. The caller first fixes the formula with showFormula or hands over a chooser with
 * askFormula, then sets the lot and calls showModal, which is true only when cmdOK_Click accepted.
 * An event filter on the three boxes turns Enter into moves between them, and Enter in an editable
 * name box runs the chooser, whose answer sets m_chosen. Every way of closing without OK passes
 * through the confirmation in cmdCancel_Click, which sets m_cancelled before the base reject runs.
 */
#include "frm_initials.h"

#include "app_context.h"
#include "error_reporter.h"
#include "log_initials.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vlm::app {

namespace {

// A box of initials as the log keeps them (takeInitials).
QLineEdit* initialsBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    takeInitials(box);
    return box;
}

}  // namespace

frmInitials::frmInitials(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmInitials"));
    txtfrm_Name = new QLineEdit(this);
    txtfrm_Name->setObjectName(QStringLiteral("txtfrm_Name"));
    txtfrm_Name->setAccessibleName(QStringLiteral("Formula"));
    lbllog_Lot = new QLabel(this);
    lbllog_Lot->setObjectName(QStringLiteral("lbllog_Lot"));
    lbllog_Initials = new QLabel(this);
    lbllog_Initials->setObjectName(QStringLiteral("lbllog_Initials"));
    // Both initials boxes come from the same helper, so the two follow one rule for what may be
    // typed.
    txtInitials = initialsBox(this, "txtInitials");
    lbllog_Initials->setBuddy(txtInitials);
    lbllog_Verified = new QLabel(this);
    lbllog_Verified->setObjectName(QStringLiteral("lbllog_Verified"));
    txtVerified = initialsBox(this, "txtVerified");
    lbllog_Verified->setBuddy(txtVerified);
    // Enter on a button presses it; Enter in the boxes only moves on (the
    // event filter), so the dialog never closes before the verifier.
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(true);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(true);

    // The name and the lot span both columns; the stretch pushes OK and Cancel to the right of the
    // last row.
    auto* grid = new QGridLayout(this);
    grid->addWidget(txtfrm_Name, 0, 0, 1, 2);
    grid->addWidget(lbllog_Lot, 1, 0, 1, 2);
    grid->addWidget(lbllog_Initials, 2, 0);
    grid->addWidget(txtInitials, 2, 1);
    grid->addWidget(lbllog_Verified, 3, 0);
    grid->addWidget(txtVerified, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);

    // Tab goes the way Enter does, then on to Cancel.
    setTabOrder(txtfrm_Name, txtInitials);
    setTabOrder(txtInitials, txtVerified);
    setTabOrder(txtVerified, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    // All three boxes are filtered, so Enter in any of them is handled by eventFilter and never
    // reaches an auto-default button.
    for (QLineEdit* box : {txtfrm_Name, txtInitials, txtVerified})
        box->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmInitials::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInitials::cmdCancel_Click);
    translateForm();
}

frmInitials::~frmInitials() = default;

void frmInitials::translateForm()
{
    lbllog_Initials->setText(m_ctx.T(QStringLiteral("Logged")));
    lbllog_Verified->setText(m_ctx.T(QStringLiteral("Verified")));
    setWindowTitle(m_ctx.T(QStringLiteral("Log Initials")));
    cmdCancel->setText(m_ctx.T(QStringLiteral("Cancel")));
    cmdOK->setText(m_ctx.T(QStringLiteral("OK")));
}

void frmInitials::setNameEditable(bool editable)
{
    txtfrm_Name->setReadOnly(!editable);
    // A read-only name box takes the button colour from the dialog's own palette, so it looks like
    // a display rather than an input.
    txtfrm_Name->setBackgroundRole(editable ? QPalette::Base : QPalette::Button);
    QPalette p = txtfrm_Name->palette();
    p.setColor(QPalette::Base, editable ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    txtfrm_Name->setPalette(p);
}

void frmInitials::showFormula(const QString& name)
{
    // A fixed name needs no chooser and counts as chosen, so OK can accept as soon as both
    // initials pass.
    m_choose = nullptr;
    m_chosen = true;
    txtfrm_Name->setText(name);
    setNameEditable(false);
}

void frmInitials::askFormula(const QString& hint, Chooser choose)
{
    m_choose = std::move(choose);
    // The dialog starts unchosen: OK is refused until Enter in the name box returns a Choice whose
    // chosen flag is true.
    m_chosen = false;
    txtfrm_Name->clear();
    txtfrm_Name->setPlaceholderText(hint);
    setNameEditable(true);
}

void frmInitials::setLog_Lot(const QString& lot)
{
    lbllog_Lot->setText(lot);
}

bool frmInitials::showModal()
{
    return exec() == QDialog::Accepted;
}

void frmInitials::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the first box the user still has to fill.
    if (txtfrm_Name->isReadOnly())
        txtInitials->setFocus();
    else
        txtfrm_Name->setFocus();
}

QString frmInitials::initials() const
{
    return txtInitials->text();
}

QString frmInitials::verified() const
{
    return txtVerified->text();
}

bool frmInitials::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtfrm_Name) {
                txtfrm_Name_Enter();
            } else if (watched == txtInitials) {
                txtVerified->setFocus();
            } else if (watched == txtVerified) {
                cmdOK->setFocus();
            }
            // Enter is swallowed in every filtered box; other keys, and events of other objects,
            // go on to QDialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmInitials::txtfrm_Name_Enter()
{
    if (!txtfrm_Name->isReadOnly() && m_choose) {
        // An empty optional leaves the text and the focus as they are, so the user can retype. A
        // Choice replaces the typed text with its shown form, and its chosen flag may still be
        // false.
        const std::optional<Choice> choice = m_choose(txtfrm_Name->text());
        if (!choice)
            return;
        m_chosen = choice->chosen;
        txtfrm_Name->setText(choice->shown);
    }
    // With a fixed name, Enter here simply moves on to the initials.
    txtInitials->setFocus();
}

void frmInitials::cmdOK_Click()
{
    try {
        // The checks run in order, and the first one that fails returns with the dialog still open
        // and everything typed kept.
        if (!logInitialsGiven(m_ctx, txtInitials->text(), txtVerified->text()))
            return;
        // Initials are logged as typed, so what is no letter is refused
        // rather than dropped.
        if (!initialsTaken(m_ctx, txtInitials, lbllog_Initials->text())
            || !initialsTaken(m_ctx, txtVerified, lbllog_Verified->text()))
            return;
        if (!m_chosen) {
            // Nothing to log yet (a typed name not searched, or one that
            // matched nothing): OK never drops the mix; Cancel does.
            m_ctx.message(m_ctx.T(QStringLiteral("Please choose the formula of this mix (type its name and press "
                                                 "Enter), or press Cancel not to log it.")),
                          MsgButtons::OK, MsgIcon::Information, logInitialsTitle());
            txtfrm_Name->setFocus();
            return;
        }
        // The dialog is accepted only when both initials pass and a formula is chosen.
        accept();
    } catch (const std::exception& e) {
        // An exception is reported and leaves the dialog open.
        m_ctx.gErr->report(QStringLiteral("frmInitials:cmdOK_Click"), e);
    }
}

void frmInitials::cmdCancel_Click()
{
    try {
        // The mix has been made: once the dialog is gone its log cannot be
        // written any more, so leaving it unlogged is asked once.  No goes
        // back to the dialog with what was typed.
        if (m_ctx.ask(m_ctx.T(QStringLiteral("This mix will not be logged.")), MsgButtons::YesNo, MsgIcon::Question,
                      logInitialsTitle(), MsgResult::No)
            != MsgResult::Yes)
            return;
    } catch (const std::exception& e) {
        // When the question itself fails, the dialog stays open instead of closing without a log.
        m_ctx.gErr->report(QStringLiteral("frmInitials:cmdCancel_Click"), e);
        return;
    }
    // The flag is set before the base reject, so any later reject call closes without asking
    // again.
    m_cancelled = true;
    QDialog::reject();
}

// Once the user has cancelled, or while the dialog is hidden, the call goes straight to
// QDialog::reject.
void frmInitials::reject()
{
    // Escape and the close box are Cancel: nothing is logged.
    if (!m_cancelled && isVisible())
        cmdCancel_Click();
    else
        QDialog::reject();
}

}  // namespace vlm::app

#include "frm_initials.h"

#include "app_context.h"
#include "cls_formula.h"
#include "error_reporter.h"
#include "formula_maker.h"
#include "frm_main.h"
#include "hosted_view.h"
#include "log_initials.h"
#include "make_quantity.h"
#include "printing.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vlm::app {

namespace {

QString elementText(const pugi::xml_document& doc, const char* path)
{
    return QString::fromUtf8(doc.select_node(path).node().text().get());
}

// The formula key of a Formula document; 0 when it has none (ok false when
// it cannot be read).
qint64 keyOf(const pugi::xml_document& doc, bool* ok = nullptr)
{
    return elementText(doc, "//Formula/ID").trimmed().toLongLong(ok);
}

// Initials: at most three characters, as the log keeps them; letters of any
// script, shown as capitals (each letter its own capital, so none is dropped
// or doubled).  Whatever else is typed stays in the box and is refused at OK
// (lettersOnly).
QLineEdit* initialsBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(3);
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        QString upper;
        for (const uint c : text.toUcs4())
            upper.append(QStringView(QChar::fromUcs4(QChar::toUpper(char32_t(c)))));
        if (text != upper) {
            const int at = box->cursorPosition();
            box->setText(upper);
            box->setCursorPosition(at);
        }
    });
    return box;
}

// True when the initials are letters only: a mark (an accent typed apart)
// counts with the letter before it.
bool lettersOnly(const QString& initials)
{
    bool afterLetter = false;
    for (const uint u : initials.toUcs4()) {
        const char32_t c = u;
        if (QChar::isLetter(c))
            afterLetter = true;
        else if (!(afterLetter && QChar::isMark(c)))
            return false;
    }
    return true;
}

}  // namespace

frmInitials::frmInitials(AppContext& ctx, MakeDialogs& dialogs, Setup setup, QWidget* parent)
    : QDialog(parent),
      m_ctx(ctx),
      m_dialogs(dialogs),
      m_setup(std::move(setup)),
      m_formula(std::make_shared<clsFormula>(ctx))
{
    setObjectName(QStringLiteral("frmInitials"));
    txtfrm_Name = new QLineEdit(this);
    txtfrm_Name->setObjectName(QStringLiteral("txtfrm_Name"));
    txtfrm_Name->setAccessibleName(QStringLiteral("Formula"));
    lbllog_Lot = new QLabel(this);
    lbllog_Lot->setObjectName(QStringLiteral("lbllog_Lot"));
    lbllog_Initials = new QLabel(this);
    lbllog_Initials->setObjectName(QStringLiteral("lbllog_Initials"));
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
    for (QLineEdit* box : {txtfrm_Name, txtInitials, txtVerified})
        box->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmInitials::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInitials::cmdCancel_Click);
    translateForm();
}

frmInitials::~frmInitials() = default;

void frmInitials::report(const char* operation, const std::exception& e) const
{
    m_ctx.gErr->report(QStringLiteral("frmInitials:") + QLatin1String(operation), e);
}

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
    txtfrm_Name->setBackgroundRole(editable ? QPalette::Base : QPalette::Button);
    QPalette p = txtfrm_Name->palette();
    p.setColor(QPalette::Base, editable ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    txtfrm_Name->setPalette(p);
}

void frmInitials::takeDocumentMix(clsFormula& formula)
{
    formula.frm_Mix = newXmlDoc();
    if (pugi::xml_node mix = m_doc.select_node("//Formula/CustomMix").node())
        formula.frm_Mix->append_copy(mix);
}

void frmInitials::setFormula(const pugi::xml_document& logFormula)
{
    try {
        m_doc.reset(logFormula);
        m_formula = std::make_shared<clsFormula>(m_ctx);
        bool ok = false;
        const qint64 key = keyOf(m_doc, &ok);
        if (!ok)
            throw NumberedError(13, QStringLiteral("The Formula document has no readable ID"));
        if (key >= 1) {
            const qint16 make = qint16(elementText(m_doc, "//Formula/Make").toInt());
            // What was made: the copy the make road handed to the panel, as
            // it was then; the stored formula (opened again and scaled) only
            // when there is no such copy.
            std::shared_ptr<clsFormula> formula;
            const FormulaMaker* current = m_setup.current;
            if (std::shared_ptr<const clsFormula> made = current ? current->madeFormula(key, make) : nullptr) {
                formula = std::make_shared<clsFormula>(*made);
            } else {
                formula = clsFormula(m_ctx).openFormula(key);
                if (formula && formula->FormulaID > 0)
                    formula->setMakeQuantity(make);
            }
            if (formula && formula->FormulaID > 0) {
                m_formula = formula;
                m_formula->frm_FormType = qint16(elementText(m_doc, "//Formula/Type").toInt());
                m_formula->frm_JarSize = qint16(elementText(m_doc, "//Formula/Size").toInt());
                takeDocumentMix(*m_formula);
                txtfrm_Name->setText(m_formula->frm_Name);
                setNameEditable(false);
                return;
            }
            // The formula was deleted since it was made: the mix is still
            // logged, under a formula the user names.  Its old name is the
            // hint.
            txtfrm_Name->clear();
            txtfrm_Name->setPlaceholderText(elementText(m_doc, "//Formula/Name"));
            setNameEditable(true);
            return;
        }
        txtfrm_Name->clear();
        setNameEditable(true);
    } catch (const std::exception& e) {
        report("setformula", e);
    }
}

void frmInitials::setLog_Lot(const QString& lot)
{
    lbllog_Lot->setText(lot);
}

void frmInitials::showModal()
{
    exec();
}

void frmInitials::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (txtfrm_Name->isReadOnly())
        txtInitials->setFocus();
    else
        txtfrm_Name->setFocus();
}

std::shared_ptr<clsFormula> frmInitials::getFormula()
{
    if (m_cancelled || !m_formula || m_formula->FormulaID == 0)
        return nullptr;
    return m_formula;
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
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmInitials::txtfrm_Name_Enter()
{
    try {
        if (!txtfrm_Name->isReadOnly()) {
            const QString typed = txtfrm_Name->text();
            QString search = typed;
            std::shared_ptr<clsFormula> found = clsFormula(m_ctx).openFormula(0, search);
            m_formula = found ? found : std::make_shared<clsFormula>(m_ctx);
            const bool matched = m_formula->FormulaID > 0;
            makeFormula();
            // The formula made shows its full name; a name that matched
            // nothing is cleared; a quantity cancelled keeps what was typed,
            // to be tried again.
            if (m_formula)
                txtfrm_Name->setText(m_formula->frm_Name);
            else
                txtfrm_Name->setText(matched ? typed : QString());
        }
        txtInitials->setFocus();
    } catch (const std::exception& e) {
        report("txtfrm_Name_KeyPress", e);
    }
}

void frmInitials::makeFormula()
{
    try {
        if (!m_formula || m_formula->FormulaID <= 0)
            return;
        std::shared_ptr<clsFormula> copy = clsFormula(m_ctx).openFormula(m_formula->FormulaID);
        if (!copy || copy->FormulaID <= 0) {
            m_formula.reset();
            return;
        }
        const MakeOrder answer = askMakeQuantity(m_ctx, m_dialogs, copy, false);
        if (!answer.formula) {
            m_formula.reset();
            return;
        }
        if (answer.printWorksheet && m_setup.reports)
            printWorksheet(m_ctx, *m_setup.reports,
                           reports::reportCommand(reports::PrintProcedure::InitialsMakeWorksheet), false, copy);
        // A mix that names its formula (one deleted since) ran the program
        // and jar of its document.  A mix without one ("Get last ID", which
        // clears the panel first) brings an empty program: the formula's own
        // program and the jar of the quantity made stand.
        if (keyOf(m_doc) > 0) {
            copy->frm_JarSize = qint16(elementText(m_doc, "//Formula/Size").toInt());
            takeDocumentMix(*copy);
        }
        m_formula = copy;
    } catch (const std::exception& e) {
        m_formula.reset();
        report("makeFormula", e);
    }
}

void frmInitials::cmdOK_Click()
{
    try {
        if (!logInitialsGiven(m_ctx, txtInitials->text(), txtVerified->text()))
            return;
        // Initials are logged as typed, so what is no letter is refused
        // rather than dropped.
        for (const auto& [box, label] :
             {std::pair{txtInitials, lbllog_Initials}, std::pair{txtVerified, lbllog_Verified}}) {
            if (lettersOnly(box->text()))
                continue;
            m_ctx.message(m_ctx.T(QStringLiteral("The initials in \"%1\" may be letters only.")).arg(label->text()),
                          MsgButtons::OK, MsgIcon::Information, frmMain::kProductName);
            box->setFocus();
            box->selectAll();
            return;
        }
        if (!getFormula()) {
            // Nothing to log yet (a typed name not searched, or one that
            // matched nothing): OK never drops the mix; Cancel does.
            m_ctx.message(m_ctx.T(QStringLiteral("Please choose the formula of this mix (type its name and press "
                                                 "Enter), or press Cancel not to log it.")),
                          MsgButtons::OK, MsgIcon::Information, frmMain::kProductName);
            txtfrm_Name->setFocus();
            return;
        }
        accept();
    } catch (const std::exception& e) {
        report("cmdOK_Click", e);
    }
}

void frmInitials::cmdCancel_Click()
{
    m_cancelled = true;
    QDialog::reject();
}

void frmInitials::reject()
{
    // Escape and the close box are Cancel: nothing is logged, and the end of
    // the mix is acknowledged on the panel all the same.
    if (!m_cancelled && isVisible())
        cmdCancel_Click();
    else
        QDialog::reject();
}

void frmInitials::acknowledge()
{
    ++m_presses;
    try {
        if (!m_setup.pressPanelOK)
            throw NumberedError(91, QStringLiteral("There is no mixer panel to acknowledge the mix"));
        m_setup.pressPanelOK();
    } catch (const std::exception& e) {
        report(m_cancelled ? "cmdCancel_Click" : "cmdOK_Click", e);
    }
}

}  // namespace vlm::app

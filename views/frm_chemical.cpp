/*
 * Builds the Chemicals view on RecordView, which drives the record through the overrides here. The
 * constructor lays out captioned boxes and puts them in the lock list. openRecord or a search sets
 * m_chemical, and showRecord fills the controls and snapshots them in m_shown. saveForm checks the
 * name and both money boxes, then writes the edited copy, passing m_shown as the baseline except
 * for a new record. It then reads the row back. translateForm sets every caption and both pick
 * lists from their English texts.
 */
#include "frm_chemical.h"

#include "app_context.h"
#include "cls_chemical.h"
#include "error_reporter.h"
#include "key_sets.h"
#include "printing.h"
#include "report_lists.h"
#include "rpt_chemicals.h"
#include "view_controls.h"
#include "view_host.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <tuple>

namespace vlm::app {

// Each entry is translated into the pick list by translateForm, so the text copyControls stores is
// the translated item as picked or typed.
const QStringList frmChemical::kUnits = {"AMP", "CAPS", "CC",  "DROP", "EACH", "GMS", "GR",   "GTTS", "IU",
                                         "LIT", "LITR", "MCG", "MEQ",  "MGS",  "MLS", "TABS", "VIAL"};
const QStringList frmChemical::kForms = {"BOTTLE", "CAP",  "CRM", "CRYS",  "CUBE", "FLAKE", "GEL", "GRAM",
                                         "INJ",    "LIQU", "PWD", "SOLID", "SOLN", "SUSP",  "TAB", "UNG"};

namespace {

// The fixed settings RecordView reads for this view: object name, title, unsaved-close prompt,
// view kind, the two close and refresh flags, and the menu and tool names that select the view.
RecordView::Traits chemicalTraits()
{
    RecordView::Traits t;
    t.name = QStringLiteral("frmChemical");
    t.title = QStringLiteral("Chemicals");
    t.closePrompt = QStringLiteral("Chemical data not saved! Save Changes?");
    t.kind = ViewKind::Chemicals;
    t.lockOnCloseNo = true;
    t.refreshThenLock = false;
    t.selectionNames = {QStringLiteral("mnuChemicals"), QStringLiteral("cmdChemicals")};
    return t;
}

}  // namespace

frmChemical::frmChemical(AppContext& ctx, ViewHost& host, QWidget* parent)
    : RecordView(ctx, host, chemicalTraits(), parent),
      m_chemical(std::make_shared<clsChemical>(ctx)),
      m_shown(std::make_unique<clsChemical>(ctx))
{
    auto* outer = new QVBoxLayout(this);
    fraChemical = new QGroupBox(this);
    fraChemical->setObjectName(QStringLiteral("fraChemical"));
    outer->addWidget(fraChemical);
    outer->addStretch(1);
    auto* grid = new QGridLayout(fraChemical);

    // Each helper creates a control parented to the frame with its object name set, so every box
    // in the grid lives inside fraChemical.
    auto lineEdit = [this](const char* name) {
        auto* e = new QLineEdit(fraChemical);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto pick = [this](const char* name) {
        auto* p = new PickBox(fraChemical);
        p->setObjectName(QLatin1String(name));
        return p;
    };
    auto money = [this](const char* name) {
        auto* m = new MoneyBox(fraChemical);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    txtchm_Name = lineEdit("txtchm_Name");
    txtchm_NDC = lineEdit("txtchm_NDC");
    cbochm_Units = pick("cbochm_Units");
    cbochm_Form = pick("cbochm_Form");
    txtchm_Lot = lineEdit("txtchm_Lot");
    txtchm_Supplier = lineEdit("txtchm_Supplier");
    txtchm_Cost = money("txtchm_Cost");
    txtchm_AWP = money("txtchm_AWP");
    txtchm_Notes = new QPlainTextEdit(fraChemical);
    txtchm_Notes->setObjectName(QStringLiteral("txtchm_Notes"));

    // Every caption comes from label(), which records its English text for translateForm; the
    // name, supplier and notes boxes span columns 1 to 3.
    grid->addWidget(label("lblchm_Name", "Chemical Name", txtchm_Name), 0, 0);
    grid->addWidget(txtchm_Name, 0, 1, 1, 3);
    grid->addWidget(label("lblchm_NDC", "NDC", txtchm_NDC), 1, 0);
    grid->addWidget(txtchm_NDC, 1, 1);
    grid->addWidget(label("lblchm_Lot", "Lot Number", txtchm_Lot), 1, 2);
    grid->addWidget(txtchm_Lot, 1, 3);
    grid->addWidget(label("lblchm_Units", "Unit of Measure", cbochm_Units), 2, 0);
    grid->addWidget(cbochm_Units, 2, 1);
    grid->addWidget(label("lblchm_Form", "Chemical Form", cbochm_Form), 2, 2);
    grid->addWidget(cbochm_Form, 2, 3);
    // The two money captions are also kept in members so that saveForm can name the field it
    // refuses.
    grid->addWidget((lblchm_Price = label("lblchm_Price", "Cost per Unit", txtchm_Cost)), 3, 0);
    grid->addWidget(txtchm_Cost, 3, 1);
    grid->addWidget((lblchm_AWP = label("lblchm_AWP", "AWP per Unit", txtchm_AWP)), 3, 2);
    grid->addWidget(txtchm_AWP, 3, 3);
    grid->addWidget(label("lblchm_Supplier", "Supplier", txtchm_Supplier), 4, 0);
    grid->addWidget(txtchm_Supplier, 4, 1, 1, 3);
    grid->addWidget(label("lblchm_Notes", "Notes", txtchm_Notes), 5, 0, Qt::AlignTop);
    grid->addWidget(txtchm_Notes, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Locked while browsing: every box and both pick lists.
    m_lockList.readOnly({txtchm_Name, txtchm_NDC, txtchm_Lot, txtchm_Supplier, txtchm_Cost, txtchm_AWP, txtchm_Notes});
    // The pick lists go in the lock list's locked set rather than the read-only set that takes the
    // text boxes.
    m_lockList.locked({cbochm_Units, cbochm_Form});
}

frmChemical::~frmChemical() = default;

QLabel* frmChemical::label(const char* name, const char* text, QWidget* buddy)
{
    auto* l = new QLabel(fraChemical);
    l->setObjectName(QLatin1String(name));
    // The buddy sends a caption's mnemonic to its box, and the caption text stays empty until
    // translateForm runs.
    l->setBuddy(buddy);
    m_captions.push_back({l, text});
    return l;
}

void frmChemical::translateForm()
{
    try {
        for (const auto& [label, text] : m_captions)
            label->setText(T(QLatin1String(text)));
        // Clearing before refilling keeps a second translation from adding a second copy of every
        // item.
        cbochm_Units->clear();
        for (const QString& unit : kUnits)
            cbochm_Units->addItem(T(unit));
        cbochm_Form->clear();
        for (const QString& form : kForms)
            cbochm_Form->addItem(T(form));
    } catch (const std::exception& e) {
        report("translateForm", e);
    }
}

std::vector<qint64> frmChemical::readKeys()
{
    return chemicalKeys(m_ctx);
}

bool frmChemical::openRecord(qint64 key, QString& why)
{
    // Key 0 means a new, blank chemical, and nothing is read from the store.
    if (key == 0) {
        m_chemical = std::make_shared<clsChemical>(m_ctx);
        return true;
    }
    const RecordRead<clsChemical> read = clsChemical(m_ctx).openChemical(key);
    // A failed read leaves m_chemical as it was and hands the reason back through why.
    if (read.isFailed()) {
        why = read.why();
        return false;
    }
    m_chemical = read.value();
    return true;
}

void frmChemical::showRecord()
{
    const clsChemical& c = *m_chemical;
    const QString symbol = currency();
    txtchm_Cost->setMoney(c.chm_Cost, symbol);
    txtchm_AWP->setMoney(c.chm_AWP, symbol);
    txtchm_Lot->setText(c.chm_Lot);
    txtchm_Name->setText(c.chm_Name);
    txtchm_NDC->setText(c.chm_NDC);
    if (txtchm_Notes->toPlainText() != c.chm_Notes)  // laying out a document again is not free
        txtchm_Notes->setPlainText(c.chm_Notes);
    txtchm_Supplier->setText(c.chm_Supplier);
    cbochm_Form->setEditText(c.chm_Form);
    cbochm_Units->setEditText(c.chm_Units);
    // The snapshot is taken only after every control is filled, so it matches what the user sees.
    keepShown();
}

void frmChemical::keepShown()
{
    // Boxes as they were shown hand back the amounts given.
    Money cost = m_chemical->chm_Cost;
    Money awp = m_chemical->chm_AWP;
    txtchm_Cost->readMoney(&cost);
    txtchm_AWP->readMoney(&awp);
    *m_shown = *m_chemical;
    copyControls(*m_shown, cost, awp);
}

void frmChemical::copyControls(clsChemical& into, Money cost, Money awp) const
{
    into.chm_AWP = awp;
    into.chm_Cost = cost;
    // While a pick list still shows the placeholder that clearForm sets, the record's own form is
    // kept rather than storing the placeholder text.
    if (cbochm_Form->currentText() != T(QStringLiteral("Select Form")))
        into.chm_Form = cbochm_Form->currentText();
    into.chm_Lot = txtchm_Lot->text();
    into.chm_Name = txtchm_Name->text();
    into.chm_NDC = txtchm_NDC->text();
    into.chm_Notes = txtchm_Notes->toPlainText();
    into.chm_Supplier = txtchm_Supplier->text();
    if (cbochm_Units->currentText() != T(QStringLiteral("Select Units")))
        into.chm_Units = cbochm_Units->currentText();
}

void frmChemical::refreshChrome()
{
    fraChemical->setEnabled(true);
}

qint64 frmChemical::recordKey() const
{
    return m_chemical->ChemicalID;
}

QString frmChemical::recordName() const
{
    return m_chemical->chm_Name;
}

QWidget* frmChemical::firstNameBox() const
{
    return txtchm_Name;
}

void frmChemical::searchChemical(const QString& text)
{
    try {
        QString s = text;
        // Key 0 with a text runs a search. A failed search tells why and keeps the chemical shown.
        const RecordRead<clsChemical> found = clsChemical(m_ctx).openChemical(0, s);
        if (found.isFailed())
            tellSearchFailed(found.why());
        else
            m_chemical = found.value();
    } catch (const std::exception& e) {
        report("searchChemical", e);
    }
    // The form is refreshed whether the search found a chemical, failed or threw.
    refreshForm();
}

bool frmChemical::saveForm()
{
    try {
        // A name of blanks only would be stored as no name at all.
        if (txtchm_Name->text().trimmed().isEmpty()) {
            m_ctx.message(T(QStringLiteral("Chemical Name is required")), MsgButtons::OK, MsgIcon::None, m_ctx.title);
            return false;
        }
        Money cost;
        Money awp;
        // Each money box is read in turn. The first one that cannot be read is refused with its
        // caption (mnemonic ampersand removed) and the text typed, takes focus, and nothing is
        // saved.
        for (auto [box, amount, label] :
             {std::tuple{txtchm_Cost, &cost, lblchm_Price}, std::tuple{txtchm_AWP, &awp, lblchm_AWP}}) {
            if (const NumberProblem problem = box->readMoney(amount); problem != NumberProblem::None) {
                const QString field = label->text().remove(QLatin1Char('&'));
                m_ctx.message(numberRefusal(m_ctx, field, box->typed(), problem), MsgButtons::OK, MsgIcon::None,
                              m_ctx.title);
                box->setFocus();
                return false;
            }
        }
        // Edits go into a copy, so a failed save leaves m_chemical and the snapshot exactly as
        // they were.
        auto edited = std::make_shared<clsChemical>(*m_chemical);
        copyControls(*edited, cost, awp);

        // Only what the user changed since the chemical was shown is
        // written; a new chemical is written whole.
        QString why;
        auto saved = clsChemical(m_ctx).saveChemical(edited, &why, m_newRecord ? nullptr : m_shown.get());
        if (!saved) {
            // Nothing was written (the row is gone, or the store failed and
            // reported why): keep the edits on screen.
            tellNotSaved("The chemical could not be saved.", why);
            return false;
        }
        // The boxes hold what is stored now; the chemical is read again, with
        // what another program stored in the fields the user left alone.
        *m_shown = *edited;
        // A chemical that cannot be read again (reported), or is gone since,
        // stays as saved.
        const RecordRead<clsChemical> stored = clsChemical(m_ctx).openChemical(saved->ChemicalID);
        m_chemical = stored.isFound() && stored.value()->ChemicalID == saved->ChemicalID ? stored.value() : saved;
        return true;
    } catch (const std::exception& e) {
        report("saveForm", e);
        return false;
    }
}

void frmChemical::clearForm()
{
    // A fresh chemical replaces the current one. The money boxes are reset with the currency
    // symbol, and the pick lists show the placeholders that copyControls skips.
    m_chemical = std::make_shared<clsChemical>(m_ctx);
    clearListedBoxes();
    txtchm_Cost->setMoney(Money(), currency());
    txtchm_AWP->setMoney(Money(), currency());
    cbochm_Units->setEditText(T(QStringLiteral("Select Units")));
    cbochm_Form->setEditText(T(QStringLiteral("Select Form")));
}

bool frmChemical::addRecord(QString& why)
{
    auto c = clsChemical(m_ctx).addChemical(&why);
    // On a null result m_chemical stays as it was and the reason travels back through why.
    if (!c)
        return false;
    m_chemical = c;
    return true;
}

void frmChemical::dropNewRecord()
{
    // Discarding a just-added record and deleting a chosen one call deleteChemical with the same
    // chemical and differ only in the flag passed.
    clsChemical(m_ctx).deleteChemical(*m_chemical, true);
}

bool frmChemical::deleteRecord()
{
    return clsChemical(m_ctx).deleteChemical(*m_chemical, false);
}

// Only the chemical-list print command is handled here. Any other report command, or a key that is
// no report command, returns false, and endNow is left untouched.
bool frmChemical::ownCommand(const QString& strKey, bool&)
{
    bool bExport = false;
    if (const reports::ReportCommand* print =
            reports::findReportCommand(QStringLiteral("frmChemical"), strKey, &bExport)) {
        // A report command found for this view but with another procedure is reported as not
        // handled.
        if (print->id != reports::PrintProcedure::ChemicalList)
            return false;
        printChemicals(bExport);
        return true;
    }
    return false;
}

// The view is not refreshed after it.
void frmChemical::printChemicals(bool bExport)
{
    using namespace reports;
    ReportServices& services = m_host.reportServices();
    // rows is shared by reference: the last callback fills it from the database, and the feed
    // moves it into the report.
    std::vector<ChemicalRow> rows;
    runPrintProcedure(
        m_ctx, services, reportCommand(PrintProcedure::ChemicalList), bExport,
        [this] { return std::make_unique<rptChemicals>(app::reportContext(m_ctx)); },
        feed<rptChemicals>([&rows](rptChemicals& r) { r.setChemicals(std::move(rows)); }),
        [&] {
            rows = chemicalRows(m_ctx.openDB());
            return true;
        });
}

}  // namespace vlm::app

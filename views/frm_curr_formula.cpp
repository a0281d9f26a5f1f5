#include "frm_curr_formula.h"

#include "app_context.h"
#include "cls_formula.h"
#include "error_reporter.h"
#include "failure_reason.h"
#include "grid_columns.h"
#include "make_quantity.h"
#include "mixer_panel.h"
#include "printing.h"
#include "record_grid.h"
#include "toolbar_states.h"
#include "view_controls.h"
#include "view_host.h"
#include "xml_file.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vlm::app {

namespace {

// The ingredients of the formula to make: quantities as the make road
// writes them ("#0.000"), QS as the flag it is.
const GridColumns<IngredientLine>& currentIngredientColumns()
{
    using K = GridColumn::Kind;
    using L = IngredientLine;
    const GridColumn quantity{.name = QStringLiteral("fch_Qty"),
                              .title = QStringLiteral("Qty"),
                              .kind = K::Number,
                              .decimals = 3,
                              .grouped = false};
    static const GridColumns<L> list{&L::FormChemID,
                                     {{{QStringLiteral("chm_Name"), QStringLiteral("Name")}, &L::chm_Name},
                                      {{QStringLiteral("chm_NDC"), QStringLiteral("NDC")}, &L::chm_NDC},
                                      {quantity, &L::fch_Qty},
                                      {{QStringLiteral("chm_Lot"), QStringLiteral("Lot")}, &L::chm_Lot},
                                      {{QStringLiteral("fch_QS"), QStringLiteral("QS"), K::Flag}, &L::fch_QS}}};
    return list;
}

QLineEdit* field(QWidget* parent, const char* name)
{
    auto* e = named<QLineEdit>(parent, name);
    e->setReadOnly(true);
    return e;
}

}  // namespace

frmCurrFormula::frmCurrFormula(AppContext& ctx, ViewHost& host, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_host(host)
{
    setObjectName(QStringLiteral("frmCurrFormula"));
    auto* outer = new QVBoxLayout(this);
    fraFormula = named<QGroupBox>(this, "fraFormula");
    outer->addWidget(fraFormula);
    auto* grid = new QGridLayout(fraFormula);
    txtfrm_Name = field(fraFormula, "txtfrm_Name");
    txtfrm_Type = field(fraFormula, "txtfrm_Type");
    txtfrm_JarSize = field(fraFormula, "txtfrm_JarSize");
    // The mix notes as they were written, line breaks and all.
    txtfrm_Instructions = named<QPlainTextEdit>(fraFormula, "txtfrm_Instructions");
    txtfrm_Instructions->setReadOnly(true);
    txtfrm_Instructions->setTabChangesFocus(true);
    txtfrm_Instructions->setMaximumHeight(txtfrm_Instructions->fontMetrics().lineSpacing() * 4 + 12);
    grid->addWidget(caption("lblfrm_Name", "Formula Name", txtfrm_Name), 0, 0);
    grid->addWidget(txtfrm_Name, 0, 1);
    grid->addWidget(caption("lblfrm_Type", "Formula Type", txtfrm_Type), 1, 0);
    grid->addWidget(txtfrm_Type, 1, 1);
    grid->addWidget(caption("lblfrm_JarSize", "Jar Size", txtfrm_JarSize), 2, 0);
    grid->addWidget(txtfrm_JarSize, 2, 1);
    grid->addWidget(caption("lblfrm_Instructions", "Mix Notes", txtfrm_Instructions), 3, 0, Qt::AlignTop);
    grid->addWidget(txtfrm_Instructions, 3, 1);
    grdIngredients = named<RecordGrid>(fraFormula, "grdIngredients");
    grdIngredients->setAllowUpdate(false);
    grid->addWidget(grdIngredients, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
}

frmCurrFormula::~frmCurrFormula()
{
    m_host.bus().unsubscribe(this);
}

void frmCurrFormula::report(const char* operation, const std::exception& e) const
{
    m_ctx.gErr->report(QStringLiteral("frmCurrFormula:") + QLatin1String(operation), e);
}

void frmCurrFormula::Form_Load()
{
    translateForm();
}

QLabel* frmCurrFormula::caption(const char* name, const char* text, QWidget* buddy)
{
    auto* l = named<QLabel>(fraFormula, name);
    l->setBuddy(buddy);
    m_captions.push_back({l, text});
    return l;
}

void frmCurrFormula::translateForm()
{
    try {
        for (const auto& [label, text] : m_captions)
            label->setText(m_ctx.T(QLatin1String(text)));
        grdIngredients->gridModel()->setColumns(
            currentIngredientColumns().columns([this](const QString& english) { return m_ctx.T(english); }));
    } catch (const std::exception& e) {
        report("translateForm", e);
    }
}

void frmCurrFormula::setListener(bool on)
{
    m_listener = on;
    m_host.bus().setSubscribed(this, on);
    if (on)
        setMenuOptions();
}

void frmCurrFormula::m_frmMain_btnClick(const QString& strKey, const QString& strSearch)
{
    try {
        // The view's own table turns cmdMake off: a Make reaches this view
        // only as the explicit hand-over of the Formulas and Patients views,
        // never as this event (which the router goes on delivering to this
        // view after such a hand-over has selected it).
        if (strKey == QLatin1String("cmdSearch") || strKey == QLatin1String("txtSearch")) {
            // A search that could not be run makes nothing: the formula shown
            // stays, and the failure is told once.
            if (searchFormula(strSearch))
                makeFormula();
            refreshForm();
        } else {
            bool bExport = false;
            const reports::ReportCommand* print =
                reports::findReportCommand(QStringLiteral("frmCurrFormula"), strKey, &bExport);
            if (print && print->id == reports::PrintProcedure::CurrentWorksheet)
                printFormula(bExport);
        }
        setMenuOptions();
    } catch (const std::exception& e) {
        report("m_frmMain_btnClick", e);
    }
}

void frmCurrFormula::makeFormula(const std::shared_ptr<clsFormula>& formula)
{
    try {
        m_formula = formula;
        m_host.clickTool(QStringLiteral("FormBar"), QStringLiteral("cmdCurrent"));
        makeFormula();
        refreshForm();
        setMenuOptions();
    } catch (const std::exception& e) {
        report("makeFormula", e);
    }
}

std::shared_ptr<const clsFormula> frmCurrFormula::madeFormula(qint64 FormulaID, qint16 quantity) const
{
    if (m_made && m_made->FormulaID == FormulaID && m_made->makeQuantity() == quantity)
        return m_made;
    return nullptr;
}

bool frmCurrFormula::searchFormula(const QString& strSearch)
{
    try {
        QString search = strSearch;
        const RecordRead<clsFormula> found = clsFormula(m_ctx).openFormula(0, search);
        if (found.isFailed()) {
            tellFailure(m_ctx, QStringLiteral("The search could not be run."), found.why());
            return false;
        }
        m_formula = found.value();
        return true;
    } catch (const std::exception& e) {
        report("searchFormula", e);
        return false;
    }
}

void frmCurrFormula::makeFormula()
{
    if (!m_formula || m_formula->FormulaID <= 0)
        return;
    try {
        if (handToPanel())
            return;
    } catch (const std::exception& e) {
        report("makeFormula", e);
    }
    // A make that handed nothing over (cancelled, refused during a mix, or
    // failed) leaves the view on the copy the panel holds, so what is shown
    // and printed is what is being made.  With none held (nothing made yet,
    // or its mix has ended), the formula found stays, unscaled.
    if (m_made && m_panelHoldsMade)
        m_formula = m_made;
}

bool frmCurrFormula::handToPanel()
{
    // The make works from the formula as stored, never from the object
    // that was handed over.
    const RecordRead<clsFormula> stored = clsFormula(m_ctx).openFormula(m_formula->FormulaID);
    if (stored.isFailed()) {
        tellFailure(m_ctx, QStringLiteral("The formula could not be read from the database."), stored.why());
        return false;
    }
    if (stored.isNone())
        return false;
    const std::shared_ptr<clsFormula> copy = stored.value();
    const MakeOrder answer = askMakeQuantity(m_ctx, m_host.makeDialogs(), copy, false);
    if (!answer.formula)
        return false;
    // A formula never given a mixing program is mixed as the device's
    // preset for its type and jar: an empty program with the panel's own
    // defaults.
    if (!copy->frm_Mix->child("CustomMix")) {
        pugi::xml_node mix = copy->frm_Mix->append_child("CustomMix");
        mix.append_attribute("PreGrind") = "0";
        mix.append_attribute("FreeSpin") = "1";
    }
    XmlDocPtr document = copy->getFormulaXML();
    if (!document)
        return false;  // reported by the record store
    MixerPanel* panel = m_host.mixerPanel();
    if (!panel)
        throw NumberedError(91, QStringLiteral("There is no device window"));
    if (!panel->setFormulabyXML(xmlText(*document))) {
        // The running mix keeps its formula, so its log names the right
        // one.
        const QString why = panel->mixInProgress()
                                ? QStringLiteral("A mix is in progress on the Velmoran. The formula can be sent "
                                                 "when that mix is finished.")
                                : QStringLiteral("The mixer panel could not take the formula.");
        m_ctx.message(m_ctx.T(why), MsgButtons::OK, MsgIcon::Warning, m_ctx.title);
        return false;
    }
    m_formula = copy;
    m_made = copy;
    m_panelHoldsMade = true;
    if (answer.printWorksheet)
        printWorksheet(m_ctx, m_host.reportServices(),
                       reports::reportCommand(reports::PrintProcedure::CurrentMakeWorksheet), false, copy);
    return true;
}

void frmCurrFormula::printFormula(bool bExport)
{
    try {
        // Nothing to print (nothing found yet, or a search that found
        // nothing) is said, not attempted.
        auto nothingSelected = [this] {
            m_ctx.message(m_ctx.T(QStringLiteral("No Formula selected!")), MsgButtons::OK, MsgIcon::None, m_ctx.title);
        };
        if (!m_formula || m_formula->FormulaID <= 0) {
            nothingSelected();
            return;
        }
        // The formula handed to the panel is printed as it was handed over,
        // as its mix is logged: an edit (or a deletion) of the stored formula
        // since does not change the worksheet of that mix.
        if (m_made && m_formula == m_made) {
            printWorksheet(m_ctx, m_host.reportServices(),
                           reports::reportCommand(reports::PrintProcedure::CurrentWorksheet), bExport,
                           std::make_shared<clsFormula>(*m_made));
            return;
        }
        const RecordRead<clsFormula> stored = clsFormula(m_ctx).openFormula(m_formula->FormulaID);
        if (stored.isFailed()) {
            reports::tellReportFailed(m_ctx, stored.why());  // reported by the record store
            return;
        }
        if (stored.isNone()) {
            nothingSelected();  // deleted since
            return;
        }
        const std::shared_ptr<clsFormula>& copy = stored.value();
        if (copy->frm_Quantity <= 0) {
            tellQuantityZero(m_ctx);
            return;
        }
        // After a make that was cancelled the worksheet is the formula's own
        // quantity, not a make of nothing.
        const qint16 quantity = m_formula->makeQuantity() > 0 ? m_formula->makeQuantity() : copy->frm_Quantity;
        copy->setMakeQuantity(quantity);
        printWorksheet(m_ctx, m_host.reportServices(),
                       reports::reportCommand(reports::PrintProcedure::CurrentWorksheet), bExport, copy);
    } catch (const std::exception& e) {
        report("printFormula", e);
    }
}

void frmCurrFormula::refreshForm()
{
    try {
        setEnabled(true);
        const std::shared_ptr<clsFormula> f = m_formula ? m_formula : std::make_shared<clsFormula>(m_ctx);
        txtfrm_Instructions->setPlainText(f->frm_Instructions);
        txtfrm_Name->setText(f->frm_Name);
        txtfrm_JarSize->setText(m_ctx.gJarSizes.value(f->frm_JarSize));
        txtfrm_Type->setText(m_ctx.gFormulaTypes.value(f->frm_FormType));
        currentIngredientColumns().bind(*grdIngredients, f->Chemical());
    } catch (const std::exception& e) {
        report("refreshForm", e);
    }
}

void frmCurrFormula::setMenuOptions()
{
    try {
        applyToolTable(m_host.ActiveBar(), ViewKind::CurrentFormula, false, true);
    } catch (const std::exception& e) {
        report("setMenuOptions", e);
    }
}

}  // namespace vlm::app

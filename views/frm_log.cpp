#include "frm_log.h"

#include "app_context.h"
#include "cls_formula.h"
#include "cls_log.h"
#include "custom_mix.h"
#include "error_reporter.h"
#include "formula_maker.h"
#include "grid_columns.h"
#include "key_sets.h"
#include "log_initials.h"
#include "mix_document.h"
#include "mix_logging.h"
#include "period_printing.h"
#include "printing.h"
#include "record_grid.h"
#include "rpt_log_avery8160.h"
#include "rpt_log_formula.h"
#include "view_controls.h"
#include "view_host.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <pugixml.hpp>

namespace vlm::app {

namespace {

// The snapshot of the chemicals a log was made with, shown as logged.
const GridColumns<LogChemLine>& chemicalColumns()
{
    using K = GridColumn::Kind;
    using L = LogChemLine;
    static const GridColumns<L> list{&L::LogChemID,
                                     {{{QStringLiteral("lch_Name"), QStringLiteral("Name")}, &L::lch_Name},
                                      {{QStringLiteral("lch_Qty"), QStringLiteral("Qty"), K::Number, 3}, &L::lch_QTY},
                                      {{QStringLiteral("lch_Lot"), QStringLiteral("Lot")}, &L::lch_Lot},
                                      {{QStringLiteral("lch_Cost"), QStringLiteral("Cost"), K::Money}, &L::lch_Cost},
                                      {{QStringLiteral("lch_AWP"), QStringLiteral("AWP"), K::Money}, &L::lch_AWP},
                                      {{QStringLiteral("lch_NDC"), QStringLiteral("NDC")}, &L::lch_NDC},
                                      {{QStringLiteral("lch_Supplier"), QStringLiteral("Supplier")},
                                       &L::lch_Supplier}}};
    return list;
}

RecordView::Traits logTraits()
{
    RecordView::Traits t;
    t.name = QStringLiteral("frmLog");
    t.title = QStringLiteral("Logs");
    t.closePrompt = QStringLiteral("Log data not saved! Save Changes?");
    t.kind = ViewKind::Logs;
    t.offersNew = false;
    t.refreshThenLock = true;
    return t;
}

// The results page: caption label, its English text, the value label and the
// child of Results it shows (null: the Results element itself).
struct ResultRow {
    const char* caption;
    const char* text;
    const char* value;
    const char* child;
};

const ResultRow kResults[] = {
    {"lblID", "Mix Identification", "lbldisp_ID", nullptr},
    {"lblJarSize", "Jar Size", "lbldisp_JarSize", "Size"},
    {"lblType", "Formula Type", "lbldisp_Type", "Type"},
    {"lblCycles", "Total Cycles", "lbldisp_Cycles", "LiftingCycles"},
    {"lblInteruption", "A = Without Interuption U = With Interuption", "lbldisp_Interuption", "Interuption"},
    {"lblPreGrind", "Number of Additional PreGrind Cycles", "lbldisp_Pregrind", "PreGrind"},
    {"lblPrepNum", "Preparation Number", "lbldisp_PrepNum", "PreparationNumber"},
    {"lblTotalRev", "Total Mixing Motor Revolutions", "lbldisp_TotalRev", "TotalMixingRevolutions"},
    {"lblVersion", "Hardware Version", "lbldisp_Version", "HardwareVersion"},
};

}  // namespace

frmLog::frmLog(AppContext& ctx, ViewHost& host, QWidget* parent)
    : RecordView(ctx, host, logTraits(), parent),
      m_log(std::make_shared<clsLog>(ctx)),
      m_shown(std::make_unique<LogRow>())
{
    auto* outer = new QVBoxLayout(this);
    tabLog = new QTabWidget(this);
    tabLog->setObjectName(QStringLiteral("tabLog"));
    outer->addWidget(tabLog);

    auto box = [](QWidget* parent, const char* name) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto label = [this](QWidget* parent, const char* name, const char* text, QWidget* buddy) {
        auto* l = new QLabel(parent);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        m_captions.push_back({l, text});
        return l;
    };

    // General.
    QWidget* general = page("General");
    auto* g = new QGridLayout(general);
    txtlog_Name = box(general, "txtlog_Name");
    txtlog_Strength = box(general, "txtlog_Strength");
    txtlog_Quantity = box(general, "txtlog_Quantity");
    txtlog_Quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtlog_Units = box(general, "txtlog_Units");
    txtlog_NDC = box(general, "txtlog_NDC");
    txtlog_Lot = box(general, "txtlog_Lot");
    txtlog_Date = box(general, "txtlog_Date");
    txtlog_Cost = new MoneyBox(general);
    txtlog_Cost->setObjectName(QStringLiteral("txtlog_Cost"));
    txtlog_AWP = new MoneyBox(general);
    txtlog_AWP->setObjectName(QStringLiteral("txtlog_AWP"));
    txtlog_Initials = box(general, "txtlog_Initials");
    takeInitials(txtlog_Initials);
    txtlog_Verified = box(general, "txtlog_Verified");
    takeInitials(txtlog_Verified);
    txtlog_Notes = new QPlainTextEdit(general);
    txtlog_Notes->setObjectName(QStringLiteral("txtlog_Notes"));
    const std::tuple<const char*, const char*, QWidget*> general1[] = {{"lbllog_Name", "Formula Name", txtlog_Name},
                                                                       {"lbllog_Strength", "Strength", txtlog_Strength},
                                                                       {"lbllog_Quantity", "Quantity", txtlog_Quantity},
                                                                       {"lbllog_Units", "Units", txtlog_Units},
                                                                       {"lbllog_NDC", "NDC", txtlog_NDC},
                                                                       {"lbllog_Lot", "Lot #", txtlog_Lot},
                                                                       {"lbllog_Date", "Date", txtlog_Date},
                                                                       {"lblfrm_Cost", "Cost", txtlog_Cost},
                                                                       {"lblfrm_AWP", "AWP", txtlog_AWP},
                                                                       {"lbllog_Initials", "Logged", txtlog_Initials},
                                                                       {"lbllog_Verified", "Verified",
                                                                        txtlog_Verified}};
    int row = 0;
    for (const auto& [name, text, widget] : general1) {
        const int column = (row % 2) * 2;
        g->addWidget(label(general, name, text, widget), row / 2, column);
        g->addWidget(widget, row / 2, column + 1);
        ++row;
    }
    g->addWidget(label(general, "lbllog_Notes", "Log Notes", txtlog_Notes), row / 2 + 1, 0, Qt::AlignTop);
    g->addWidget(txtlog_Notes, row / 2 + 1, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // Ingredients.
    QWidget* ingredients = page("Ingredients");
    auto* i = new QVBoxLayout(ingredients);
    grdIngredients = new RecordGrid(ingredients);
    grdIngredients->setObjectName(QStringLiteral("grdIngredients"));
    i->addWidget(grdIngredients);

    // Mix Options.
    QWidget* options = page("Mix Options");
    auto* o = new QGridLayout(options);
    txtlog_Type = box(options, "txtlog_Type");
    txtlog_JarSize = box(options, "txtlog_JarSize");
    txtlog_PreGrind = box(options, "txtlog_PreGrind");
    txtlog_FreeSpin = box(options, "txtlog_FreeSpin");
    o->addWidget(label(options, "lbllog_Type", "Formula Type", txtlog_Type), 0, 0);
    o->addWidget(txtlog_Type, 0, 1);
    o->addWidget(label(options, "lbllog_JarSize", "Jar Size", txtlog_JarSize), 0, 2);
    o->addWidget(txtlog_JarSize, 0, 3);
    o->addWidget(label(options, "lbllog_PreGrind", "Pre Grind", txtlog_PreGrind), 1, 0);
    o->addWidget(txtlog_PreGrind, 1, 1);
    o->addWidget(label(options, "lbllog_FreeSpin", "Free Spin", txtlog_FreeSpin), 1, 2);
    o->addWidget(txtlog_FreeSpin, 1, 3);
    lstCustom = new QTreeWidget(options);
    lstCustom->setObjectName(QStringLiteral("lstCustom"));
    lstCustom->setRootIsDecorated(false);
    lstCustom->setColumnCount(4);
    lstCustom->setAccessibleName(QStringLiteral("Mixing steps"));
    o->addWidget(lstCustom, 2, 0, 1, 4);

    // Mix Results.
    QWidget* results = page("Mix Results");
    auto* r = new QFormLayout(results);
    for (const ResultRow& result : kResults) {
        auto* value = new QLabel(results);
        value->setObjectName(QLatin1String(result.value));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        r->addRow(label(results, result.caption, result.text, value), value);
    }

    // Locked while browsing: every box and the ingredient lines.  Unlocking
    // opens only the initials and the notes (unlockControls).
    m_lockList.readOnly({txtlog_Name, txtlog_Strength, txtlog_Quantity, txtlog_Units, txtlog_NDC, txtlog_Lot,
                         txtlog_Date, txtlog_Cost, txtlog_AWP, txtlog_Initials, txtlog_Verified, txtlog_Notes,
                         txtlog_Type, txtlog_JarSize, txtlog_PreGrind, txtlog_FreeSpin});
    m_lockList.noUpdate({grdIngredients});
}

frmLog::~frmLog() = default;

QWidget* frmLog::page(const char* name)
{
    auto* w = new QWidget(tabLog);
    tabLog->addTab(w, QLatin1String(name));
    return w;
}

QLabel* frmLog::resultLabel(const char* name) const
{
    return findChild<QLabel*>(QLatin1String(name));
}

void frmLog::translateForm()
{
    try {
        const char* const pages[] = {"General", "Ingredients", "Mix Options", "Mix Results"};
        for (int p = 0; p < 4; ++p)
            tabLog->setTabText(p, T(QLatin1String(pages[p])));
        for (const auto& [widget, text] : m_captions)
            static_cast<QLabel*>(widget)->setText(T(QLatin1String(text)));
        lstCustom->setHeaderLabels({T(QStringLiteral("Lift RPM")), T(QStringLiteral("Mix RPM")),
                                    T(QStringLiteral("Time")), T(QStringLiteral("Cycles"))});
        grdIngredients->gridModel()->setColumns(
            chemicalColumns().columns([this](const QString& english) { return T(english); }));
    } catch (const std::exception& e) {
        report("translateForm", e);
    }
}

std::vector<qint64> frmLog::readKeys()
{
    return logKeys(m_ctx);
}

bool frmLog::openRecord(qint64 key, QString& why)
{
    if (key == 0) {
        m_log = std::make_shared<clsLog>(m_ctx);
        return true;
    }
    // The one log object is filled in place.
    const ReadResult read = m_log->openLog(key);
    why = read.why();
    return !read.isFailed();
}

void frmLog::searchLog(const QString& text)
{
    try {
        QString s = text;
        if (const ReadResult found = m_log->openLog(0, s); found.isFailed())
            tellSearchFailed(found.why());
    } catch (const std::exception& e) {
        report("searchLog", e);
    }
    refreshForm();
}

qint64 frmLog::recordKey() const
{
    return m_log->LogID;
}

QString frmLog::recordName() const
{
    return m_log->log_Name;
}

void frmLog::showRecord()
{
    const clsLog& l = *m_log;
    txtlog_Date->setText(isNoDate(l.log_Date) ? QString() : l.log_Date.toString(QStringLiteral("MM/dd/yyyy")));
    txtlog_Initials->setText(l.log_Initials);
    // A code outside the lists shows nothing rather than ending the refresh.
    txtlog_JarSize->setText(m_ctx.gJarSizes.value(l.log_JarSize));
    txtlog_Lot->setText(l.log_Lot);
    txtlog_Name->setText(l.log_Name);
    txtlog_NDC->setText(l.log_NDC);
    if (txtlog_Notes->toPlainText() != l.log_Notes)
        txtlog_Notes->setPlainText(l.log_Notes);
    txtlog_Quantity->setText(QString::number(l.log_Quantity));
    txtlog_Strength->setText(l.log_Strength);
    txtlog_Type->setText(m_ctx.gFormulaTypes.value(l.log_FormType));
    txtlog_Units->setText(l.log_Units);
    txtlog_Verified->setText(l.log_Verified);
    const QString symbol = currency();
    txtlog_Cost->setMoney(l.log_Cost, symbol);
    txtlog_AWP->setMoney(l.log_AWP, symbol);
    *m_shown = l;
    m_shown->log_Initials = txtlog_Initials->text();
    m_shown->log_Notes = txtlog_Notes->toPlainText();
    m_shown->log_Verified = txtlog_Verified->text();
}

void frmLog::refreshChrome()
{
    tabLog->setEnabled(true);
    const clsLog& l = *m_log;
    GridModel* model = grdIngredients->gridModel();
    model->setCurrency(currency());
    chemicalColumns().bind(*grdIngredients, l.Chemical());
    populateMix(*l.log_Mix);
    populateResults(*l.log_Results);
}

void frmLog::populateMix(const pugi::xml_document& mix)
{
    // A mixing program that cannot be read (a step or the program without
    // one of its attributes) is reported and shows no steps at all, rather
    // than steps with texts missing.
    lstCustom->clear();
    txtlog_FreeSpin->clear();
    txtlog_PreGrind->clear();
    try {
        const MixSettings settings = readMixSettings(mix);
        QString error;
        const std::vector<MixStep> steps = readMixSteps(mix, &error);
        if (!error.isEmpty())
            throw std::invalid_argument(error.toStdString());
        txtlog_FreeSpin->setText(settings.FreeSpin);
        txtlog_PreGrind->setText(settings.PreGrind);
        for (const MixStep& step : steps)
            lstCustom->addTopLevelItem(new QTreeWidgetItem({step.LiftRPM, step.MixRPM, step.MixTime, step.Cycles}));
    } catch (const std::exception& e) {
        report("populateMix", e);
    }
}

void frmLog::populateResults(const pugi::xml_document& results)
{
    // Every label is set, so none keeps the text of the log shown before; a
    // result the document lacks shows empty.
    const pugi::xml_node root = results.child("Results");
    for (const ResultRow& r : kResults) {
        const pugi::xml_node node = !root ? pugi::xml_node() : r.child ? root.child(r.child) : root;
        resultLabel(r.value)->setText(QString::fromUtf8(node.attribute("Value").value()));
    }
}

void frmLog::unlockControls()
{
    // Only the two initials and the notes can be changed.
    txtlog_Initials->setReadOnly(false);
    txtlog_Verified->setReadOnly(false);
    txtlog_Notes->setReadOnly(false);
}

bool frmLog::saveForm()
{
    try {
        // An edited log keeps both initials, as the log-initials dialog
        // demands them: a refused save leaves the edits, still editable.
        if (!logInitialsGiven(m_ctx, txtlog_Initials->text(), txtlog_Verified->text()))
            return false;
        // Initials typed follow the dialog's rule; those left as stored
        // (older logs may hold others) are not held to it.
        for (const auto& [box, stored, caption] : {std::tuple{txtlog_Initials, m_log->log_Initials, "Logged"},
                                                   std::tuple{txtlog_Verified, m_log->log_Verified, "Verified"}}) {
            if (box->text() != stored && !initialsTaken(m_ctx, box, T(QLatin1String(caption))))
                return false;
        }
        lockForm();
        auto edited = std::make_shared<clsLog>(*m_log);
        edited->log_Initials = txtlog_Initials->text();
        edited->log_Notes = txtlog_Notes->toPlainText();
        edited->log_Verified = txtlog_Verified->text();
        // Only what the user changed since the log was shown is written.
        if (QString why; !clsLog(m_ctx).saveLog(*edited, &why, m_shown.get())) {
            // Nothing was written: the edits stay on screen, still editable.
            unlockForm();
            tellNotSaved("The log could not be saved.", why);
            return false;
        }
        *m_shown = *edited;
        m_log->log_Initials = edited->log_Initials.trimmed();
        m_log->log_Notes = edited->log_Notes.trimmed();
        m_log->log_Verified = edited->log_Verified.trimmed();
        // Read again, with what another program stored in the fields the user
        // left alone (a failure is reported and keeps the log as saved).
        (void)m_log->openLog(m_log->LogID);
        getData();
        positionOn(m_log->LogID);
        return true;
    } catch (const std::exception& e) {
        report("saveForm", e);
        return false;
    }
}

void frmLog::clearForm()
{
    m_log = std::make_shared<clsLog>(m_ctx);
    clearListedBoxes();
    txtlog_Notes->clear();
}

bool frmLog::deleteRecord()
{
    return clsLog(m_ctx).deleteLog(*m_log);
}

bool frmLog::ownCommand(const QString& strKey, bool&)
{
    if (strKey == QLatin1String("mnuLogs") || strKey == QLatin1String("cmdLogs")) {
        if (m_log)
            setCaption();
        return true;
    }
    bool bExport = false;
    if (const reports::ReportCommand* print = reports::findReportCommand(QStringLiteral("frmLog"), strKey, &bExport)) {
        switch (print->id) {
        case reports::PrintProcedure::LogSheet: printLog(bExport); break;
        case reports::PrintProcedure::LogLabels: printLabels(bExport); break;
        case reports::PrintProcedure::LogReport: printReport(bExport); break;
        case reports::PrintProcedure::JarReport: printJarReport(bExport); break;
        default: return false;
        }
        return true;
    }
    return false;
}

void frmLog::printLog(bool bExport)
{
    using namespace reports;
    ReportServices& services = m_host.reportServices();
    const std::shared_ptr<clsLog> log = m_log;
    // The formula the log was made from; gone formulas give empty
    // instructions.  A formula that cannot be read (the database held by
    // another program) prints no sheet without its instructions: it is told.
    const RecordRead<clsFormula> formula = clsFormula(m_ctx).openFormula(log->FormulaID);
    if (formula.isFailed()) {
        tellReportFailed(m_ctx, formula.why());
        return;
    }
    const QString instructions = formula.value()->frm_Instructions;
    const PrintOutcome outcome = runPrintProcedure(
        m_ctx, services, reportCommand(PrintProcedure::LogSheet), bExport,
        [this] { return std::make_unique<rptLogFormula>(app::reportContext(m_ctx)); },
        feed<rptLogFormula>([&](rptLogFormula& r) {
            r.setLog(logSheetData(*log));
            r.setFormula(instructions);
        }));
    if (outcome != PrintOutcome::Failed)
        refreshForm();
}

void frmLog::printLabels(bool bExport)
{
    using namespace reports;
    ReportServices& services = m_host.reportServices();
    const std::shared_ptr<clsLog> log = m_log;
    LabelPosition position;
    const PrintOutcome outcome = runPrintProcedure(
        m_ctx, services, reportCommand(PrintProcedure::LogLabels), bExport,
        [this] { return std::make_unique<rptLogAvery8160>(app::reportContext(m_ctx)); },
        feed<rptLogAvery8160>([&](rptLogAvery8160& r) { r.setLog(logSheetData(*log), position); }),
        [&] { return askLabelPosition(services.labelDialog(), position); });
    if (outcome != PrintOutcome::Failed)
        refreshForm();
}

void frmLog::printReport(bool bExport)
{
    if (printLogReport(m_ctx, m_host.reportServices(), m_log->FormulaID, bExport) != reports::PrintOutcome::Failed)
        refreshForm();
}

void frmLog::printJarReport(bool bExport)
{
    if (printJarUsageReport(m_ctx, m_host.reportServices(), bExport) != reports::PrintOutcome::Failed)
        refreshForm();
}

void frmLog::addLog(const QString& newLog, const QString& xmlResults)
{
    static const QString tag = QStringLiteral("frmLog:addLog");
    // However this ends, the panel holds no formula after a mix it reported:
    // it empties it at the OK that acknowledges the mix (or, for the last
    // mix's data, before it reports them).
    struct PanelEmptied {
        ViewHost& host;
        ~PanelEmptied()
        {
            if (FormulaMaker* current = host.formulaMaker())
                current->mixEnded();
        }
    } panelEmptied{m_host};
    try {
        pugi::xml_document formula;
        pugi::xml_document results;
        formula.load_string(newLog.toUtf8().constData());
        results.load_string(xmlResults.toUtf8().constData());

        const MixDocument mix = MixDocument::read(formula);
        if (mix.formulaID <= 0 && !askToLogUnknownFormula(m_ctx, &results))
            return;
        // A log being edited is not replaced silently: the user saves the
        // edits (Yes) or gives them up (No) for the new log.  Edits that
        // could not be saved are kept, on screen and editable, and so are
        // all edits while no new log has been written (the initials dialog
        // may still be cancelled).
        const bool editing = !m_locked;
        bool giveUpEdits = false;
        if (editing) {
            const MsgResult answer = m_ctx.ask(T(m_traits.closePrompt), MsgButtons::YesNo, MsgIcon::Warning,
                                               T(QStringLiteral("Save Data?")), MsgResult::Yes);
            if (answer == MsgResult::Yes)
                saveForm();  // locks the view when it saved
            else
                giveUpEdits = true;
        }

        std::shared_ptr<clsLog> logged = logMix(m_ctx, m_host, mix, &results);
        if (!logged) {
            // Nothing logged: the view as it was, or locked when it saved;
            // the caption and the toolbar follow a save.
            if (editing && m_listener) {
                setCaption();
                setMenuOptions();
            }
            return;
        }
        if (m_locked || giveUpEdits) {
            lockForm();
            m_log = logged;
            getData();
            // The log is written: one that cannot be read again is told, and
            // shows as the record store gave it.
            if (const ReadResult read = m_log->openLog(m_log->LogID); read.isFailed())
                tellFailed("The record could not be read.", read.why());
            refreshForm();
        } else {
            // The unsaved edits stay shown; the new log is in the key set.
            getData();
            positionOn(m_log->LogID);
        }
        m_host.clickTool(QStringLiteral("FormBar"), QStringLiteral("cmdLogs"));
    } catch (const std::exception& e) {
        m_ctx.gErr->report(tag, e);
    }
}

}  // namespace vlm::app

/*
 * Shows the current formula read-only and drives its make: a search or make command reaches the
 * view through the main window's command bus, reopens the stored formula, asks a quantity, scales
 * a copy, adds a default mixing program when it has none, builds its XML and hands the text to the
 * device panel. m_formula is the state all steps share, and a make replaces it with the copy only
 * after the panel accepted it. setListener ties the bus subscription to the listener flag and
 * resets the toolbar each time it is turned on. The translate, command, search, make, print,
 * refresh and menu steps each catch exceptions and pass them to report under their own operation
 * name.
 */
#include "frm_curr_formula.h"

#include "app_context.h"
#include "cls_formula.h"
#include "error_reporter.h"
#include "frm_main.h"
#include "frm_make.h"
#include "frm_velmoran.h"
#include "panel_host.h"
#include "printing.h"
#include "xml_file.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vlm::app {

namespace {

// Every value box is read-only, since the view only shows a formula, and carries an object name so
// it can be found by name.
QLineEdit* field(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

// Captions start with no text; translateForm fills them by looking them up by object name, so each
// name here must match its table there.
QLabel* caption(QWidget* parent, const char* name, QWidget* buddy)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    return l;
}

} // namespace

frmCurrFormula::frmCurrFormula(AppContext& ctx, frmMain& main, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_main(main)
{
    setObjectName(QStringLiteral("frmCurrFormula"));
    auto* outer = new QVBoxLayout(this);
    fraFormula = new QGroupBox(this);
    fraFormula->setObjectName(QStringLiteral("fraFormula"));
    outer->addWidget(fraFormula);
    auto* grid = new QGridLayout(fraFormula);
    txtfrm_Name = field(fraFormula, "txtfrm_Name");
    txtfrm_Type = field(fraFormula, "txtfrm_Type");
    txtfrm_JarSize = field(fraFormula, "txtfrm_JarSize");
    txtfrm_Instructions = field(fraFormula, "txtfrm_Instructions");
    grid->addWidget(caption(fraFormula, "lblfrm_Name", txtfrm_Name), 0, 0);
    grid->addWidget(txtfrm_Name, 0, 1);
    grid->addWidget(caption(fraFormula, "lblfrm_Type", txtfrm_Type), 1, 0);
    grid->addWidget(txtfrm_Type, 1, 1);
    grid->addWidget(caption(fraFormula, "lblfrm_JarSize", txtfrm_JarSize), 2, 0);
    grid->addWidget(txtfrm_JarSize, 2, 1);
    grid->addWidget(caption(fraFormula, "lblfrm_Instructions", txtfrm_Instructions), 3, 0);
    grid->addWidget(txtfrm_Instructions, 3, 1);
    // Five columns, in the order refreshForm fills its cells and translateForm retitles the
    // headers, so a column added or moved must change all three places.
    grdIngredients = new QTableWidget(0, 5, fraFormula);
    grdIngredients->setObjectName(QStringLiteral("grdIngredients"));
    grdIngredients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdIngredients->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdIngredients->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("NDC"), QStringLiteral("Qty"),
                                               QStringLiteral("Lot"), QStringLiteral("QS")});
    // The name column takes the spare width; the other columns keep their own size.
    grdIngredients->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdIngredients->verticalHeader()->hide();
    grid->addWidget(grdIngredients, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

frmCurrFormula::~frmCurrFormula()
{
    // Leaves the bus on destruction, so the bus never calls back into a deleted view.
    m_main.bus().unsubscribe(this);
}

void frmCurrFormula::report(const char* operation, const std::exception& e) const
{
    // The source names the view and the step, for example "frmCurrFormula:makeFormula".
    m_ctx.gErr->report(QStringLiteral("frmCurrFormula:") + QLatin1String(operation), e);
}

void frmCurrFormula::Form_Load()
{
    // Loading only translates the captions; data appears at the first refresh after a search or
    // make.
    translateForm();
}

void frmCurrFormula::translateForm()
{
    try {
        const std::pair<const char*, const char*> labels[] = {{"lblfrm_Name", "Formula Name"},
                                                              {"lblfrm_Type", "Formula Type"},
                                                              {"lblfrm_JarSize", "Jar Size"},
                                                              {"lblfrm_Instructions", "Mix Notes"}};
        // Each caption is found by the object name the constructor gave it.
        for (const auto& [name, text] : labels)
            findChild<QLabel*>(QLatin1String(name))->setText(m_ctx.T(QLatin1String(text)));
        const char* const headings[] = {"Name", "NDC", "Qty", "Lot", "QS"};
        // The header items exist because the constructor set the header labels; indexes 0 to 4 are
        // the five columns.
        for (int c = 0; c < 5; ++c)
            grdIngredients->horizontalHeaderItem(c)->setText(m_ctx.T(QLatin1String(headings[c])));
    } catch (const std::exception& e) {
        report("translateForm", e);
    }
}

void frmCurrFormula::setListener(bool on)
{
    // The flag is set before the bus call, so Listener reports the new state even while the
    // subscription changes.
    m_listener = on;
    m_main.bus().setSubscribed(this, on);
    // Turning on sets the toolbar to this view's set of tools; turning off leaves the tools as
    // they are.
    if (on)
        setMenuOptions();
}

void frmCurrFormula::m_frmMain_btnClick(const QString& strKey, const QString& strSearch)
{
    try {
        // A search is followed at once by a make, so finding a formula also asks its quantity and
        // sends it to the panel.
        if (strKey == QLatin1String("cmdSearch") || strKey == QLatin1String("txtSearch")) {
            searchFormula(strSearch);
            makeFormula();
            refreshForm();
        } else if (strKey == QLatin1String("cmdMake")) {
            makeFormula();
            refreshForm();
        } else if (strKey == QLatin1String("mnuWorksheet")) {
            printFormula();
        }
        // The menu is reset after every command, including keys this view does not handle.
        setMenuOptions();
    } catch (const std::exception& e) {
        report("m_frmMain_btnClick", e);
    }
}

void frmCurrFormula::searchFormula(const QString& strSearch)
{
    try {
        QString search = strSearch;
        // With ID 0 the lookup goes by the searched text; a null result becomes a new empty
        // formula, so after a search that did not throw m_formula is never null.
        std::shared_ptr<clsFormula> found = clsFormula(m_ctx).openFormula(0, search);
        m_formula = found ? found : std::make_shared<clsFormula>(m_ctx);
    } catch (const std::exception& e) {
        report("searchFormula", e);
    }
}

void frmCurrFormula::makeFormula()
{
    try {
        // Without a formula or a stored key there is nothing to make, and the view stays as it
        // was.
        if (!m_formula || m_formula->FormulaID <= 0)
            return;
        // The make works from the formula as stored, never from the object
        // that was handed over.
        std::shared_ptr<clsFormula> copy = clsFormula(m_ctx).openFormula(m_formula->FormulaID);
        if (!copy || copy->FormulaID <= 0)
            return;
        // A written quantity of 0 gives no base for the scale, so the user is warned and nothing
        // is sent.
        if (copy->frm_Quantity <= 0) {
            m_ctx.message(m_ctx.T(QStringLiteral("The formula's quantity is 0, so it cannot be scaled to a quantity "
                                                 "to make. Please enter the quantity the formula is written for.")),
                          MsgButtons::OK, MsgIcon::Warning, m_ctx.title);
            return;
        }
        const QuantityAnswer answer = m_ctx.dialogs->askQuantity(m_ctx, copy->frm_Quantity, false);
        // A cancelled or zero answer makes nothing, and m_formula keeps its earlier value.
        if (answer.MakeQty <= 0)
            return;
        copy->setMakeQuantity(frmMake::toQuantity(answer.MakeQty));
        // A formula never given a mixing program is mixed as the device's
        // preset for its type and jar: an empty program with the panel's own
        // defaults.
        if (!copy->frm_Mix->child("CustomMix")) {
            // The default program is added only to the copy in memory, for example a CustomMix
            // element with PreGrind "0" and FreeSpin "1".
            pugi::xml_node mix = copy->frm_Mix->append_child("CustomMix");
            mix.append_attribute("PreGrind") = "0";
            mix.append_attribute("FreeSpin") = "1";
        }
        // The document is built after the program was added, so the panel always receives a
        // CustomMix element.
        XmlDocPtr document = copy->getFormulaXML();
        if (!document)
            return;  // reported by the record store
        frmVelmoran* device = m_main.m_frmVelmoran();
        // A missing device window throws error 91, which reaches report like any other failure.
        if (!device)
            throw NumberedError(91, QStringLiteral("There is no device window"));
        PanelHost& panel = device->ctlVelmoran1();
        // The panel receives the document as text; false means it refused it.
        if (!panel.setFormulabyXML(xmlText(*document))) {
            // The running mix keeps its formula, so its log names the right
            // one.
            const QString why = panel.mixInProgress()
                                    ? QStringLiteral("A mix is in progress on the Velmoran. The formula can be sent "
                                                     "when that mix is finished.")
                                    : QStringLiteral("The mixer panel could not take the formula.");
            m_ctx.message(m_ctx.T(why), MsgButtons::OK, MsgIcon::Warning, m_ctx.title);
            return;
        }
        // m_formula becomes the scaled copy only once the panel accepted it, so a refused send
        // leaves the display and the worksheet on the earlier formula.
        m_formula = copy;
        // The worksheet is printed from the very copy handed to the panel.
        if (answer.printWorksheet)
            printWorksheet(m_ctx, m_main, printProcedure("frmCurrFormula", "makeFormula"), false, copy);
    } catch (const std::exception& e) {
        report("makeFormula", e);
    }
}

void frmCurrFormula::printFormula()
{
    try {
        if (!m_formula) {
            m_ctx.message(m_ctx.T(QStringLiteral("No Formula selected!")), MsgButtons::OK, MsgIcon::None, m_ctx.title);
            return;
        }
        // The stored formula is opened again and scaled, so the printed object is never the one
        // kept by the view.
        std::shared_ptr<clsFormula> copy = clsFormula(m_ctx).openFormula(m_formula->FormulaID);
        if (!copy)
            return;
        // After a make that was cancelled the worksheet is the formula's own
        // quantity, not a make of nothing.
        const qint16 quantity = m_formula->makeQuantity() > 0 ? m_formula->makeQuantity() : copy->frm_Quantity;
        copy->setMakeQuantity(quantity);
        printWorksheet(m_ctx, m_main, printProcedure("frmCurrFormula", "printFormula"), false, copy);
    } catch (const std::exception& e) {
        report("printFormula", e);
    }
}

void frmCurrFormula::refreshForm()
{
    try {
        setEnabled(true);
        // With no formula yet, a fresh empty formula fills the boxes, so earlier text is cleared.
        const std::shared_ptr<clsFormula> f = m_formula ? m_formula : std::make_shared<clsFormula>(m_ctx);
        txtfrm_Instructions->setText(f->frm_Instructions);
        txtfrm_Name->setText(f->frm_Name);
        // Jar size and type are stored as codes and shown through the context's tables.
        txtfrm_JarSize->setText(m_ctx.gJarSizes.value(f->frm_JarSize));
        txtfrm_Type->setText(m_ctx.gFormulaTypes.value(f->frm_FormType));
        const std::vector<IngredientLine>& lines = f->Chemical();
        // Setting the row count to the line count removes rows left from a longer previous
        // formula.
        grdIngredients->setRowCount(int(lines.size()));
        // The default locale gives the user's decimal mark: 12.5 is shown as "12.500" to three
        // places, or "12,500" where a comma is the mark.
        const QLocale locale;
        for (int r = 0; r < int(lines.size()); ++r) {
            const IngredientLine& l = lines[size_t(r)];
            const QString cells[] = {l.chm_Name, l.chm_NDC, locale.toString(l.fch_Qty, 'f', 3), l.chm_Lot,
                                     l.fch_QS ? m_ctx.T(QStringLiteral("Yes")) : QString()};
            for (int c = 0; c < 5; ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                if (c == 2)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // setItem replaces any item already in the cell, and the table takes ownership of
                // the new one.
                grdIngredients->setItem(r, c, item);
            }
        }
    } catch (const std::exception& e) {
        report("refreshForm", e);
    }
}

void frmCurrFormula::setMenuOptions()
{
    try {
        ToolBands& bands = m_main.ActiveBar();
        // The view neither edits nor steps through records, so these tools are off while it
        // listens.
        const char* const off[] = {"cmdEdit", "cmdNew",      "cmdCancel", "cmdSave", "cmdCopy", "cmdDelete",
                                   "cmdFirst", "cmdPrevious", "cmdNext",  "cmdLast", "cmdMake"};
        for (const char* t : off)
            bands.tool(QStringLiteral("MainBar"), QLatin1String(t)).setEnabled(false);
        for (const char* t : {"cmdSearch", "txtSearch", "cmdPrint", "cmdExport"})
            bands.tool(QStringLiteral("MainBar"), QLatin1String(t)).setEnabled(true);
        // Of the print and export menus only the worksheet is offered, matching the mnuWorksheet
        // command handled above.
        bands.tool(QStringLiteral("mnuPrint"), QStringLiteral("mnuWorksheet")).setEnabled(true);
        for (const char* t : {"mnuFormulaLog", "mnuLabel", "mnuReport", "mnuJarReport"})
            bands.tool(QStringLiteral("mnuPrint"), QLatin1String(t)).setEnabled(false);
        bands.tool(QStringLiteral("mnuExport"), QStringLiteral("mnuWorksheetx")).setEnabled(true);
        for (const char* t : {"mnuFormulaLogx", "mnuLabelx", "mnuReportx", "mnuJarReportx"})
            bands.tool(QStringLiteral("mnuExport"), QLatin1String(t)).setEnabled(false);
    } catch (const std::exception& e) {
        report("setMenuOptions", e);
    }
}

} // namespace vlm::app

#include "frm_formula.h"

#include "app_context.h"
#include "cls_formula.h"
#include "cls_options.h"
#include "custom_mix.h"
#include "custom_mix_editor.h"
#include "error_reporter.h"
#include "formula_maker.h"
#include "grid_columns.h"
#include "key_sets.h"
#include "make_quantity.h"
#include "printing.h"
#include "record_grid.h"
#include "shell_dialogs.h"
#include "typed_number.h"
#include "view_controls.h"
#include "view_host.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlm::app {

namespace {

// The ingredient lines' grid.  An ingredient line's own columns can be
// edited; the chemical's name and units belong to the chemical.
const GridColumns<IngredientLine>& formulaIngredientColumns()
{
    using K = GridColumn::Kind;
    using L = IngredientLine;
    static const GridColumns<L> list{
        &L::FormChemID,
        {{{QStringLiteral("chm_Name"), QStringLiteral("Name")}, &L::chm_Name},
         {{QStringLiteral("chm_Units"), QStringLiteral("Units")}, &L::chm_Units},
         {{QStringLiteral("fch_Qty"), QStringLiteral("Qty"), K::Number, 3, true}, &L::fch_Qty},
         {{QStringLiteral("fch_QS"), QStringLiteral("QS"), K::Flag, 0, true}, &L::fch_QS},
         {{QStringLiteral("fch_Active"), QStringLiteral("Active"), K::Flag, 0, true}, &L::fch_Active}}};
    return list;
}

RecordView::Traits formulaTraits()
{
    RecordView::Traits t;
    t.name = QStringLiteral("frmFormula");
    t.title = QStringLiteral("Formulas");
    t.closePrompt = QStringLiteral("Formula data not saved! Save Changes?");
    t.kind = ViewKind::Formulas;
    t.deleteEndsOnFirst = true;
    t.refreshThenLock = true;
    t.selectionNames = {QStringLiteral("cmdFormulas"), QStringLiteral("mnuFormulas")};
    return t;
}

constexpr int kManualType = 9;
constexpr int kCombinationType = 0;

}  // namespace

frmFormula::frmFormula(AppContext& ctx, ViewHost& host, QWidget* parent)
    : RecordView(ctx, host, formulaTraits(), parent),
      m_formula(std::make_shared<clsFormula>(ctx)),
      m_shown(std::make_unique<clsFormula>(ctx))
{
    auto* outer = new QVBoxLayout(this);
    tabFormula = named<QTabWidget>(this, "tabFormula");
    outer->addWidget(tabFormula);

    auto list = [](QWidget* parent, const char* name) {
        auto* p = named<PickBox>(parent, name);
        p->setEditable(false);  // a drop-down list: the text is always one of its items
        return p;
    };

    // General: the formula's own fields, in six rows.
    QWidget* general = page("General");
    auto* g = new QGridLayout(general);
    txtfrm_Name = named<QLineEdit>(general, "txtfrm_Name");
    cbofrm_Type = list(general, "cbofrm_Type");
    cbofrm_JarSize = list(general, "cbofrm_JarSize");
    txtfrm_Strength = named<QLineEdit>(general, "txtfrm_Strength");
    txtfrm_Quantity = named<QLineEdit>(general, "txtfrm_Quantity");
    txtfrm_Quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtfrm_Units = named<QLineEdit>(general, "txtfrm_Units");
    txtFrm_NDC = named<QLineEdit>(general, "txtFrm_NDC");
    txtfrm_Cost = named<MoneyBox>(general, "txtfrm_Cost");
    txtfrm_AWP = named<MoneyBox>(general, "txtfrm_AWP");
    // The totals of the ingredient lines: shown, never typed.
    txtfrm_Cost->setReadOnly(true);
    txtfrm_AWP->setReadOnly(true);
    txtfrm_Desc = named<QLineEdit>(general, "txtfrm_Desc");
    txtfrm_Instructions = named<QPlainTextEdit>(general, "txtfrm_Instructions");
    txtfrm_Instructions->setTabChangesFocus(true);
    // Room for a few lines: the notes are short (255 characters at most).
    txtfrm_Instructions->setMaximumHeight(txtfrm_Instructions->fontMetrics().lineSpacing() * 6 + 12);

    g->addWidget(label(general, "lblfrm_Name", "Formula Name", txtfrm_Name), 0, 0);
    g->addWidget(txtfrm_Name, 0, 1, 1, 5);
    g->addWidget(label(general, "lblfrm_Type", "Formula Type", cbofrm_Type), 1, 0);
    g->addWidget(cbofrm_Type, 1, 1);
    g->addWidget(label(general, "lblfrm_JarSize", "Jar Size", cbofrm_JarSize), 1, 2);
    g->addWidget(cbofrm_JarSize, 1, 3);
    g->addWidget(label(general, "lblfrm_Strength", "Strength", txtfrm_Strength), 2, 0);
    g->addWidget(txtfrm_Strength, 2, 1);
    g->addWidget(label(general, "lblfrm_Quantity", "Quantity", txtfrm_Quantity), 2, 2);
    g->addWidget(txtfrm_Quantity, 2, 3);
    g->addWidget(label(general, "lblfrm_Units", "Units", txtfrm_Units), 2, 4);
    g->addWidget(txtfrm_Units, 2, 5);
    g->addWidget(label(general, "lblFrm_NDC", "Formula NDC", txtFrm_NDC), 3, 0);
    g->addWidget(txtFrm_NDC, 3, 1);
    g->addWidget(label(general, "lblfrm_Cost", "Cost", txtfrm_Cost), 3, 2);
    g->addWidget(txtfrm_Cost, 3, 3);
    g->addWidget(label(general, "lblfrm_AWP", "AWP", txtfrm_AWP), 3, 4);
    g->addWidget(txtfrm_AWP, 3, 5);
    g->addWidget(label(general, "lblfrm_Desc", "Description", txtfrm_Desc), 4, 0);
    g->addWidget(txtfrm_Desc, 4, 1, 1, 5);
    g->addWidget(label(general, "lblfrm_Instructions", "Mix Notes", txtfrm_Instructions), 5, 0, Qt::AlignTop);
    g->addWidget(txtfrm_Instructions, 5, 1, 1, 5);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 2);
    g->setRowStretch(6, 1);

    // Ingredients: the lines, and the buttons that add and remove one.
    QWidget* ingredients = page("Ingredients");
    auto* i = new QVBoxLayout(ingredients);
    grdIngredients = named<RecordGrid>(ingredients, "grdIngredients");
    tellRefusedNumbers(*grdIngredients);
    grdIngredients->gridModel()->onEdit = [this](qint64 key, const QString& column, const QVariant& value) {
        return editIngredient(key, column, value);
    };
    i->addWidget(grdIngredients);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdAdd = named<QPushButton>(ingredients, "cmdAdd");
    cmdRemove = named<QPushButton>(ingredients, "cmdRemove");
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdRemove);
    i->addLayout(buttons);

    // Mix Options: the custom mixing program.
    QWidget* options = page("Mix Options");
    auto* o = new QVBoxLayout(options);
    o->setContentsMargins(0, 0, 0, 0);
    mixEditor = new CustomMixEditor(
        ctx, [this] { return formLocked(); }, options);
    mixEditor->setObjectName(QStringLiteral("mixEditor"));
    o->addWidget(mixEditor);

    // Locked while browsing: the fields, the two lists, the ingredient
    // lines with their buttons, and the up-downs and buttons of the mix
    // program (its step list asks formLocked before a drag).
    m_lockList.readOnly({txtfrm_Name, txtfrm_Strength, txtfrm_Quantity, txtfrm_Units, txtFrm_NDC, txtfrm_Cost,
                         txtfrm_AWP, txtfrm_Desc, txtfrm_Instructions});
    m_lockList.locked({cbofrm_Type, cbofrm_JarSize});
    m_lockList.noUpdate({grdIngredients});
    m_lockList.disabled({cmdAdd, cmdRemove, mixEditor->updPreGrind, mixEditor->updFreeSpin, mixEditor->cmdAddMix,
                         mixEditor->updCustRPM, mixEditor->updCustSpeed, mixEditor->updCustTime,
                         mixEditor->updCustCycles, mixEditor->cmdDelete});

    connect(cbofrm_Type, &QComboBox::activated, this, [this] { cbofrm_Type_Click(); });
    connect(cbofrm_JarSize, &QComboBox::activated, this, [this] { cbofrm_JarSize_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
}

frmFormula::~frmFormula() = default;

QWidget* frmFormula::page(const char* name)
{
    auto* w = new QWidget(tabFormula);
    tabFormula->addTab(w, QLatin1String(name));
    return w;
}

QLabel* frmFormula::label(QWidget* parent, const char* name, const char* text, QWidget* buddy)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    m_captions.push_back({l, text});
    return l;
}

// Translates the view, then fills the two lists (the load step's order).
void frmFormula::translateForm()
{
    try {
        setWindowTitle(T(QStringLiteral("Formula")));
        const char* const pages[] = {"General", "Ingredients", "Mix Options"};
        for (int p = 0; p < 3; ++p)
            tabFormula->setTabText(p, T(QLatin1String(pages[p])));
        for (const auto& [widget, text] : m_captions)
            widget->setText(T(QLatin1String(text)));
        cmdAdd->setText(T(QStringLiteral("Add")));
        cmdAdd->setToolTip(T(QStringLiteral("Add Ingredient")));
        cmdRemove->setText(T(QStringLiteral("Remove")));
        cmdRemove->setToolTip(T(QStringLiteral("Remove Ingredient")));
        mixEditor->translate();
        grdIngredients->gridModel()->setColumns(
            formulaIngredientColumns().columns([this](const QString& english) { return T(english); }));

        cbofrm_Type->clear();
        for (const QString& type : m_ctx.gFormulaTypes)
            cbofrm_Type->addItem(type);
        cbofrm_Type->setCurrentIndex(-1);
        cbofrm_Type->setPlaceholderText(QStringLiteral("Select Type"));
        cbofrm_JarSize->clear();
        for (int code = 1; code < m_ctx.gJarSizes.size(); ++code)
            cbofrm_JarSize->addItem(m_ctx.gJarSizes[code], code);
        cbofrm_JarSize->setCurrentIndex(-1);
        cbofrm_JarSize->setPlaceholderText(QStringLiteral("Select Jar Size"));
        tabFormula->setTabEnabled(PageMixOptions, false);
    } catch (const std::exception& e) {
        report("translateForm", e);
    }
}

std::vector<qint64> frmFormula::readKeys()
{
    return formulaKeys(m_ctx);
}

bool frmFormula::openRecord(qint64 key, QString& why)
{
    if (key == 0) {
        m_formula = std::make_shared<clsFormula>(m_ctx);
        return true;
    }
    const RecordRead<clsFormula> read = clsFormula(m_ctx).openFormula(key);
    if (read.isFailed()) {
        why = read.why();
        return false;
    }
    m_formula = read.value();
    return true;
}

qint64 frmFormula::recordKey() const
{
    return m_formula->FormulaID;
}

QString frmFormula::formName() const
{
    return m_formula->frm_Name;
}

QWidget* frmFormula::firstNameBox() const
{
    return txtfrm_Name;
}

void frmFormula::searchFormula(const QString& text)
{
    try {
        QString s = text;
        const RecordRead<clsFormula> found = clsFormula(m_ctx).openFormula(0, s);
        if (found.isFailed())
            tellSearchFailed(found.why());
        else
            m_formula = found.value();
    } catch (const std::exception& e) {
        report("searchFormula", e);
    }
    refreshForm();
}

// --- Showing and clearing ---

void frmFormula::showRecord()
{
    const clsFormula& f = *m_formula;
    if (txtfrm_Instructions->toPlainText() != f.frm_Instructions)
        txtfrm_Instructions->setPlainText(f.frm_Instructions);
    txtfrm_Name->setText(f.frm_Name);
    txtFrm_NDC->setText(f.frm_NDC);
    txtfrm_Desc->setText(f.frm_Desc);
    txtfrm_Quantity->setText(QString::number(f.frm_Quantity));
    txtfrm_Strength->setText(f.frm_Strength);
    txtfrm_Units->setText(f.frm_Units);
    // No formula at all (an empty table, a search that found nothing): the
    // lists show their prompts.
    const bool none = f.FormulaID == 0;
    selectJarSize(none ? -1 : f.frm_JarSize - 1);
    selectType(none ? -1 : f.frm_FormType);
    mixEditor->showProgram(f.frm_Mix.get());
    keepShown();
}

void frmFormula::keepShown()
{
    *m_shown = *m_formula;
    int quantity = 0;
    if (readWholeNumber(txtfrm_Quantity->text(), 0, 32767, &quantity) != NumberProblem::None)
        quantity = m_formula->frm_Quantity;
    copyControls(*m_shown, qint16(quantity), nullptr);
    // A formula stored without a mixing program gets the one the editor
    // shows (its settings, no steps) at its next save: it cannot be made
    // without one.
    const bool hasProgram = m_formula->frm_Mix && m_formula->frm_Mix->child("CustomMix");
    m_shown->frm_Mix = hasProgram ? mixEditor->makeCustomXML() : m_formula->frm_Mix;
}

void frmFormula::copyControls(clsFormula& into, qint16 quantity, const XmlDocPtr& mix) const
{
    into.frm_Instructions = txtfrm_Instructions->toPlainText();
    into.frm_Name = txtfrm_Name->text();
    into.frm_NDC = txtFrm_NDC->text();
    into.frm_Desc = txtfrm_Desc->text();
    into.frm_Quantity = quantity;
    into.frm_Strength = txtfrm_Strength->text();
    into.frm_Units = txtfrm_Units->text();
    into.frm_JarSize = qint16(selectedJarCode());
    into.frm_FormType = qint16(cbofrm_Type->currentIndex());
    if (mix)
        into.frm_Mix = mix;
}

void frmFormula::refreshChrome()
{
    tabFormula->setEnabled(true);
    showTotals();
    formulaIngredientColumns().bind(*grdIngredients, m_formula->Chemical());
    cbofrm_JarSize_Click();
}

void frmFormula::showTotals()
{
    const QString symbol = currency();
    grdIngredients->gridModel()->setCurrency(symbol);
    txtfrm_Cost->setMoney(m_formula->frm_Cost, symbol);
    txtfrm_AWP->setMoney(m_formula->frm_AWP, symbol);
}

void frmFormula::clearForm()
{
    txtfrm_Instructions->clear();
    txtfrm_Name->clear();
    txtFrm_NDC->clear();
    txtfrm_Desc->clear();
    txtfrm_Strength->clear();
    txtfrm_Quantity->setText(QStringLiteral("0"));
    const QString symbol = currency();
    txtfrm_Cost->setMoney(Money(), symbol);
    txtfrm_AWP->setMoney(Money(), symbol);
    txtfrm_Units->setText(T(QStringLiteral("MLS")));
    cbofrm_Type->setCurrentIndex(-1);
    cbofrm_Type->setPlaceholderText(T(QStringLiteral("Select Type")));
    cbofrm_JarSize->setCurrentIndex(-1);
    cbofrm_JarSize->setPlaceholderText(T(QStringLiteral("Select Jar Size")));
    mixEditor->clearList();
}

// --- The type and the jar size ---

// A stored type is shown as it is: what choosing it would say is said when
// the user chooses it, not each time a formula is shown.
void frmFormula::selectType(int position)
{
    cbofrm_Type->setCurrentIndex(position >= 0 && position < cbofrm_Type->count() ? position : -1);
    enableMixOptions();
}

void frmFormula::selectJarSize(int position)
{
    cbofrm_JarSize->setCurrentIndex(position >= 0 && position < cbofrm_JarSize->count() ? position : -1);
    cbofrm_JarSize_Click();
}

// The user's choice of a type.
void frmFormula::cbofrm_Type_Click()
{
    try {
        if (cbofrm_Type->currentIndex() == kCombinationType) {
            m_ctx.message(T(QStringLiteral("Combination Mix is unsupported at this time")), MsgButtons::OK,
                          MsgIcon::None, m_ctx.title);
            cbofrm_Type->setCurrentIndex(-1);
            cbofrm_Type->setPlaceholderText(T(QStringLiteral("Select Type")));
            return;
        }
        enableMixOptions();
    } catch (const std::exception& e) {
        report("cbofrm_Type_Click", e);
    }
}

void frmFormula::enableMixOptions()
{
    // Only a Manual formula mixes by its own steps; the steps of any other
    // type stay in the formula.
    tabFormula->setTabEnabled(PageMixOptions, cbofrm_Type->currentIndex() == kManualType);
}

int frmFormula::selectedJarCode() const
{
    return cbofrm_JarSize->currentIndex() >= 0 ? cbofrm_JarSize->currentData().toInt() : 0;
}

// The jar chosen caps the mix speed at once; it reaches the formula only when
// the formula is saved.
void frmFormula::cbofrm_JarSize_Click()
{
    try {
        const bool overspeed = m_ctx.gOptions && m_ctx.gOptions->OverrideSpeed() != 0;
        if (const std::optional<int> cap = mixSpeedCap(overspeed, selectedJarCode()))
            mixEditor->setSpeedCap(*cap);
    } catch (const std::exception& e) {
        report("cbofrm_JarSize_Click", e);
    }
}

QString frmFormula::stepsTooFast(const pugi::xml_node& customMix) const
{
    const bool overspeed = m_ctx.gOptions && m_ctx.gOptions->OverrideSpeed() != 0;
    const std::optional<int> cap = mixSpeedCap(overspeed, selectedJarCode());
    const QList<int> over = cap ? stepsOverSpeedCap(customMix, *cap) : QList<int>();
    if (over.isEmpty())
        return {};
    QStringList steps;
    for (int step : over)
        steps << QString::number(step);
    return T(QStringLiteral("These steps mix faster than the jar size allows:")) + QLatin1Char(' ')
           + steps.join(QStringLiteral(", "));
}

// --- Saving ---

bool frmFormula::saveForm()
{
    try {
        auto refuse = [this](const QString& text) {
            m_ctx.message(T(text), MsgButtons::OK, MsgIcon::None, m_ctx.title);
            return false;
        };
        // A name of blanks only would be stored as no name at all.
        if (txtfrm_Name->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Formula Name is required"));
        // Nothing typed, or the 0 of a new formula, is no quantity; anything
        // else that is not one names the range.
        int quantity = 0;
        const NumberProblem problem = readWholeNumber(txtfrm_Quantity->text(), 0, 32767, &quantity);
        if (problem == NumberProblem::Empty || (problem == NumberProblem::None && quantity == 0))
            return refuse(QStringLiteral("Quantity is required"));
        if (problem != NumberProblem::None)
            return refuse(QStringLiteral("The quantity must be a whole number from 1 to 32767."));
        if (cbofrm_Type->currentIndex() < 0)
            return refuse(QStringLiteral("Formula Type is required"));
        if (selectedJarCode() <= 0)
            return refuse(QStringLiteral("Jar Size is required"));
        const XmlDocPtr mix = mixEditor->makeCustomXML();
        if (!mix)
            return false;  // reported by the editor
        const QString tooFast = stepsTooFast(mix->child("CustomMix"));
        if (!tooFast.isEmpty()) {
            m_ctx.message(tooFast, MsgButtons::OK, MsgIcon::Warning, m_ctx.title);
            return false;
        }

        grdIngredients->commitPending();
        auto edited = std::make_shared<clsFormula>(*m_formula);
        copyControls(*edited, qint16(quantity), mix);
        // Only what the user changed since the formula was shown is written
        // (a new formula is written whole); the totals are the lines' (the
        // record store computes them).
        QString why;
        auto saved = clsFormula(m_ctx).saveFormula(edited, &why, m_newRecord ? nullptr : m_shown.get());
        if (!saved) {
            tellNotSaved("The formula could not be saved.", why);
            return false;
        }
        // The fields hold what is stored now; the formula is read again, with
        // what another program stored in the fields the user left alone.
        *m_shown = *edited;
        // A formula that cannot be read again (reported), or is gone since,
        // stays as saved.
        const RecordRead<clsFormula> stored = clsFormula(m_ctx).openFormula(saved->FormulaID);
        m_formula = stored.isFound() && stored.value()->FormulaID == saved->FormulaID ? stored.value() : saved;
        refreshForm();
        return true;
    } catch (const std::exception& e) {
        report("saveForm", e);
        return false;
    }
}

// --- Records ---

bool frmFormula::addRecord(QString& why)
{
    auto f = clsFormula(m_ctx).addFormula(&why);
    if (!f)
        return false;
    m_formula = f;
    return true;
}

void frmFormula::dropNewRecord()
{
    clsFormula(m_ctx).deleteFormula(*m_formula, true);
}

bool frmFormula::deleteRecord()
{
    return clsFormula(m_ctx).deleteFormula(*m_formula, false);
}

void frmFormula::copyFormula()
{
    try {
        std::shared_ptr<clsFormula> copy = clsFormula(m_ctx).copyFormula(*m_formula);
        if (!copy)
            return;  // reported by the record store
        m_formula = copy;
        getData();
        positionOn(copy->FormulaID);  // Next and Previous go on from the copy
        showRecord();
        unlockForm();
        refreshForm();
    } catch (const std::exception& e) {
        report("copyFormula", e);
    }
}

// --- Ingredient lines ---

void frmFormula::unlockControls()
{
    RecordView::unlockControls();
    txtfrm_Cost->setReadOnly(true);
    txtfrm_AWP->setReadOnly(true);
}

void frmFormula::cmdAdd_Click()
{
    try {
        QString search = m_ctx.dialogs->inputBox(m_ctx, T(QStringLiteral("Enter all or part of chemical name")),
                                                 QStringLiteral("Search Chemical"), QString());
        // Cancelled, or no chemical or quantity taken: nothing changes.  The
        // formula is held while its pick list and quantity boxes are open.
        const std::shared_ptr<clsFormula> formula = m_formula;
        if (search.isEmpty())
            return;
        const ReadResult added = formula->addChemical(search);
        // Not added (the database held by another program): told, and the
        // formula and its lines stay as shown, for the same Add to be tried
        // again.
        if (added.isFailed())
            tellFailed("The record could not be added.", added.why());
        if (!added.isFound())
            return;
        saveForm();
        refreshForm();
    } catch (const std::exception& e) {
        report("cmdAdd_Click", e);
    }
}

void frmFormula::cmdRemove_Click()
{
    try {
        const qint64 line = grdIngredients->selectedKey();
        if (line == 0) {
            m_ctx.message(T(QStringLiteral("Please select the ingredient to remove.")), MsgButtons::OK,
                          MsgIcon::Information, m_ctx.title);
            return;
        }
        // No changes nothing: what was typed stays unsaved, so Cancel can
        // still undo it.
        if (m_ctx.ask(T(QStringLiteral("Are you sure?")), MsgButtons::YesNo, MsgIcon::Warning,
                      QStringLiteral("Delete Chemical"), MsgResult::Yes)
            != MsgResult::Yes)
            return;
        m_formula->deleteChemical(line);
        saveForm();
        refreshForm();
    } catch (const std::exception& e) {
        report("cmdRemove_Click", e);
    }
}

bool frmFormula::editIngredient(qint64 FormChemID, const QString& column, const QVariant& value)
{
    try {
        for (const IngredientLine& line : m_formula->Chemical()) {
            if (line.FormChemID != FormChemID)
                continue;
            // Only the typed column is written: the line's other cells stay as
            // stored, also where they hold no value.
            std::optional<double> qty;
            std::optional<bool> qs;
            std::optional<bool> active;
            if (column == QLatin1String("fch_Qty"))
                qty = value.toDouble();
            else if (column == QLatin1String("fch_QS"))
                qs = value.toBool();
            else if (column == QLatin1String("fch_Active"))
                active = value.toBool();
            else
                return false;
            const bool written = m_formula->updateIngredient(FormChemID, qty, qs, active);
            showTotals();
            return written;
        }
        return false;
    } catch (const std::exception& e) {
        report("editIngredient", e);
        return false;
    }
}

// --- Own commands ---

bool frmFormula::ownCommand(const QString& strKey, bool& endNow)
{
    if (strKey == QLatin1String("cmdCopy")) {
        copyFormula();
        return true;
    }
    if (strKey == QLatin1String("cmdMake")) {
        makeFormula();
        // The Current Formula view listens now and has set the toolbar.
        endNow = true;
        return true;
    }
    bool bExport = false;
    if (const reports::ReportCommand* print =
            reports::findReportCommand(QStringLiteral("frmFormula"), strKey, &bExport)) {
        if (print->id != reports::PrintProcedure::FormulaWorksheet)
            return false;
        printFormula(bExport);
        return true;
    }
    return false;
}

void frmFormula::makeFormula()
{
    try {
        FormulaMaker* current = m_host.formulaMaker();
        if (!current)
            throw NumberedError(91, QStringLiteral("There is no Current Formula view"));
        refreshForm();
        current->makeFormula(m_formula);
    } catch (const std::exception& e) {
        report("makeFormula", e);
    }
}

void frmFormula::printFormula(bool bExport)
{
    try {
        // The worksheet is made from the formula as stored, never from what
        // is being typed.
        const RecordRead<clsFormula> stored = clsFormula(m_ctx).openFormula(m_formula->FormulaID);
        if (stored.isFailed()) {
            reports::tellReportFailed(m_ctx, stored.why());  // reported by the record store
            return;
        }
        if (stored.isFound()) {
            const std::shared_ptr<clsFormula>& copy = stored.value();
            const MakeOrder answer = askMakeQuantity(m_ctx, m_host.makeDialogs(), copy, true);
            if (answer.formula
                && printWorksheet(m_ctx, m_host.reportServices(),
                                  reports::reportCommand(reports::PrintProcedure::FormulaWorksheet), bExport,
                                  answer.formula)
                       == reports::PrintOutcome::Failed)
                return;
        }
        refreshForm();
    } catch (const std::exception& e) {
        report("printFormula", e);
    }
}

}  // namespace vlm::app

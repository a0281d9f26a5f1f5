// The General tab: the formula handed over by the program, the formula type
// and jar size combos, the name lists and the panel's translation.
#include "ctl_velmoran_p.h"

#include "panel_numbers.h"
#include "step_editor.h"
#include "xml_file.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <stdexcept>
#include <string>

namespace vlm::ctl {

namespace {

// Position in this table is the formula type that cboFormType_Click stores in frm_FormType, so
// "Manual" sits at 9, the same value as kManualPosition and kManualType.
const char* const kFormulaTypeNames[] = {"Combination Mix", "Emulsion +", "Emulsion", "Normal", "Suspension < 2%",
                                         "Suspension > 2%", "Gel",        "Paste",    "Powder", "Manual"};
// Nine sizes for jar sizes 1 to 9: translateForm copies them into g_JarSizes[1..9], and combo item
// p carries data p + 1, so jar size 1 shows "15 ml".
const char* const kJarSizeNames[] = {"15 ml",  "20 ml",  "30 ml",  "50 ml",  "100 ml",
                                     "200 ml", "300 ml", "500 ml", "1000 ml"};
constexpr int kManualPosition = 9;

// The text of the first element `path` selects; throws when there is none.
QString elementText(const pugi::xml_document& doc, const char* path)
{
    // select_node evaluates the XPath and keeps only the first match; a missing element gives an
    // empty node rather than an exception, hence the check below.
    const pugi::xml_node node = doc.select_node(path).node();
    if (!node)
        throw std::invalid_argument(std::string("The Formula document has no ") + path);
    return QString::fromUtf8(node.text().get());
}

}  // namespace

// A type or jar size of 0 counts as nothing chosen; type 0 is also Combination Mix, which
// cboFormType_Click refuses.
bool ctlVelmoran::formulaChosen() const
{
    const std::shared_ptr<clsFormula>& f = m_core->state.g_Formula;
    return f && f->frm_FormType != 0 && f->frm_JarSize != 0;
}

// Only ever enables Clear; whether OK and the other keys apply is left to enableKeys, which asks
// the device model.
void ctlVelmoran::enableOKAndClearWhenChosen()
{
    if (formulaChosen() && panelOn())
        cmdClear->setEnabled(true);
    enableKeys();
}

void ctlVelmoran::setCustomTabEnabled(bool enabled)
{
    tabFormula->setTabEnabled(TabCustomMix, enabled);
}

// With the panel off or killed there is no mix to protect, so the program may load a formula.
bool ctlVelmoran::mixInProgress() const
{
    if (killed() || !panelOn())
        return false;
    // From the start of a mix until its end is acknowledged the mixer is off
    // its start-up screen.
    return Velmoran->CurrScreen() != sStartUp;
}

// Returns false without touching the panel while a mix is in progress; otherwise the old formula
// is cleared and the new one is made current before any element is read.
bool ctlVelmoran::setFormulabyXML(const QString& xmlFormula)
{
    Call call(*this);
    if (killed())
        return false;
    if (mixInProgress())
        return false;
    try {
        clearFormula();
        auto formula = std::make_shared<clsFormula>();
        m_core->state.g_Formula = formula;

        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = loadXmlText(doc, xmlFormula);
        if (!parsed)
            throw std::invalid_argument(std::string("The Formula document cannot be read: ") + parsed.description());
        // Every element is required: the first one missing or not a number throws, and the catch
        // below reports it and returns false.
        formula->FormulaID = wholeKey(elementText(doc, "//Formula/ID"), "ID");
        formula->frm_Name = elementText(doc, "//Formula/Name");
        formula->frm_Quantity = static_cast<std::int16_t>(wholeNumber(elementText(doc, "//Formula/QTY"), "QTY"));
        formula->frm_FormType = static_cast<std::int16_t>(wholeNumber(elementText(doc, "//Formula/Type"), "Type"));
        formula->frm_JarSize = static_cast<std::int16_t>(wholeNumber(elementText(doc, "//Formula/Size"), "Size"));
        formula->makeQuantity = static_cast<std::int16_t>(wholeNumber(elementText(doc, "//Formula/Make"), "Make"));
        // The CustomMix element is copied into a document of its own, so it is the root's child
        // that stepsOverSpeedCap looks for with child("CustomMix").
        const pugi::xml_node customMix = doc.select_node("//Formula/CustomMix").node();
        if (!customMix)
            throw std::invalid_argument("The Formula document has no //Formula/CustomMix");
        auto mix = std::make_shared<pugi::xml_document>();
        mix->append_copy(customMix);
        formula->frm_Mix = mix;

        // Choosing the type can show a message that pumps events, so the panel may be gone when
        // this returns; that still counts as loaded.
        refreshFormula();
        if (call.gone())
            return true;
        // The combo stays locked until clearFormula unlocks it.
        cboFormType->setLocked(true);
        if (panelOn())
            paint("setFormulabyXML", [](clsDisplay& d) { d.showPressOK(); });
        return true;
    } catch (const std::exception& e) {
        if (!call.gone())
            report("setFormulabyXML", e);
        return false;
    }
}

// The jar size is first recomputed from the quantity to make and the loaded size, and only then
// put into the combo.
void ctlVelmoran::refreshFormula()
{
    Call call(*this);
    try {
        ControlState& state = m_core->state;
        state.g_Formula->frm_JarSize =
            clsFormula::jarSizeFor(state.g_Formula->makeQuantity, state.g_Formula->frm_JarSize);
        selectFormType(state.g_Formula->frm_FormType);
        if (call.gone())
            return;
        // The combo position is the jar size less one: size 3 goes to position 2, "30 ml".
        selectJarPosition(state.g_Formula->frm_JarSize - 1);
        const std::shared_ptr<clsFormula> f = state.g_Formula;
        lblFormName->setText(f->frm_Name);
        lblOrigQTY->setText(QString::number(f->frm_Quantity));
        lblMakeQTY->setText(QString::number(f->makeQuantity));
        custom->populateMix(f->frm_Mix);
    } catch (const std::exception& e) {
        if (!call.gone())
            report("refreshFormula", e);
    }
}

// Positions outside the combo throw. The index is set with signals blocked, then the click handler
// is run once explicitly, so it runs exactly once even when the index did not change.
void ctlVelmoran::selectFormType(int position)
{
    if (position < 0 || position >= cboFormType->count())
        throw std::out_of_range("Invalid formula type " + std::to_string(position));
    {
        const QSignalBlocker quiet(cboFormType);
        cboFormType->setCurrentIndex(position);
    }
    cboFormType_Click();
}

void ctlVelmoran::selectJarPosition(int position)
{
    if (position < 0 || position >= cboJarSize->count())
        throw std::out_of_range("Invalid jar size " + std::to_string(position + 1));
    {
        const QSignalBlocker quiet(cboJarSize);
        cboJarSize->setCurrentIndex(position);
    }
    cboJarSize_Click();
}

// The combos are emptied with signals blocked so their handlers do not write index -1 into the
// fresh formula; the placeholders show instead.
void ctlVelmoran::clearFormula()
{
    try {
        m_core->state.g_Formula = std::make_shared<clsFormula>();
        for (QComboBox* combo : {static_cast<QComboBox*>(cboFormType), cboJarSize}) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(-1);
        }
        cboFormType->setPlaceholderText(T("Select Type"));
        cboJarSize->setPlaceholderText(T("Select Jar Size"));
        lblFormName->clear();
        lblOrigQTY->clear();
        lblMakeQTY->clear();
        custom->clearSteps();
        setCustomTabEnabled(false);
        cboFormType->setLocked(false);
        cmdClear->setEnabled(false);
        enableKeys();
    } catch (const std::exception& e) {
        report("clearFormula", e);
    }
}

// Runs from the combo's signal or from selectFormType. A message can pump events, so the panel may
// be gone after it.
void ctlVelmoran::cboFormType_Click()
{
    Call call(*this);
    try {
        const int position = cboFormType->currentIndex();
        m_core->state.g_Formula->frm_FormType = static_cast<std::int16_t>(position);
        if (position == kManualPosition) {
            setCustomTabEnabled(true);
        } else if (position == 0) {
            // Combination Mix is refused: the combo goes back to empty, while frm_FormType keeps
            // 0, which formulaChosen reads as no type.
            message(T("Combination Mix is unsupported at this time"), MsgIcon::None, m_core->state.appTitle);
            if (call.gone())
                return;
            const QSignalBlocker quiet(cboFormType);
            cboFormType->setCurrentIndex(-1);
            cboFormType->setPlaceholderText(T("Select Type"));
        } else {
            setCustomTabEnabled(false);
        }
        enableOKAndClearWhenChosen();
    } catch (const std::exception& e) {
        if (!call.gone())
            report("cboFormType_Click", e);
    }
}

void ctlVelmoran::cboJarSize_Click()
{
    const Call call(*this);
    try {
        const std::shared_ptr<clsFormula>& f = m_core->state.g_Formula;
        // The item data is the jar size 1 to 9. With no item selected the data is invalid and
        // toInt gives 0, so the size reads as not chosen.
        f->frm_JarSize = static_cast<std::int16_t>(cboJarSize->currentData().toInt());
        // When mixSpeedCap gives no cap for this jar and overspeed setting, the step editor keeps
        // the cap it had.
        if (const std::optional<int> cap = mixSpeedCap(m_Overspeed != 0, f->frm_JarSize))
            custom->setSpeedCap(*cap);
        enableOKAndClearWhenChosen();
    } catch (const std::exception& e) {
        report("cboJarSize_Click", e);
    }
}

// Returns an empty list when there is no formula, no cap or no CustomMix, and cmdExecute_Click
// then goes ahead with the start.
QList<int> ctlVelmoran::stepsOverSpeedCap() const
{
    const std::shared_ptr<clsFormula>& f = m_core->state.g_Formula;
    const std::optional<int> cap = f ? mixSpeedCap(m_Overspeed != 0, f->frm_JarSize) : std::nullopt;
    const pugi::xml_node customMix = f && f->frm_Mix ? f->frm_Mix->child("CustomMix") : pugi::xml_node();
    if (!cap || !customMix)
        return {};
    // Not a number: the program cannot be made and the start says so.
    return vlm::stepsOverSpeedCap(customMix, *cap);
}

void ctlVelmoran::translateForm()
{
    try {
        ControlState& state = m_core->state;
        // Both tables are rebuilt from the English names on each translation; g_JarSizes[0] holds
        // the Combination Mix text and is never put into the jar combo.
        for (int i = 0; i < 10; ++i)
            state.g_FormulaTypes[static_cast<std::size_t>(i)] = T(kFormulaTypeNames[i]);
        state.g_JarSizes[0] = T("Combination Mix");
        for (int i = 1; i < 10; ++i)
            state.g_JarSizes[static_cast<std::size_t>(i)] = QString::fromLatin1(kJarSizeNames[i - 1]);

        cmdClear->setText(T("Clear Formula"));
        cmdOK->setToolTip(T("OK"));
        cmdGetID->setText(T("Get last ID"));
        cmdGetID->setToolTip(T("Get last ID"));
        cmdPlus->setToolTip(T("Plus"));
        lblFormType->setText(T("Formula Type"));
        lblJarSize->setText(T("Jar Size"));
        tabFormula->setTabText(TabGeneral, T("General"));
        tabFormula->setTabText(TabCustomMix, T("Custom Mix"));
        lblName->setText(T("Name"));
        lblQTY->setText(T("Original Quantity"));
        lblMQTY->setText(T("Quantity to make"));
        custom->translate();

        // The Custom Mix tab opens only once Manual is chosen.
        setCustomTabEnabled(false);

        // The combos are refilled with signals blocked so that clearing and adding items runs no
        // click handler; each is left with no selection.
        const QSignalBlocker quietJar(cboJarSize);
        cboJarSize->clear();
        for (int p = 0; p < 9; ++p)
            cboJarSize->addItem(state.g_JarSizes[static_cast<std::size_t>(p + 1)], p + 1);
        cboJarSize->setCurrentIndex(-1);
        cboJarSize->setPlaceholderText(T("Select Jar Size"));

        const QSignalBlocker quietType(cboFormType);
        cboFormType->clear();
        for (int i = 0; i < 10; ++i)
            cboFormType->addItem(state.g_FormulaTypes[static_cast<std::size_t>(i)], i);
        cboFormType->setCurrentIndex(-1);
        cboFormType->setPlaceholderText(T("Select Type"));
    } catch (const std::exception& e) {
        report("translateForm", e);
    }
}

}  // namespace vlm::ctl

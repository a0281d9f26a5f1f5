/*
 * Builds the editor's controls inside the frame it is given, lays them out in three rows and wires
 * each up-down to the label that shows its value. The lift and mix speeds are shown scaled, and
 * the mix time through the editor's `timeText`, while cycles, PreGrind and FreeSpin are shown as
 * they stand. Adding a step, making the document and loading one all work on the label texts and
 * the `StepList`. Refusals are shown through a queued call to `tellRefused`. A drag records the
 * selected row in `m_DragItem` when it starts, and the drop moves that row and forgets it.
 */
#include "mix_step_editor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace vlm {

namespace {

// Every value beside an up-down is shown in one of these sunken, centred panels. The minimum width
// keeps room for the widest text the value takes, such as "00:00:00" for the time.
QLabel* valueLabel(const QString& text, int minimumWidth, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(minimumWidth);
    return label;
}

// A value label with its up-down, side by side.
QHBoxLayout* pair(QLabel* label, UpDown* upDown)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    row->addWidget(label);
    row->addWidget(upDown);
    return row;
}

}  // namespace

// The frame is reparented to the editor, so it is destroyed with it. `minimums` gives the lowest
// lift, mix speed and free spin; the other up-downs start from 0.
MixStepEditor::MixStepEditor(Minimums minimums, QWidget* frame, QWidget* parent) : QWidget(parent), fraCustom(frame)
{
    fraCustom->setParent(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addWidget(fraCustom);

    updCustRPM = new UpDown(minimums.lift, 120, 50, fraCustom);
    updCustSpeed = new UpDown(minimums.speed, 250, 100, fraCustom);
    updCustTime = new UpDown(0, 255, 0, fraCustom);
    updCustCycles = new UpDown(0, 255, 0, fraCustom);
    updPreGrind = new UpDown(0, 15, 0, fraCustom);
    updFreeSpin = new UpDown(minimums.freeSpin, 15, 1, fraCustom);
    // These texts stay until an up-down's value first changes, because no handler is connected yet
    // and none is run here.
    lblCustRPM = valueLabel(QStringLiteral("1200"), 44, fraCustom);
    lblCustSpeed = valueLabel(QStringLiteral("1200"), 44, fraCustom);
    lblCustTime = valueLabel(QStringLiteral("00:00:00"), 60, fraCustom);
    lblCustCycles = valueLabel(QStringLiteral("0"), 32, fraCustom);
    lblSetPreGrind = valueLabel(QStringLiteral("0"), 28, fraCustom);
    lblSetFreeSpin = valueLabel(QStringLiteral("1"), 28, fraCustom);
    lblPreGrind = new QLabel(QStringLiteral("Pre Grind"), fraCustom);
    lblPreGrind->setBuddy(updPreGrind);
    lblFreeSpin = new QLabel(QStringLiteral("Free Spin"), fraCustom);
    lblFreeSpin->setBuddy(updFreeSpin);
    cmdAddMix = new QToolButton(fraCustom);
    cmdAddMix->setText(QStringLiteral("+"));
    cmdAddMix->setToolTip(QStringLiteral("Add Mix"));
    cmdDelete = new QToolButton(fraCustom);
    cmdDelete->setText(QStringLiteral("\u2212"));
    cmdDelete->setToolTip(QStringLiteral("Delete Mix"));
    lstCustom = new StepList(fraCustom);
    lstCustom->setHeaderLabels(
        {QStringLiteral("Lift RPM"), QStringLiteral("Mix RPM"), QStringLiteral("Time"), QStringLiteral("Cycles")});
    lstCustom->header()->setSectionResizeMode(QHeaderView::Stretch);

    // Each control gets its member's name as its object name, so it can be found by that name
    // through Qt's object lookup.
    const struct {
        QWidget* widget;
        const char* name;
    } names[] = {{fraCustom, "fraCustom"},           {updCustRPM, "updCustRPM"},
                 {updCustSpeed, "updCustSpeed"},     {updCustTime, "updCustTime"},
                 {updCustCycles, "updCustCycles"},   {updPreGrind, "updPreGrind"},
                 {updFreeSpin, "updFreeSpin"},       {lblCustRPM, "lblCustRPM"},
                 {lblCustSpeed, "lblCustSpeed"},     {lblCustTime, "lblCustTime"},
                 {lblCustCycles, "lblCustCycles"},   {lblSetPreGrind, "lblSetPreGrind"},
                 {lblSetFreeSpin, "lblSetFreeSpin"}, {lblPreGrind, "lblPreGrind"},
                 {lblFreeSpin, "lblFreeSpin"},       {cmdAddMix, "cmdAddMix"},
                 {cmdDelete, "cmdDelete"},           {lstCustom, "lstCustom"}};
    for (const auto& n : names)
        n.widget->setObjectName(QString::fromLatin1(n.name));

    // There are three rows: PreGrind and FreeSpin on top, then Add, the four value pairs and
    // Delete, then the list. The list's stretch factor of 1 gives it all the spare height.
    auto* layout = new QVBoxLayout(fraCustom);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(lblPreGrind);
    top->addLayout(pair(lblSetPreGrind, updPreGrind));
    top->addSpacing(16);
    top->addWidget(lblFreeSpin);
    top->addLayout(pair(lblSetFreeSpin, updFreeSpin));
    top->addStretch();
    layout->addLayout(top);
    // The step row is kept so that `compactStepRow` can later add a stretch at its end.
    auto* step = m_stepRow = new QHBoxLayout;
    step->addWidget(cmdAddMix);
    step->addLayout(pair(lblCustRPM, updCustRPM));
    step->addLayout(pair(lblCustSpeed, updCustSpeed));
    step->addLayout(pair(lblCustTime, updCustTime));
    step->addLayout(pair(lblCustCycles, updCustCycles));
    step->addWidget(cmdDelete);
    layout->addLayout(step);
    layout->addWidget(lstCustom, 1);

    // These three labels are computed by their handlers (scaled or looked up), so they are not
    // simply connected to the number.
    connect(updCustRPM, &QSpinBox::valueChanged, this, [this] { updCustRPM_Change(); });
    connect(updCustSpeed, &QSpinBox::valueChanged, this, [this] { updCustSpeed_Change(); });
    connect(updCustTime, &QSpinBox::valueChanged, this, [this] { updCustTime_Change(); });
    // The buddies: these labels follow their up-downs, and show a number
    // typed also when it is the value already.
    for (auto [upDown, label] : {std::pair{updCustCycles, lblCustCycles}, std::pair{updPreGrind, lblSetPreGrind},
                                 std::pair{updFreeSpin, lblSetFreeSpin}}) {
        // The label is captured by copy under its own name, because a structured binding cannot be
        // captured directly before C++20.
        const auto show = [label = label](int value) { label->setText(QString::number(value)); };
        connect(upDown, &QSpinBox::valueChanged, label, show);
        connect(upDown, &UpDown::typedIn, label, show);
    }
    // A refused text is told once the up-down has finished with its event
    // (the edit may end as the focus moves): never inside it.
    const std::pair<UpDown*, const char*> refusals[] = {
        {updCustRPM, "The lift speed must be a whole number from %1 to %2 (steps of 24 RPM)."},
        {updCustSpeed, "The mix speed must be a whole number from %1 to %2 (steps of 12 RPM)."},
        {updCustTime, "The mix time must be a whole number from %1 to %2 (codes of the mix-time table)."},
        {updCustCycles, "The cycles must be a whole number from %1 to %2."},
        {updPreGrind, "Pre Grind must be a whole number from %1 to %2."},
        {updFreeSpin, "Free Spin must be a whole number from %1 to %2."}};
    // The pair is captured by value. The message is a string literal, so the pointer stays valid
    // whenever the queued call runs.
    for (const auto& [upDown, english] : refusals) {
        connect(
            upDown, &UpDown::refused, this,
            [this, upDown = upDown, english = english] { tellRefused(upDown, english); }, Qt::QueuedConnection);
    }
    connect(cmdAddMix, &QToolButton::clicked, this, [this] { cmdAddMix_Click(); });
    connect(cmdDelete, &QToolButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(lstCustom, &StepList::dragStarted, this, [this] { lstCustom_OLEStartDrag(); });
    connect(lstCustom, &StepList::dropped, this, [this](const QPoint& pos) { lstCustom_OLEDragDrop(pos); });
}

// Each call appends one more stretch to the step row.
void MixStepEditor::compactStepRow()
{
    m_stepRow->addStretch(1);
}

// The constructor sets English literals and no accessible names. This replaces the texts through
// `T` and adds the accessible names, so it must be run again whenever the catalogue changes.
void MixStepEditor::translate()
{
    lstCustom->setHeaderLabels({T("Lift RPM"), T("Mix RPM"), T("Time"), T("Cycles")});
    lstCustom->setAccessibleName(T("Mixing steps"));
    lblPreGrind->setText(T("Pre Grind"));
    lblFreeSpin->setText(T("Free Spin"));
    cmdAddMix->setToolTip(T("Add Mix"));
    cmdAddMix->setAccessibleName(T("Add Mix"));
    cmdDelete->setToolTip(T("Delete Mix"));
    cmdDelete->setAccessibleName(T("Delete Mix"));
    const std::pair<UpDown*, const char*> upDowns[] = {{updCustRPM, "Lift RPM"},
                                                       {updCustSpeed, "Mix RPM"},
                                                       {updCustTime, "Time"},
                                                       {updCustCycles, "Cycles"}};
    for (const auto& [upDown, text] : upDowns)
        upDown->setAccessibleName(T(text));
}

// For example, with the value at 200 and a new maximum of 150, the value becomes 150 and the label
// "1800".
void MixStepEditor::setSpeedCap(int maximum)
{
    updCustSpeed->setMaximum(maximum);
    // The up-down brings a higher value down and says so (valueChanged); the
    // label follows it either way.
    updCustSpeed_Change();
}

// The English template goes through `T` before %1 and %2 are filled, so a translation must keep
// both placeholders. For the cycles this gives "from 0 to 255".
void MixStepEditor::tellRefused(const UpDown* upDown, const char* english)
{
    // The range as it stands when told: the mix speed's follows the jar.
    tell(T(english).arg(upDown->minimum()).arg(upDown->maximum()), MsgIcon::Warning);
}

void MixStepEditor::updCustRPM_Change()
{
    // For example, a value of 50 shows "1200".
    lblCustRPM->setText(QString::number(updCustRPM->value() * 24));
}

void MixStepEditor::updCustSpeed_Change()
{
    // For example, a value of 100 shows "1200".
    lblCustSpeed->setText(QString::number(updCustSpeed->value() * 12));
}

void MixStepEditor::updCustTime_Change()
{
    // A code missing from the table may throw. The error is reported and the label keeps its
    // previous text. An empty text is handled by `cmdAddMix_Click`, which refuses it.
    try {
        lblCustTime->setText(timeText(updCustTime->value()));
    } catch (const std::exception& e) {
        report("updCustTime_Change", e);
    }
}

void MixStepEditor::cmdAddMix_Click()
{
    try {
        // A number still being typed is taken first, as leaving its up-down
        // would; after a refusal (told) no step is added.
        bool taken = true;
        // `endEdit()` comes first in the expression, so every up-down's edit is ended and each
        // refusal is told. Putting `taken &&` first would skip the rest after the first refusal.
        for (UpDown* upDown : {updCustRPM, updCustSpeed, updCustTime, updCustCycles})
            taken = upDown->endEdit() && taken;
        if (!taken)
            return;
        // A time without its text (no mix-time table) cannot reach the mixer.
        if (!isValidMixStep(updCustRPM->value(), updCustSpeed->value(), updCustTime->value(), updCustCycles->value())
            || lblCustTime->text().isEmpty()) {
            tell(T("Invalid mix parameters"), MsgIcon::Information);
            return;
        }
        // At `kMaxMixSteps` rows a click adds nothing and says nothing.
        if (lstCustom->topLevelItemCount() >= kMaxMixSteps)
            return;
        // The row is built from the four label texts, not from the up-down values.
        lstCustom->appendStep({lblCustRPM->text(), lblCustSpeed->text(), lblCustTime->text(), lblCustCycles->text()});
    } catch (const std::exception& e) {
        report("cmdAddMix_Click", e);
    }
}

void MixStepEditor::cmdDelete_Click()
{
    try {
        // An empty list is ignored. A filled list with nothing selected is reported as an error
        // through the exception.
        if (lstCustom->topLevelItemCount() == 0)
            return;
        const QList<QTreeWidgetItem*> selected = lstCustom->selectedItems();
        if (selected.isEmpty())
            throw std::logic_error("No step is selected");
        // Only the first selected row is removed. Deleting a tree item also takes it out of its
        // tree.
        delete selected.first();
    } catch (const std::exception& e) {
        report("cmdDelete_Click", e);
    }
}

void MixStepEditor::lstCustom_OLEStartDrag()
{
    if (!editable())
        return;
    const QList<QTreeWidgetItem*> selected = lstCustom->selectedItems();
    // The row is recorded as null when nothing is selected.
    m_DragItem = selected.isEmpty() ? nullptr : selected.first();
}

void MixStepEditor::lstCustom_OLEDragDrop(const QPoint& pos)
{
    try {
        if (!editable())
            return;
        // `m_DragItem` is cleared before the move, so a drop that throws still leaves no row
        // recorded for a later drop.
        QTreeWidgetItem* dragged = m_DragItem;
        m_DragItem = nullptr;
        lstCustom->moveRow(dragged, pos);
    } catch (const std::exception& e) {
        report("lstCustom_OLEDragDrop", e);
    }
}

std::shared_ptr<pugi::xml_document> MixStepEditor::makeCustomXML()
{
    try {
        // A number still being typed is taken (its label follows) or
        // refused (told; the label stays) before the labels are read.
        updPreGrind->endEdit();
        updFreeSpin->endEdit();
        return makeCustomMix({lblSetPreGrind->text(), lblSetFreeSpin->text()}, lstCustom->steps());
    } catch (const std::exception& e) {
        report("makeCustomXML", e);
        return nullptr;
    }
}

void MixStepEditor::populateMix(const pugi::xml_document* doc)
{
    try {
        // The list is emptied first, so rows of an earlier document never mix with the new ones,
        // even when `doc` is null.
        clearList();
        const MixSettings settings = doc ? readMixSettings(*doc) : MixSettings();
        lblSetFreeSpin->setText(settings.FreeSpin);
        lblSetPreGrind->setText(settings.PreGrind);
        if (!doc)
            return;
        QString error;
        // The steps are set before the error is checked, so the rows read before the faulty
        // element stay in the list while the error is reported.
        lstCustom->setSteps(readMixSteps(*doc, &error));
        if (!error.isEmpty())
            throw std::invalid_argument(error.toStdString());
    } catch (const std::exception& e) {
        report("populateMix", e);
    }
}

void MixStepEditor::clearList()
{
    // `clear()` deletes the rows, so a recorded drag row would point at a deleted item and must be
    // forgotten too.
    lstCustom->clear();
    m_DragItem = nullptr;
}

}  // namespace vlm

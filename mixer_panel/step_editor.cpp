#include "step_editor.h"

#include "cls_language.h"
#include "error_reporter.h"
#include "mix_program.h"
#include "prompter.h"

#include <QDrag>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace vlm::ctl {

std::optional<int> mixSpeedCap(bool overspeed, int jarCode)
{
    if (overspeed)
        return 250;
    switch (jarCode) {
    case 1: case 2: case 3: return 208;
    case 4: case 5: case 6: return 191;
    case 7: case 8: return 175;
    case 9: return 166;
    default: return std::nullopt;
    }
}

// --- UpDown ---

UpDown::UpDown(int minimum, int maximum, int value, QWidget* parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setValue(value);
    setSingleStep(1);
    setKeyboardTracking(false);
    // The value is shown by the label beside it.
    lineEdit()->setVisible(false);
    setFixedWidth(18);
}

// --- StepList ---

const char* const StepList::kRowFormat = "application/x-vlm-step-row";

StepList::StepList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setColumnCount(4);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void StepList::startDrag(Qt::DropActions /*supportedActions*/)
{
    emit dragStarted();
    // The drop moves the row itself (dropped); the drag only carries it.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kRowFormat), QByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const std::shared_ptr<const void> held = m_held;
    drag->exec(Qt::MoveAction);
}

void StepList::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kRowFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void StepList::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kRowFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void StepList::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(kRowFormat))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    emit dropped(event->position().toPoint());
}

// --- StepEditor ---

namespace {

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

} // namespace

StepEditor::StepEditor(std::shared_ptr<ControlState> state, QWidget* parent)
    : QWidget(parent), m_sharedState(std::move(state)), m_state(*m_sharedState)
{
    auto* fraCustom = new QFrame(this);
    fraCustom->setObjectName(QStringLiteral("fraCustom"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addWidget(fraCustom);

    updCustRPM = new UpDown(0, 120, 50, fraCustom);
    updCustSpeed = new UpDown(0, 250, 100, fraCustom);
    updCustTime = new UpDown(0, 255, 0, fraCustom);
    updCustCycles = new UpDown(0, 255, 0, fraCustom);
    updPreGrind = new UpDown(0, 15, 0, fraCustom);
    updFreeSpin = new UpDown(0, 15, 1, fraCustom);
    lblCustRPM = valueLabel(QStringLiteral("1200"), 44, fraCustom);
    lblCustSpeed = valueLabel(QStringLiteral("1200"), 44, fraCustom);
    lblCustTime = valueLabel(QStringLiteral("00:00:00"), 60, fraCustom);
    lblCustCycles = valueLabel(QStringLiteral("0"), 32, fraCustom);
    lblSetPreGrind = valueLabel(QStringLiteral("0"), 28, fraCustom);
    lblSetFreeSpin = valueLabel(QStringLiteral("1"), 28, fraCustom);
    lblPreGrind = new QLabel(QStringLiteral("Pre Grind"), fraCustom);
    lblFreeSpin = new QLabel(QStringLiteral("Free Spin"), fraCustom);
    cmdAddMix = new QToolButton(fraCustom);
    cmdAddMix->setText(QStringLiteral("+"));
    cmdAddMix->setToolTip(QStringLiteral("Add Mix"));
    cmdDelete = new QToolButton(fraCustom);
    cmdDelete->setText(QStringLiteral("\u2212"));
    cmdDelete->setToolTip(QStringLiteral("Delete Mix"));
    lstCustom = new StepList(fraCustom);
    lstCustom->holdWhileDragging(m_sharedState);
    lstCustom->setHeaderLabels({QStringLiteral("Lift RPM"), QStringLiteral("Mix RPM"), QStringLiteral("Time"),
                                QStringLiteral("Cycles")});
    lstCustom->header()->setSectionResizeMode(QHeaderView::Stretch);

    const struct {
        QWidget* widget;
        const char* name;
    } names[] = {{updCustRPM, "updCustRPM"},       {updCustSpeed, "updCustSpeed"},   {updCustTime, "updCustTime"},
                 {updCustCycles, "updCustCycles"}, {updPreGrind, "updPreGrind"},     {updFreeSpin, "updFreeSpin"},
                 {lblCustRPM, "lblCustRPM"},       {lblCustSpeed, "lblCustSpeed"},   {lblCustTime, "lblCustTime"},
                 {lblCustCycles, "lblCustCycles"}, {lblSetPreGrind, "lblSetPreGrind"}, {lblSetFreeSpin, "lblSetFreeSpin"},
                 {lblPreGrind, "lblPreGrind"},     {lblFreeSpin, "lblFreeSpin"},     {cmdAddMix, "cmdAddMix"},
                 {cmdDelete, "cmdDelete"},         {lstCustom, "lstCustom"}};
    for (const auto& n : names)
        n.widget->setObjectName(QString::fromLatin1(n.name));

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
    auto* step = new QHBoxLayout;
    step->addWidget(cmdAddMix);
    step->addLayout(pair(lblCustRPM, updCustRPM));
    step->addLayout(pair(lblCustSpeed, updCustSpeed));
    step->addLayout(pair(lblCustTime, updCustTime));
    step->addLayout(pair(lblCustCycles, updCustCycles));
    step->addWidget(cmdDelete);
    layout->addLayout(step);
    layout->addWidget(lstCustom, 1);

    connect(updCustRPM, &QSpinBox::valueChanged, this, [this] { updCustRPM_Change(); });
    connect(updCustSpeed, &QSpinBox::valueChanged, this, [this] { updCustSpeed_Change(); });
    connect(updCustTime, &QSpinBox::valueChanged, this, [this] { updCustTime_Change(); });
    // The buddies: these labels follow their up-downs.
    for (auto [upDown, label] : {std::pair{updCustCycles, lblCustCycles}, std::pair{updPreGrind, lblSetPreGrind},
                                 std::pair{updFreeSpin, lblSetFreeSpin}}) {
        connect(upDown, &QSpinBox::valueChanged, label, [label = label](int value) {
            label->setText(QString::number(value));
        });
    }
    connect(cmdAddMix, &QToolButton::clicked, this, [this] { cmdAddMix_Click(); });
    connect(cmdDelete, &QToolButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(lstCustom, &StepList::dragStarted, this, [this] { lstCustom_OLEStartDrag(); });
    connect(lstCustom, &StepList::dropped, this, [this](const QPoint& pos) { lstCustom_OLEDragDrop(pos); });
}

QString StepEditor::T(const char* english) const
{
    const QString text = QString::fromUtf8(english);
    return m_state.g_Lang ? m_state.g_Lang->translateText(text) : clsLanguage::trimSpaces(text);
}

void StepEditor::report(const char* procedure, const std::exception& e) const
{
    if (m_state.g_Err)
        m_state.g_Err->report(QStringLiteral("ctlVelmoran:") + QLatin1String(procedure), e);
}

void StepEditor::translate()
{
    lstCustom->setHeaderLabels({T("Lift RPM"), T("Mix RPM"), T("Time"), T("Cycles")});
    lblPreGrind->setText(T("Pre Grind"));
    lblFreeSpin->setText(T("Free Spin"));
    cmdAddMix->setToolTip(T("Add Mix"));
    cmdDelete->setToolTip(T("Delete Mix"));
}

void StepEditor::setSpeedCap(int maximum)
{
    updCustSpeed->setMaximum(maximum);
    // The up-down brings a higher value down and says so (valueChanged); the
    // label follows it either way.
    updCustSpeed_Change();
}

void StepEditor::updCustRPM_Change()
{
    lblCustRPM->setText(QString::number(updCustRPM->value() * 24));
}

void StepEditor::updCustSpeed_Change()
{
    lblCustSpeed->setText(QString::number(updCustSpeed->value() * 12));
}

void StepEditor::updCustTime_Change()
{
    try {
        const int code = updCustTime->value();
        if (code < 0 || code >= static_cast<int>(m_state.g_TimeIndexs.size()))
            throw std::out_of_range("Subscript out of range");
        lblCustTime->setText(m_state.g_TimeIndexs[static_cast<std::size_t>(code)]);
    } catch (const std::exception& e) {
        report("updCustTime_Change", e);
    }
}

void StepEditor::appendRow(const QStringList& texts)
{
    lstCustom->addTopLevelItem(new QTreeWidgetItem(texts));
}

void StepEditor::cmdAddMix_Click()
{
    try {
        const int lift = updCustRPM->value();
        const int speed = updCustSpeed->value();
        const int time = updCustTime->value();
        const int cycles = updCustCycles->value();
        const bool invalid = (time == 0 && cycles == 0) || (time > 0 && cycles > 0) || speed == 0 || lift == 0;
        if (invalid) {
            const std::shared_ptr<ControlState> held = m_sharedState;  // while the box is open
            if (m_state.prompter)
                m_state.prompter->message(T("Invalid mix parameters"), MsgButtons::OK, MsgIcon::Information,
                                          m_state.appTitle);
            return;
        }
        if (lstCustom->topLevelItemCount() >= kMaxProgramSteps)
            return;
        appendRow({lblCustRPM->text(), lblCustSpeed->text(), lblCustTime->text(), lblCustCycles->text()});
    } catch (const std::exception& e) {
        report("cmdAddMix_Click", e);
    }
}

void StepEditor::cmdDelete_Click()
{
    try {
        if (lstCustom->topLevelItemCount() == 0)
            return;
        const QList<QTreeWidgetItem*> selected = lstCustom->selectedItems();
        if (selected.isEmpty())
            throw std::logic_error("No step is selected");
        delete selected.first();
    } catch (const std::exception& e) {
        report("cmdDelete_Click", e);
    }
}

void StepEditor::lstCustom_OLEStartDrag()
{
    const QList<QTreeWidgetItem*> selected = lstCustom->selectedItems();
    m_DragItem = selected.isEmpty() ? nullptr : selected.first();
}

void StepEditor::lstCustom_OLEDragDrop(const QPoint& pos)
{
    try {
        QTreeWidgetItem* dragged = m_DragItem;
        m_DragItem = nullptr;
        if (!dragged || lstCustom->indexOfTopLevelItem(dragged) < 0)
            throw std::logic_error("No step is being dragged");
        QTreeWidgetItem* target = lstCustom->itemAt(pos);
        if (target == dragged)
            return;
        QStringList texts;
        for (int column = 0; column < 4; ++column)
            texts << dragged->text(column);
        auto* moved = new QTreeWidgetItem(texts);
        if (target)
            lstCustom->insertTopLevelItem(lstCustom->indexOfTopLevelItem(target), moved);
        else
            lstCustom->addTopLevelItem(moved);
        lstCustom->setCurrentItem(moved);
        delete dragged;
    } catch (const std::exception& e) {
        report("lstCustom_OLEDragDrop", e);
    }
}

XmlDoc StepEditor::makeCustomXML()
{
    try {
        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node mix = doc->append_child("CustomMix");
        mix.append_attribute("PreGrind").set_value(lblSetPreGrind->text().toUtf8().constData());
        mix.append_attribute("FreeSpin").set_value(lblSetFreeSpin->text().toUtf8().constData());
        for (int i = 0; i < lstCustom->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = lstCustom->topLevelItem(i);
            pugi::xml_node step = mix.append_child("Mix");
            const char* names[] = {"LiftRPM", "MixRPM", "MixTime", "Cycles"};
            for (int column = 0; column < 4; ++column)
                step.append_attribute(names[column]).set_value(row->text(column).toUtf8().constData());
        }
        return doc;
    } catch (const std::exception& e) {
        report("makeCustomXML", e);
        return nullptr;
    }
}

void StepEditor::populateMix(const XmlDoc& doc)
{
    try {
        lstCustom->clear();
        const pugi::xml_node mix = doc ? doc->child("CustomMix") : pugi::xml_node();
        auto text = [](const pugi::xml_node& node, const char* name) {
            const pugi::xml_attribute a = node.attribute(name);
            if (!a)
                throw std::invalid_argument(std::string("The ") + node.name() + " element has no " + name);
            return QString::fromUtf8(a.value());
        };
        if (!mix) {
            lblSetFreeSpin->setText(QStringLiteral("1"));
            lblSetPreGrind->setText(QStringLiteral("0"));
        } else {
            lblSetFreeSpin->setText(text(mix, "FreeSpin"));
            lblSetPreGrind->setText(text(mix, "PreGrind"));
        }
        if (!doc)
            return;
        for (const pugi::xpath_node& found : doc->select_nodes("//Mix")) {
            const pugi::xml_node step = found.node();
            appendRow({text(step, "LiftRPM"), text(step, "MixRPM"), text(step, "MixTime"), text(step, "Cycles")});
        }
    } catch (const std::exception& e) {
        report("populateMix", e);
    }
}

void StepEditor::clearSteps()
{
    lblSetFreeSpin->setText(QStringLiteral("1"));
    lblSetPreGrind->setText(QStringLiteral("0"));
    lstCustom->clear();
}

} // namespace vlm::ctl

#pragma once

#include "control_state.h"
#include "results_doc.h"

#include <QSpinBox>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace vlm::ctl {

// The most a step may mix at (in units of 12 RPM, the value of the mix-speed
// up-down) for a jar code; Override Speed lifts it to 250 for every jar.
// None for a jar code outside 1 to 9 without Override Speed.
std::optional<int> mixSpeedCap(bool overspeed, int jarCode);

// An up-down: arrows only; the label beside it shows what the value means.
class UpDown : public QSpinBox {
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, int value, QWidget* parent = nullptr);
};

// The step list.  Rows are dragged within the list to a new place; the list
// starts the drags and tells where a row was dropped.
class StepList : public QTreeWidget {
    Q_OBJECT
public:
    explicit StepList(QWidget* parent = nullptr);
    static const char* const kRowFormat;
    // Kept while a drag runs (the drag lets events run; the panel may go).
    void holdWhileDragging(std::shared_ptr<const void> held) { m_held = std::move(held); }

signals:
    void dragStarted();
    void dropped(const QPoint& pos);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::shared_ptr<const void> m_held;
};

// The Custom Mix tab: PreGrind and FreeSpin, the step being edited and the
// list of steps of a manual formula.  The labels are what counts: a new row
// and the CustomMix document take their texts, whatever the up-downs hold.
class StepEditor : public QWidget {
    Q_OBJECT
public:
    // The editor holds the state while it lives, and for as long as a box
    // or a drag of its own is open.
    explicit StepEditor(std::shared_ptr<ControlState> state, QWidget* parent = nullptr);

    // Shows a CustomMix document: its PreGrind and FreeSpin, and a row for
    // every Mix element, texts as they stand.
    void populateMix(const XmlDoc& doc);
    // The CustomMix document of what the editor shows; none (reported) when
    // it cannot be made.
    XmlDoc makeCustomXML();
    // The panel's clear: FreeSpin "1", PreGrind "0", no rows; the up-downs
    // keep their values.
    void clearSteps();
    // Captions and tooltips through the catalogue.
    void translate();
    // The maximum of the mix-speed up-down; a value above it is brought down
    // (and its label with it).
    void setSpeedCap(int maximum);

    // Handlers of the tab's controls.
    void cmdAddMix_Click();
    void cmdDelete_Click();
    void lstCustom_OLEStartDrag();
    void lstCustom_OLEDragDrop(const QPoint& pos);

    UpDown* updCustRPM = nullptr;    // lift speed, 24 RPM a unit
    UpDown* updCustSpeed = nullptr;  // mix speed, 12 RPM a unit
    UpDown* updCustTime = nullptr;   // mix-time code
    UpDown* updCustCycles = nullptr;
    UpDown* updPreGrind = nullptr;
    UpDown* updFreeSpin = nullptr;
    QLabel* lblCustRPM = nullptr;
    QLabel* lblCustSpeed = nullptr;
    QLabel* lblCustTime = nullptr;
    QLabel* lblCustCycles = nullptr;
    QLabel* lblSetPreGrind = nullptr;
    QLabel* lblSetFreeSpin = nullptr;
    QLabel* lblPreGrind = nullptr;
    QLabel* lblFreeSpin = nullptr;
    QToolButton* cmdAddMix = nullptr;
    QToolButton* cmdDelete = nullptr;
    StepList* lstCustom = nullptr;

private:
    void updCustRPM_Change();
    void updCustSpeed_Change();
    void updCustTime_Change();
    void appendRow(const QStringList& texts);
    // A text through the catalogue.
    QString T(const char* english) const;
    void report(const char* procedure, const std::exception& e) const;

    const std::shared_ptr<ControlState> m_sharedState;
    ControlState& m_state;
    QTreeWidgetItem* m_DragItem = nullptr;  // the row being dragged
};

} // namespace vlm::ctl

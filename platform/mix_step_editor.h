#pragma once

// What the program's step editor (the page "Mix Options" of the Formulas
// view) and the mixer panel's (its Custom Mix tab) share: PreGrind and
// FreeSpin, the step being edited and the list of steps, with adding,
// deleting and dragging steps and the CustomMix document they show and make.
// The labels are what counts: a new row and the document take their texts,
// whatever the up-downs hold, and rows loaded from a document keep theirs.
// A number typed into an up-down is taken as typed or refused with what the
// up-down takes (step_list.h); Add and the document first end such an edit,
// and Add adds nothing after a refusal.
// Each editor supplies the services of its deliverable: the catalogue, the
// message box, the error reporter and the mix-time table.

#include "custom_mix.h"
#include "prompter.h"
#include "step_list.h"

#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace vlm {

class MixStepEditor : public QWidget {
    Q_OBJECT
public:
    // Shows a CustomMix document (none: as one without a CustomMix element):
    // its PreGrind and FreeSpin ("0" and "1" without the element) and a row
    // for every Mix element, texts as they stand.  A Mix element that lacks
    // an attribute ends the rows there (reported as "populateMix").
    void populateMix(const pugi::xml_document* doc);
    // The CustomMix document of what the editor shows; none (reported) when
    // it cannot be made.
    std::shared_ptr<pugi::xml_document> makeCustomXML();
    // Empties the step list; PreGrind and FreeSpin stay.
    void clearList();
    // Headings, captions and tooltips through the catalogue.
    void translate();
    // The maximum of the mix-speed up-down; a value above it is brought down
    // (and its label with it).
    void setSpeedCap(int maximum);

    // Handlers of the editor's controls.
    void cmdAddMix_Click();
    void cmdDelete_Click();
    void lstCustom_OLEStartDrag();
    void lstCustom_OLEDragDrop(const QPoint& pos);

    QWidget* fraCustom = nullptr;    // the frame the controls stand in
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

protected:
    // The lowest values the up-downs take that differ between the editors.
    struct Minimums {
        int lift = 0;
        int speed = 0;
        int freeSpin = 0;
    };
    // The controls are laid out in `frame` (named "fraCustom"), which the
    // editor takes over.
    MixStepEditor(Minimums minimums, QWidget* frame, QWidget* parent);

    // A text through the catalogue.
    virtual QString T(const char* english) const = 0;
    // Shows the user `text` in a box with the OK button alone.
    virtual void tell(const QString& text, MsgIcon icon) = 0;
    // Reports an error of an operation of the editor.
    virtual void report(const char* procedure, const std::exception& e) const = 0;
    // The text of a mix-time code; empty, or an exception (reported), when
    // the table has none.
    virtual QString timeText(int code) const = 0;
    // Whether rows may be dragged now.
    virtual bool editable() const { return true; }
    // Keeps the step row at its narrowest (for a wide page): the space left
    // goes to the right of it instead of into the value labels.
    void compactStepRow();

private:
    // Tells why a text typed into `upDown` was refused: what it takes.
    void tellRefused(const UpDown* upDown, const char* english);
    void updCustRPM_Change();
    void updCustSpeed_Change();
    void updCustTime_Change();

    QHBoxLayout* m_stepRow = nullptr;
    QTreeWidgetItem* m_DragItem = nullptr;  // the row being dragged
};

}  // namespace vlm

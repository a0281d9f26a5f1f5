#pragma once

// The prescription labels: identical labels for one prescription (pharmacy,
// contact line, lot, prescription number, doctor, patient, date,
// consultation note, drug and quantity) on a 3 x 10 label sheet, from the
// start position the label dialog gave.
//
// Nothing on a prescription label is cut.  A text too wide for its box
// first takes the free room beside it (the pharmacy's name up to "Lot#",
// the doctor's and the patient's names up to their neighbours); the contact
// line and the consultation note take a second line below them where that
// shows them larger than one line would: the contact line in the room down
// to the prescription number (the address, then the city line with the
// phone, which is never broken), the note with the drug moved down to the
// foot of the label.  A pharmacy name still too long takes a second line
// when the contact line needs none.  Only then is a text drawn smaller, and
// a text that still does not fit is not printed cut: cannotPrint names its
// field.

#include "label_sheet.h"
#include "report_lists.h"

namespace vlm::reports {

class rptRX8160 : public LabelSheet {
public:
    explicit rptRX8160(ReportContext context);

    // Input member: the prescription, and the label dialog's answer.
    void setRX(app::RXLabelRow rsRXs, const LabelPosition& position);

    // The fields whose text does not fit the label, each with its text.
    QString cannotPrint(const RenderedReport& pages) const override;

protected:
    void fillLabel() override;

private:
    // Where the fields go for this prescription's texts.
    void arrange();

    app::RXLabelRow m_rx;
    // The contact line on two lines.
    bool m_contactLines = false;
};

}  // namespace vlm::reports

#pragma once

// The prescription labels: identical labels for one prescription (pharmacy,
// contact line, lot, prescription number, doctor, patient, date,
// consultation note, drug and quantity) on a 3 x 10 label sheet, from the
// start position the label dialog gave.
//
// Nothing on a prescription label is cut.  A text too wide for its box
// first takes the free room beside it (the pharmacy's name up to "Lot#",
// the doctor's and the patient's names up to their neighbours, the doctor's
// with "DR" moved left up to the prescription number).  Then the contact
// line, the doctor's and the patient's names and the consultation note may
// take a second line where that shows them larger than one line would: the
// label has two free rows for them, one under the contact line and one at
// its foot; the rows below a text on two lines move down into the foot, and
// those above it up into the row under the contact line when the contact
// line leaves it.  The contact line breaks after the address, so that the
// phone stays whole on the city line.  A pharmacy name still too long takes
// the row under the contact line for its second line.  Where the texts want
// more second lines than there are rows, the ones that take them are those
// that leave the smallest text on the label largest; a name, which cannot be
// shortened, is the last to be left too long.  Only then is a text drawn
// smaller (never below the legible size), and a text that still does not
// fit is not printed cut: cannotPrint names its field.

#include "label_sheet.h"
#include "report_lists.h"

#include <vector>

namespace vlm::reports {

class rptRX8160 : public LabelSheet {
public:
    explicit rptRX8160(ReportContext context);

    // Input member: the prescription, and the label dialog's answer.
    void setRX(app::RXLabelRow rsRXs, const LabelPosition& position);

    // The fields whose text does not fit the label, each with its text.
    QString cannotPrint(const RenderedReport& pages, Output output) const override;

protected:
    void fillLabel() override;

private:
    // The texts that take a second line.
    struct SecondLines {
        bool pharmacy = false;
        bool contact = false;
        bool doctor = false;
        bool name = false;
        bool consult = false;
    };

    // Where the fields go for this prescription's texts.
    void arrange();
    // Puts the label's fields in their rows, those of `two` on two lines.
    void placeRows(const SecondLines& two);
    // The size each text of the label is shown in, as a share of its
    // design's size (0: cut; -1: a name cut), smallest first.
    std::vector<double> shownShares();

    app::RXLabelRow m_rx;
    SecondLines m_lines;
    // "DR" and the doctor's box, moved left for a long doctor's name.
    TwipsRect m_drBox;
    TwipsRect m_doctorBox;
};

}  // namespace vlm::reports

#pragma once

#include "results_doc.h"

#include <QString>

#include <cstdint>

namespace vlm {
class ErrorReporter;
}

namespace vlm::ctl {

// The formula the mixer panel shows and mixes (ControlState::g_Formula).
// The panel fills it from the Formula document it is given and from the
// user's choices; the device model reads the type, jar size and mix
// document to start a mix; after the mix it writes the Formula document
// back (getFormulaXML).  The numbers only store what they are given.
class clsFormula {
public:
    clsFormula();

    qint64 FormulaID = 0;  // key in the program's database
    QString frm_Name;
    std::int16_t frm_FormType = 0;  // 0 to 9; 0 none chosen, 9 Manual
    std::int16_t frm_Quantity = 0;  // base quantity
    std::int16_t frm_JarSize = 0;   // jar size code 1 to 9; 0 none
    std::int16_t makeQuantity = 0;  // quantity to make
    // The CustomMix document, shared with whoever set it.  A new holder has
    // <CustomMix PreGrind="0" FreeSpin="0"/>.
    XmlDoc frm_Mix;

    // The Formula document of the mixed formula: Formula with ID, Name, Type,
    // Size, QTY, Make and a copy of the CustomMix element.  A type or jar
    // size of 0 is taken from the Results document of the mix (the first two
    // and the next two characters of the Value of //Results).  On failure
    // (no Results element where one is needed, no CustomMix element) the
    // error is reported under "clsFormula:getFormulaXML" and there is no
    // document.
    XmlDoc getFormulaXML(const XmlDoc& xmlResults, ErrorReporter* err) const;

    // A CustomMix document without steps: PreGrind "0", FreeSpin "0".
    static XmlDoc emptyCustomMix();

    // The jar size code for a quantity to make: 1 for 0 to 15, 2 up to 20,
    // 3 up to 30, 4 up to 50, 5 up to 100, 6 up to 200, 7 up to 300, 8 up
    // to 500, 9 up to 1000; `unchanged` for a negative quantity or one above
    // 1000.
    static std::int16_t jarSizeFor(int quantity, std::int16_t unchanged);
};

}  // namespace vlm::ctl

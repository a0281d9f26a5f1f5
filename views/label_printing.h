#pragma once

// The prescription labels, as the Patients view prints them: the label
// sheet of one prescription, previewed or exported as "RXLabel.xls".

#include "print_frame.h"
#include "report_services.h"

namespace vlm::app {

class AppContext;

// Reads the prescription `RXsID` with its log and its patient, runs the
// label dialog and previews the labels (on the printer of the settings) or
// exports them, through the common frame under the tag
// "frmPatient:printRX".  A prescription whose row cannot be read (gone, or
// its log gone) is reported under that tag before the dialog is shown.  The
// caller refreshes its view unless the outcome is Failed; the patient
// without prescriptions ("No records") is the caller's to handle.
reports::PrintOutcome printRXLabels(AppContext& ctx, reports::ReportServices& services, qint64 RXsID, bool bExport);

}  // namespace vlm::app

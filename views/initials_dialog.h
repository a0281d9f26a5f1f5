#pragma once

// The log-initials dialog (frmInitials) as the log of a finished mix uses it
// (logMix): a new one for every finished mix.  The shell makes the real one
// (MakeDialogs::newInitialsDialog); tests make fakes.

#include <QString>

#include <pugixml.hpp>

#include <memory>

namespace vlm::app {

class clsFormula;

class InitialsDialog {
public:
    virtual ~InitialsDialog() = default;
    // The Formula document that came back with the mix.
    virtual void setFormula(const pugi::xml_document& logFormula) = 0;
    // The lot shown in the dialog.
    virtual void setLog_Lot(const QString& lot) = 0;
    // Shows the dialog modally; returns when it is hidden (OK with both
    // initials given, or Cancel).  Closing it does not yet touch the mixer
    // panel: see acknowledge.
    virtual void showModal() = 0;
    // Presses OK on the mixer panel, which takes the mixer off its end-of-mix
    // screen; the panel then waits on the mixer.  Called once after the
    // dialog closed (OK or Cancel), when the log is written (or not to be
    // written), so that nothing the mixer says during those waits, and no
    // end of the program in them, can touch the log.
    virtual void acknowledge() = 0;
    // The formula to log; null when cancelled or when no formula with a key
    // was chosen.
    virtual std::shared_ptr<clsFormula> getFormula() = 0;
    // The initials of the compounder and of the verifier, as typed.
    virtual QString initials() const = 0;
    virtual QString verified() const = 0;
};

}  // namespace vlm::app

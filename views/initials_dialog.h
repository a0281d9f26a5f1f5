#pragma once

// The log-initials dialog (frmInitials) as the log of a finished mix uses it
// (logMix): a new one for every finished mix.  It shows the formula the mix
// is logged as, or asks its name when there is none, shows the lot and asks
// the initials of the compounder and of the verifier; what the formula is,
// and telling the panel, are the log's.  The shell's factory makes the real
// one (MakeDialogs::newInitialsDialog); tests make fakes.

#include <QString>

#include <functional>
#include <optional>

namespace vlm::app {

class InitialsDialog {
public:
    // What a formula name typed in the dialog came to: the text its box
    // shows then, and whether a formula to log was chosen.
    struct Choice {
        QString shown;
        bool chosen = false;
    };
    // Looks up the formula a typed name means and makes it; nothing when
    // that failed (reported): the box and the choice stay as they were.
    using Chooser = std::function<std::optional<Choice>(const QString& typed)>;

    virtual ~InitialsDialog() = default;
    // The formula the mix is logged as, by name; the user cannot change it.
    virtual void showFormula(const QString& name) = 0;
    // There is no such formula: the user types a name and presses Enter,
    // and `choose` looks it up.  `hint` (the name of a formula deleted since
    // the mix, or empty) shows in the empty box.
    virtual void askFormula(const QString& hint, Chooser choose) = 0;
    // The lot shown in the dialog.
    virtual void setLog_Lot(const QString& lot) = 0;
    // Shows the dialog modally; true when it closed with OK (both initials
    // and a formula given), false on Cancel.
    virtual bool showModal() = 0;
    // The initials of the compounder and of the verifier, as typed.
    virtual QString initials() const = 0;
    virtual QString verified() const = 0;
};

}  // namespace vlm::app

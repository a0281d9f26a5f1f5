#pragma once

// What a view may ask of the window that hosts it, and nothing more: the
// main window in the program, a small host in the views' tests.  The views
// know nothing else of the shell that puts them together.

#include <QString>

namespace vlm::reports {
class ReportServices;
}

namespace vlm::app {

class CommandBus;
class FormulaMaker;
class MakeDialogs;
class MixerPanel;
class ToolAvailability;

class ViewHost {
public:
    virtual ~ViewHost() = default;

    // The main window's commands, which the listening view subscribes to.
    virtual CommandBus& bus() = 0;
    // Presses the tool of a band as the user would (the main window's
    // ActiveBar_ToolClick): a view selects a view with a tool of "FormBar".
    virtual void clickTool(const QString& band, const QString& tool) = 0;
    // The tools whose availability the views' toolbar tables set.
    virtual ToolAvailability& ActiveBar() = 0;
    // The host window's caption, which the record views set.
    virtual void setCaption(const QString& caption) = 0;
    // Where the print procedures send their reports, with the label and date
    // dialogs they ask, for the whole run.
    virtual reports::ReportServices& reportServices() = 0;
    // The Current Formula view, to which the Formulas and Patients views
    // hand the formula to make; null when the host has none.
    virtual FormulaMaker* formulaMaker() const = 0;
    // The mixer panel that takes the formula to make and is told when a
    // finished mix is logged; null when the host has none.
    virtual MixerPanel* mixerPanel() const = 0;
    // The quantity dialog of the make road and the log-initials dialog of a
    // finished mix, for the whole run.
    virtual MakeDialogs& makeDialogs() = 0;
};

}  // namespace vlm::app

#pragma once

// What the main window expects of every window it hosts, and the numbers of
// its views.

#include <QString>

class QWidget;

namespace vlm::app {

// The view numbers of the main window.
enum ViewNumber : int { ViewCurrent = 0, ViewFormulas = 1, ViewChemicals = 2, ViewPatients = 3, ViewLogs = 4 };

// What the main window expects of each window it hosts in a band: the device
// window and the five views.
class HostedView {
public:
    virtual ~HostedView() = default;
    virtual QWidget* window() = 0;
    // Whether the window listens: turned on, it subscribes to the main
    // window's commands; turned off, it drops the subscription.
    virtual bool Listener() const = 0;
    virtual void setListener(bool on) = 0;
    // Asked at shut-down: 0 (nothing to save), 6 (saved), 7 (not saved) or 2
    // (Cancel: the program keeps running).
    virtual qint16 closeForm() = 0;
    // The record name that the main window's caption shows after a switch to
    // the view; empty for the Current Formula view.
    virtual QString captionName() const { return {}; }
};

}  // namespace vlm::app

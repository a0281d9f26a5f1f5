#pragma once

#include <QString>

#include <memory>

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

namespace vlm::app {

// The Logs view as the device window calls it after every finished mix.
class MixLogger {
public:
    virtual ~MixLogger() = default;
    virtual void addLog(const QString& newLog, const QString& xmlResults) = 0;
};

}  // namespace vlm::app

namespace vlm::app {

class clsFormula;

// The Current Formula view as the other windows call it: the Make of the
// Formulas and Patients views, and the log of a finished mix.
class FormulaMaker {
public:
    virtual ~FormulaMaker() = default;
    // Make in the Formulas and Patients views: `formula` (the handing view's
    // own object, which is never changed) becomes the current formula, the
    // Current Formula view is selected and the formula is made there: the
    // quantity, the hand-over to the mixer panel, the worksheet when asked.
    virtual void makeFormula(const std::shared_ptr<clsFormula>& formula) = 0;
    // The scaled copy last handed to the mixer panel, when it is the formula
    // with that key made in that quantity; null otherwise.  The log of its
    // mix records this copy: what was made, also when the stored formula was
    // edited or deleted meanwhile.
    virtual std::shared_ptr<const clsFormula> madeFormula(qint64 FormulaID, qint16 quantity) const = 0;
};

}  // namespace vlm::app

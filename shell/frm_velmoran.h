#pragma once

#include "command_bus.h"
#include "hosted_view.h"

#include <QWidget>

#include <memory>

namespace vlm {
class ControlRegistry;
}

namespace vlm::app {

class AppContext;
class PanelHost;
class frmMain;

// The device window: it carries the mixer panel control, made by its ProgID
// through the control registry, hands every finished mix to the Logs view
// and then selects the Formulas view, listens to the main window's commands
// (only so that the main window keeps it enabled) and switches the panel off
// at shut-down.
class frmVelmoran : public QWidget, public HostedView, public CommandListener {
    Q_OBJECT
public:
    static constexpr const char* kProgId = "VlmCtl.ctlVelmoran";

    frmVelmoran(AppContext& ctx, frmMain& main, QWidget* parent = nullptr);
    ~frmVelmoran() override;

    // Makes the control ctlVelmoran1; throws when the library cannot make it.
    void createControl(ControlRegistry& registry);
    // Carries `control` as ctlVelmoran1.  A control whose mixDone cannot be
    // connected is reported and the user told: its mixes would not be logged.
    void adoptControl(QWidget* control);
    // The control, called by name.
    PanelHost& ctlVelmoran1() const { return *m_panel; }

    QWidget* window() override { return this; }
    bool Listener() const override;
    void setListener(bool on) override;
    // Switches the panel off (Kill_Control); always 0.
    qint16 closeForm() override;
    void m_frmMain_btnClick(const QString&, const QString&) override {}

    // The control's mixDone: the Logs view logs the mix, then the Formulas
    // view is selected.
    void ctlVelmoran1_mixDone(const QString& newLog, const QString& xmlResults);

private:
    AppContext& m_ctx;
    frmMain& m_main;
    std::unique_ptr<PanelHost> m_panel;
    bool m_listener = false;
};

}  // namespace vlm::app

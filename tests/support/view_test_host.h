#pragma once

// A host for a view under test, in place of the main window: the command
// bus, the availability flags that the view's toolbar table sets, the
// caption, report services of fakes, the quantity and log-initials dialogs
// as the test answers them, a mixer panel that counts its OKs, and the tools
// the view pressed.  It has no Current Formula view unless the test gives
// one (formulas).  A test presses a tool through
// the host as the user would: a tool that the table made unavailable fails
// the test and is not pressed.

#include "command_bus.h"
#include "fake_date_range.h"
#include "fake_make_dialogs.h"
#include "fake_mixer_panel.h"
#include "fakes.h"
#include "hosted_view.h"
#include "label_fixture.h"
#include "recording_presenter.h"
#include "report_services.h"
#include "toolbar_states.h"
#include "view_host.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace vlm::test {

class ViewTestHost : public app::ViewHost, public app::ToolAvailability {
public:
    ViewTestHost()
    {
        auto recording = std::make_unique<RecordingPresenter>();
        presenter = recording.get();
        auto scripted = std::make_unique<ScriptedLabelDialog>();
        labels = scripted.get();
        m_reports =
            std::make_unique<reports::ReportServices>(std::move(recording), std::move(scripted), dateRanges.factory());
    }

    // Makes `view` the listening view, as the main window's view switch
    // does, and raises the switch's name (such as "cmdChemicals").
    void select(app::HostedView& view, const QString& tool)
    {
        view.setListener(true);
        m_bus.raise(tool, QString());
    }
    // Presses a tool: the listening view's m_frmMain_btnClick gets its name and
    // `strSearch` (the search text of "cmdSearch" and "txtSearch").
    void press(const QString& tool, const QString& strSearch = QString())
    {
        if (!enabled(tool)) {
            failTest("pressed the unavailable tool " + tool.toStdString());
            return;
        }
        m_bus.raise(tool, strSearch);
    }
    // A tool's availability as a toolbar table last set it; a tool that no
    // table has set yet is available, as a new one is.
    bool enabled(const QString& tool) const { return m_enabled.value(tool, true); }

    // ViewHost
    app::CommandBus& bus() override { return m_bus; }
    void clickTool(const QString& band, const QString& tool) override { clicked << band + QLatin1Char('/') + tool; }
    app::ToolAvailability& ActiveBar() override { return *this; }
    void setCaption(const QString& text) override { caption = text; }
    reports::ReportServices& reportServices() override { return *m_reports; }
    app::FormulaMaker* formulaMaker() const override { return formulas; }
    app::MixerPanel* mixerPanel() const override { return &panel; }
    app::MakeDialogs& makeDialogs() override { return dialogs; }

    // ToolAvailability: the tools of the toolbar tables, and no other.
    void setToolEnabled(const QString& band, const QString& tool, bool on) override
    {
        for (const app::GovernedTool& t : app::governedTools()) {
            if (band == QLatin1String(t.band) && tool == QLatin1String(t.tool)) {
                m_enabled.insert(tool, on);
                return;
            }
        }
        failTest("a tool that no toolbar table sets: " + (band + QLatin1Char('/') + tool).toStdString());
    }

    QString caption;
    // The tools the view pressed, as "<band>/<tool>".
    QStringList clicked;
    // What the print procedures previewed and exported, and the label and
    // date-range dialogs as the test answers them.
    RecordingPresenter* presenter = nullptr;
    ScriptedLabelDialog* labels = nullptr;
    FakeDateRanges dateRanges;
    // The quantity and log-initials dialogs the view asks.
    FakeMakeDialogs dialogs;
    // The Current Formula view as the test plays it; null: none.
    app::FormulaMaker* formulas = nullptr;
    // The mixer panel, told when a finished mix is logged.
    mutable FakeMixerPanel panel;

private:
    app::CommandBus m_bus;
    QHash<QString, bool> m_enabled;
    std::unique_ptr<reports::ReportServices> m_reports;
};

}  // namespace vlm::test

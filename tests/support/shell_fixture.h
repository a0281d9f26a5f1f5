#pragma once

// A fixture for the main window: a program folder with a settings file and a
// database, the mixer panel control replaced by a recording stand-in (made
// by the panel's ProgID through the registry), and record views replaced by
// fakes that write down every command they receive.

#include "app_fakes.h"
#include "cls_options.h"
#include "control_host.h"
#include "fake_date_range.h"
#include "fake_make_dialogs.h"
#include "frm_main.h"
#include "label_fixture.h"
#include "recording_presenter.h"

#include <QAction>
#include <QLibrary>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vlm::test {

inline QStringList& recordedCalls()
{
    using Calls = QStringList* (*)();
    static const auto calls =
        reinterpret_cast<Calls>(QLibrary(QStringLiteral(RECORDING_CONTROL_PATH)).resolve("recording_control_calls"));
    return *calls();
}

// A record view that only listens: it writes "<name>:<key>|<search>" for every
// command into the journal, answers closeForm from its script and can run an
// action inside its handler.
class FakeView : public QWidget, public app::HostedView, public app::CommandListener {
public:
    FakeView(QString name, app::frmMain& main, QStringList& journal)
        : m_name(std::move(name)), m_main(main), m_journal(journal)
    {
        setObjectName(m_name);
    }
    ~FakeView() override { m_main.bus().unsubscribe(this); }

    QWidget* window() override { return this; }
    bool Listener() const override { return m_listener; }
    void setListener(bool on) override
    {
        m_listener = on;
        m_main.bus().setSubscribed(this, on);
    }
    qint16 closeForm() override
    {
        m_journal << m_name + QStringLiteral(":closeForm");
        return closeAnswer;
    }
    QString captionName() const override { return caption; }
    void m_frmMain_btnClick(const QString& key, const QString& search) override
    {
        m_journal << m_name + QLatin1Char(':') + key + QLatin1Char('|') + search;
        if (onCommand)
            onCommand(key);
    }

    qint16 closeAnswer = 0;
    QString caption;
    std::function<void(const QString&)> onCommand;

private:
    QString m_name;
    app::frmMain& m_main;
    QStringList& m_journal;
    bool m_listener = false;
};

// Presses a tool as the user does, through its action: a test that presses
// a tool the user cannot press (one that is unavailable) fails there.
inline void pressTool(app::frmMain& main, const QString& band, const QString& tool)
{
    QAction* action = main.ActiveBar().tool(band, tool).action();
    ASSERT_NE(action, nullptr) << band.toStdString() << '/' << tool.toStdString();
    ASSERT_TRUE(action->isEnabled()) << band.toStdString() << '/' << tool.toStdString() << " is not available";
    action->trigger();
}

inline const char* viewName(app::ViewNumber n)
{
    static const char* const names[] = {"Current", "Formulas", "Chemicals", "Patients", "Logs"};
    return names[n];
}

struct ShellFixture : ::testing::Test, AppFixture {
    // Lays down the program folder as a first run would, with these settings.
    // `seed` may add rows to the database through the first run's context.
    void prepare(const std::function<void(app::clsOptions&)>& settings = {},
                 const std::function<void(app::AppContext&)>& seed = {})
    {
        FakeShellDialogs bootDialogs;
        ScriptedPrompter bootPrompter;
        ErrorReporter bootErr;
        app::AppContext boot(bootErr, bootPrompter, bootDialogs);
        boot.createOptions();
        if (settings)
            settings(*boot.gOptions);
        boot.gOptions->saveOptions();
        if (seed)
            seed(boot);
        registry.registerServer(QStringLiteral(RECORDING_CONTROL_PATH));
    }

    // The main window over fake views (no Patients view unless the settings
    // ask for it); Form_Load is the test's to call.
    app::frmMain& window(bool withViews = true)
    {
        app::frmMain::Setup setup;
        setup.registry = &registry;
        setup.controlLibrary = controlLibrary;
        if (withViews && viewFactory) {
            setup.views = viewFactory;
        } else if (withViews) {
            setup.views = [this](app::ViewNumber n, app::frmMain& main) -> std::unique_ptr<app::HostedView> {
                auto v = std::make_unique<FakeView>(QString::fromLatin1(viewName(n)), main, journal);
                views[n] = v.get();
                v->caption = QStringLiteral("record of ") + QString::fromLatin1(viewName(n));
                return v;
            };
        }
        if (!realPreviews) {
            auto recording = std::make_unique<RecordingPresenter>();
            presenter = recording.get();
            setup.presenter = std::move(recording);
        }
        auto scripted = std::make_unique<ScriptedLabelDialog>();
        labels = scripted.get();
        setup.labelDialog = std::move(scripted);
        setup.newDateRangeDialog = dateRanges.factory();
        setup.makeDialogs = &makeDialogs;
        main = std::make_unique<app::frmMain>(ctx, std::move(setup));
        return *main;
    }

    // The main window after Form_Load; the start-up's calls of the control
    // are in startUpCalls, and recordedCalls() is empty again.
    app::frmMain& started(bool withViews = true)
    {
        app::frmMain& w = window(withViews);
        recordedCalls().clear();
        w.Form_Load();
        startUpCalls = recordedCalls();
        recordedCalls().clear();
        journal.clear();
        return w;
    }

    // Types `text` into the toolbar's search box and presses Enter, as the
    // user searches the view shown.
    void typeSearch(const QString& text)
    {
        QLineEdit* box = main->ActiveBar().tool(QStringLiteral("txtSearch")).lineEdit();
        ASSERT_NE(box, nullptr);
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Makes the record views instead of the fakes when set.
    app::frmMain::ViewFactory viewFactory;
    // Sets viewFactory to make only the view of that number, a V, loaded;
    // `made` is pointed at it.
    template <class V>
    void onlyView(app::ViewNumber number, V*& made)
    {
        viewFactory = [this, number, &made](app::ViewNumber n, app::frmMain& m) -> std::unique_ptr<app::HostedView> {
            if (n != number)
                return nullptr;
            auto v = std::make_unique<V>(ctx, m);
            made = v.get();
            v->Form_Load();
            return v;
        };
    }
    // The control library start-up registers when the registry does not
    // know the panel (empty: the program's default).
    QString controlLibrary;
    ControlRegistry registry{home.file(QStringLiteral("controls.json"))};
    QStringList journal;
    QStringList startUpCalls;
    FakeView* views[5] = {};
    // What the print procedures previewed and exported.
    RecordingPresenter* presenter = nullptr;
    // Set before window(): the main window shows real preview windows (its
    // own presenter) and `presenter` stays null.
    bool realPreviews = false;
    // The label dialog the label sheets ask; the test scripts its answers.
    ScriptedLabelDialog* labels = nullptr;
    // The date-range dialogs of the date-range reports, as the test answers them.
    FakeDateRanges dateRanges;
    // The quantity and log-initials dialogs the views ask of the main window.
    FakeMakeDialogs makeDialogs;
    std::unique_ptr<app::frmMain> main;
};

}  // namespace vlm::test

// The panel's face, its life (creation, Init_Control, power, reset,
// Kill_Control) and the device model's deferred requests and mixDone.
#include "ctl_velmoran_p.h"
#include "product_name.h"

#include "clock.h"
#include "cls_comm.h"
#include "event_pump.h"
#include "mix_times.h"
#include "program_folder.h"
#include "step_editor.h"
#include "twips.h"
#include "xml_file.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <atomic>
#include <cmath>

#ifndef VLMCTL_VERSION
// Default version for builds that do not define VLMCTL_VERSION; the constructor passes it to the
// error reporter together with the program folder and the product name.
#define VLMCTL_VERSION "1.0.0"
#endif

namespace vlm::ctl {

namespace {

// The library's name towards the error reporter and as the title of its
// message boxes.
const QString kProductName = QStringLiteral("VlmCtl");
// Background of the emulated display.
const QColor kDisplayColour(0xC0, 0xFF, 0xFF);

}  // namespace

// --- LockableComboBox ---

void LockableComboBox::showPopup()
{
    // While locked, the list never opens. Code can still change the selection with
    // setCurrentIndex, because only user input is blocked.
    if (!m_locked)
        QComboBox::showPopup();
}

void LockableComboBox::keyPressEvent(QKeyEvent* event)
{
    // An ignored key press goes on to the parent widget, so the arrow keys cannot step the locked
    // selection. Other keys still reach the panel.
    if (m_locked)
        event->ignore();
    else
        QComboBox::keyPressEvent(event);
}

void LockableComboBox::wheelEvent(QWheelEvent* event)
{
    // Ignoring the wheel keeps a locked combo from changing when the user scrolls over it. The
    // event passes to the parent instead.
    if (m_locked)
        event->ignore();
    else
        QComboBox::wheelEvent(event);
}

// --- The core ---

namespace {

// The constructor and destructor of Core::Counted keep this equal to the number of live Counted
// objects; coresInUse reads it.
std::atomic<int> g_coresInUse{0};

}  // namespace

ctlVelmoran::Core::Counted::Counted()
{
    ++g_coresInUse;
}

ctlVelmoran::Core::Counted::~Counted()
{
    --g_coresInUse;
}

int ctlVelmoran::coresInUse()
{
    return g_coresInUse;
}

std::shared_ptr<ControlState> ctlVelmoran::sharedState() const
{
    // The aliasing constructor shares ownership of the whole core while pointing only at its
    // state. Whoever holds the result, such as the step editor or a device model, keeps the core
    // alive.
    return std::shared_ptr<ControlState>(m_core, &m_core->state);
}

// --- The device model's events ---

void ctlVelmoran::Core::Events::timerStatus(bool Active)
{
    // The destructor clears panel, so events that arrive after the panel is gone are dropped here.
    if (panel)
        panel->Velmoran_timerStatus(Active);
}

void ctlVelmoran::Core::Events::mixDone(const XmlDoc& MixID)
{
    if (panel)
        panel->Velmoran_mixDone(MixID);
}

void ctlVelmoran::Core::Events::screenChange(std::int16_t nScreen)
{
    if (panel)
        panel->Velmoran_screenChange(nScreen);
}

void ctlVelmoran::Core::Events::StoppedWait(std::int16_t nResult)
{
    if (panel)
        panel->Velmoran_StoppedWait(nResult);
}

void ctlVelmoran::Core::Events::keysChanged()
{
    if (panel)
        panel->enableKeys();
}

// --- Creation ---

ctlVelmoran::ctlVelmoran(QWidget* parent) : QWidget(parent), m_core(std::make_shared<Core>())
{
    // The order matters. g_Err and appTitle are set before the language object is built with
    // &core.err. The display is built only after g_Lang and g_Formula are in state, and
    // BuildTimeIndexs fills the names that TimeIndexs returns.
    Core& core = *m_core;
    core.events.panel = this;
    core.state.g_Err = &core.err;
    core.state.appTitle = kProductName;
    core.err.setProgram(ProgramFolder::path(), kProductName, QStringLiteral(VLMCTL_VERSION));
    // setCompany takes email, company and phone in that order (see setCompanyInfo). So
    // programName() is the company here, and email and phone stay empty until setCompanyInfo is
    // called.
    core.err.setCompany(QString(), programName(), QString());
    core.lang = std::make_unique<clsLanguage>(LanguageBuild::Control, &core.err);
    core.state.g_Lang = core.lang.get();
    core.state.g_Formula = std::make_shared<clsFormula>();
    core.display = std::make_unique<clsDisplay>(core.state);
    BuildTimeIndexs(core.state);

    // The face is built after the core is complete, because the step editor receives sharedState()
    // and enableKeys reads the state.
    buildFace();
    // The 2-second timer is made only after the face exists. Its callback captures this, so the
    // destructor resets it.
    setTimerFactory(qtPanelTimerFactory(this));
    tabFormula->setCurrentIndex(TabGeneral);
}

// Moving Velmoran out leaves the member empty before release runs. Anything reached during the
// release then sees no model.
ctlVelmoran::~ctlVelmoran()
{
    // A member still waiting ends quietly: the model stops raising events
    // and its waits end.  The core stays with whatever still runs (a
    // member, the model, the link) and goes when the last of them returns.
    m_core->events.panel = nullptr;
    if (std::shared_ptr<clsVelmoran> owned = std::move(Velmoran))
        owned->release();
    // Destroying the timer now keeps its callback, which captures this, from firing on a destroyed
    // panel.
    tmrDataSet2.reset();
}

ControlState& ctlVelmoran::state()
{
    return m_core->state;
}

ErrorReporter& ctlVelmoran::errorReporter() const
{
    return m_core->err;
}

bool ctlVelmoran::killed() const
{
    return m_core->killed;
}

void ctlVelmoran::setTimerFactory(const PanelTimerFactory& factory)
{
    // A running timer is kept: a new factory applies only while the timer is stopped or absent.
    if (tmrDataSet2 && tmrDataSet2->isActive())
        return;
    tmrDataSet2 = factory(2.0, [this] { tmrDataSet2_Timer(); });
}

bool ctlVelmoran::timerActive() const
{
    return tmrDataSet2 && tmrDataSet2->isActive();
}

namespace {

template <class W>
W* named(W* widget, const char* name)
{
    // The object name lets each control be found by name, for example with findChild.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QPushButton(caption, parent), name);
}

}  // namespace

void ctlVelmoran::buildFace()
{
    // The panel is 5600 by 7215 twips, converted separately on each axis because horizontal and
    // vertical resolution may differ.
    setFixedSize(twipsToPixels(kWidthTwips, Qt::Horizontal, this), twipsToPixels(kHeightTwips, Qt::Vertical, this));
    // Geometry is given in twips, as in the layout constants, and converted to pixels for this
    // widget's screen.
    auto place = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(twipsToPixels(left, Qt::Horizontal, this), twipsToPixels(top, Qt::Vertical, this),
                       twipsToPixels(width, Qt::Horizontal, this), twipsToPixels(height, Qt::Vertical, this));
    };

    lblInstructions = named(new QLabel(this), "lblInstructions");
    lblStatus = named(new QLabel(this), "lblStatus");
    // Both display lines get the emulated display's background and black text. Plain text keeps
    // the mixer's text from being read as rich text.
    for (QLabel* label : {lblInstructions, lblStatus}) {
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, kDisplayColour);
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    place(lblInstructions, 0, clsDisplay::kInstructionsTop, 5580, clsDisplay::kLineHeight);
    place(lblStatus, 0, clsDisplay::kStatusTop, 5580, clsDisplay::kLineHeight);

    cmdOK = button(this, "cmdOK", QStringLiteral("OK"));
    cmdClear = button(this, "cmdClear", QStringLiteral("Clear Formula"));
    cmdPlus = button(this, "cmdPlus", QStringLiteral("Plus"));
    cmdGetID = button(this, "cmdGetID", QStringLiteral("Get last ID"));
    place(cmdOK, 2190, 2400, 1215, 350);
    place(cmdClear, 510, 3000, 1575, 350);
    place(cmdPlus, 2190, 3000, 1215, 350);
    place(cmdGetID, 3510, 3000, 1575, 350);
    // Every key button starts disabled; the enableKeys call at the end of buildFace decides which
    // ones come on.
    for (QPushButton* b : {cmdOK, cmdClear, cmdPlus, cmdGetID})
        b->setEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdPlus, &QPushButton::clicked, this, [this] { cmdPlus_Click(); });
    connect(cmdGetID, &QPushButton::clicked, this, [this] { cmdGetID_Click(); });

    tabFormula = named(new QTabWidget(this), "tabFormula");
    place(tabFormula, 0, 3720, 5580, 3495);
    tabFormula->addTab(buildGeneralTab(), QStringLiteral("General"));
    // addTab reparents the step editor into tabFormula, so watchKeys below reaches its children as
    // well.
    custom = named(new StepEditor(sharedState()), "custom");
    tabFormula->addTab(custom, QStringLiteral("Custom Mix"));
    tabFormula->addTab(buildDebugTab(), QStringLiteral("Debug"));

    // watchKeys installs the filter only on children that already exist. It must therefore run
    // after every tab is built, or widgets added later would miss the Escape, "+" and "-" keys.
    watchKeys(this);
    enableKeys();
}

QWidget* ctlVelmoran::buildGeneralTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignRight);
    lblFormType = named(new QLabel(QStringLiteral("Formula Type"), page), "lblFormType");
    cboFormType = named(new LockableComboBox(page), "cboFormType");
    lblJarSize = named(new QLabel(QStringLiteral("Jar Size"), page), "lblJarSize");
    cboJarSize = named(new QComboBox(page), "cboJarSize");
    lblName = named(new QLabel(QStringLiteral("Name"), page), "lblName");
    lblFormName = named(new QLabel(page), "lblFormName");
    lblQTY = named(new QLabel(QStringLiteral("Original Quantity"), page), "lblQTY");
    lblOrigQTY = named(new QLabel(page), "lblOrigQTY");
    lblMQTY = named(new QLabel(QStringLiteral("Quantity to make"), page), "lblMQTY");
    lblMakeQTY = named(new QLabel(page), "lblMakeQTY");
    for (QLabel* value : {lblFormName, lblOrigQTY, lblMakeQTY}) {
        value->setTextFormat(Qt::PlainText);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
    }
    form->addRow(lblFormType, cboFormType);
    form->addRow(lblJarSize, cboJarSize);
    form->addRow(lblName, lblFormName);
    form->addRow(lblQTY, lblOrigQTY);
    form->addRow(lblMQTY, lblMakeQTY);
    // The user's picks (activated); code runs the handlers itself.
    connect(cboFormType, &QComboBox::activated, this, [this] { cboFormType_Click(); });
    // The handlers are connected to activated, not currentIndexChanged, so selecting an item from
    // code does not run them.
    connect(cboJarSize, &QComboBox::activated, this, [this] { cboJarSize_Click(); });
    return page;
}

QWidget* ctlVelmoran::buildDebugTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setSpacing(4);
    cmdPower = button(page, "cmdPower", QStringLiteral("Start"));
    cmdReset = button(page, "cmdReset", QStringLiteral("Reset"));
    cmdExecute = button(page, "cmdExecute", QStringLiteral("Execute"));
    cmdEsc = button(page, "cmdEsc", QStringLiteral("Escape"));
    cmdMinus = button(page, "cmdMinus", QStringLiteral("Minus"));
    connect(cmdPower, &QPushButton::clicked, this, [this] { cmdPower_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(cmdExecute, &QPushButton::clicked, this, [this] { cmdExecute_Click(); });
    connect(cmdEsc, &QPushButton::clicked, this, [this] { cmdEsc_Click(); });
    connect(cmdMinus, &QPushButton::clicked, this, [this] { cmdMinus_Click(); });
    // The order of this list decides each button's place in the grid below.
    QList<QPushButton*> buttons{cmdPower, cmdReset, cmdExecute, cmdEsc, cmdMinus};

    // Single commands to the mixer, with the debug flag.
    const struct {
        const char* name;
        const char* caption;
        DeviceCommand command;
    } sends[] = {
        {"cmdBreak", "Escape", cEsc},
        {"cmdInterrupt", "Interrupt Mix", cInteruptMix},
        {"cmdCurrentMix", "Current Mix", cGetCurrMix},
        {"cmdDataSet1", "Data Set 1", cGetDataSet1},
        {"cmdDataSet2", "Data Set 2", cGetDataSet2},
        {"cmdMotorStatus", "Motor Status", cMotorStatus},
        {"cmdStatus1", "Status 1", cStatus},
        {"cmdStatus2", "Status 2", cStatus2},
    };
    // Each technician command gets a button whose procedure name is its object name plus "_Click",
    // for example "cmdStatus2_Click". The command is sent with the debug flag set.
    for (const auto& s : sends) {
        QPushButton* b = button(page, s.name, QString::fromLatin1(s.caption));
        const DeviceCommand command = s.command;
        // The QByteArray is captured by value, so constData() stays valid each time the lambda
        // runs.
        const QByteArray procedure = QByteArray(s.name) + "_Click";
        connect(b, &QPushButton::clicked, this,
                [this, command, procedure] { sendKey(procedure.constData(), command, true); });
        buttons << b;
    }

    // The run log.
    QPushButton* cmdCreateNew = button(page, "cmdCreateNew", QStringLiteral("New"));
    QPushButton* cmdSaveXML = button(page, "cmdSaveXML", QStringLiteral("Save"));
    QPushButton* cmdDebugCheckPoint = button(page, "cmdDebugCheckPoint", QStringLiteral("Check Point"));
    connect(cmdCreateNew, &QPushButton::clicked, this, [this] {
        // The local copy keeps the model alive for the duration of the call even if Velmoran is
        // cleared meanwhile. Without a model the click does nothing.
        if (std::shared_ptr<clsVelmoran> model = Velmoran)
            model->NewXML();
    });
    connect(cmdSaveXML, &QPushButton::clicked, this, [this] {
        if (std::shared_ptr<clsVelmoran> model = Velmoran)
            model->SaveXML();
    });
    buttons << cmdCreateNew << cmdSaveXML << cmdDebugCheckPoint;

    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], i / 4, i % 4);
    return page;
}

// --- Services ---

QString ctlVelmoran::T(const char* english) const
{
    const QString text = QString::fromUtf8(english);
    // After Kill_Control resets the language object, texts come back untranslated, only with their
    // spaces trimmed.
    return m_core->lang ? m_core->lang->translateText(text) : clsLanguage::trimSpaces(text);
}

void ctlVelmoran::report(const char* procedure, const std::exception& e) const
{
    // The procedure is prefixed with the class name, for example "ctlVelmoran:Init_Control".
    m_core->err.report(QStringLiteral("ctlVelmoran:") + QLatin1String(procedure), e);
}

void ctlVelmoran::message(const QString& text, MsgIcon icon, const QString& title)
{
    // Without a prompter in the state, the message is dropped silently.
    if (Prompter* prompter = m_core->state.prompter)
        prompter->message(text, MsgButtons::OK, icon, title);
}

QStringList ctlVelmoran::FormulaTypes() const
{
    const auto& names = m_core->state.g_FormulaTypes;
    return QStringList(names.begin(), names.end());
}

QStringList ctlVelmoran::JarSizes() const
{
    const auto& names = m_core->state.g_JarSizes;
    return QStringList(names.begin(), names.end());
}

QStringList ctlVelmoran::TimeIndexs() const
{
    const auto& names = m_core->state.g_TimeIndexs;
    return QStringList(names.begin(), names.end());
}

// --- Init_Control and company ---

void ctlVelmoran::Init_Control(short nPort, short nLanguage, short nOverspeed, const QString& TranslationPath,
                               bool ADMIN)
{
    const Call call(*this);
    // After Kill_Control the options, language and display are gone, so returning here keeps the
    // code below from dereferencing them.
    if (killed())
        return;
    try {
        ControlState& state = m_core->state;
        state.g_Admin = ADMIN;
        // Only administrators see the Debug tab.
        if (!ADMIN)
            tabFormula->setTabVisible(TabDebug, false);
        m_Overspeed = nOverspeed;
        m_core->options->CommPort = nPort;
        m_core->options->Language = nLanguage;
        // The language is loaded only after the options record it.
        m_core->lang->setLanguage(m_core->options->Language, TranslationPath);
        clsDisplay& display = *m_core->display;
        // The display gets its two labels before anything is painted on them.
        display.setInstructions(lblInstructions);
        display.setStatus(lblStatus);
        display.showSelectPrompt();
        display.showHeader();
        translateForm();
    } catch (const std::exception& e) {
        report("Init_Control", e);
    }
}

void ctlVelmoran::setCompanyInfo(const QString& strCompany, const QString& strEmail, const QString& strPhone)
{
    m_core->err.setCompany(strEmail, strCompany, strPhone);
}

// --- Power ---

void ctlVelmoran::cmdPower_Click()
{
    Call call(*this);
    if (killed())
        return;
    try {
        m_core->state.fillNameTables();
        // Power toggles. When on, it stops the model, waits, and shows the select prompt. When
        // off, it starts the model and moves focus to OK if a formula is already chosen.
        if (m_Started) {
            stopVelmoran();
            // If the panel was deleted or killed during the wait, the method returns without
            // touching the display.
            if (!twoSecondWait(call))
                return;
            paint("cmdStart_Click", [](clsDisplay& d) { d.showSelectPrompt(); });
        } else if (startVelmoran() && !call.gone() && formulaChosen()) {
            cmdOK->setFocus();
        }
    } catch (const std::exception& e) {
        if (!call.gone())
            report("cmdStart_Click", e);
    }
}

bool ctlVelmoran::startVelmoran()
{
    Call call(*this);
    try {
        // Starting twice, or after Kill_Control, does nothing and returns false.
        if (m_Started || killed())
            return false;
        // A model that did not connect goes first: it may still hold the port.
        if (std::shared_ptr<clsVelmoran> failed = std::move(Velmoran))
            failed->release();
        std::shared_ptr<clsVelmoran> model = clsVelmoran::create(sharedState(), &m_core->events);
        // Handing the model to the call keeps it alive until this member returns, even if Power,
        // Reset or Kill_Control clears Velmoran during the start.
        call.hold(model);
        Velmoran = model;
        const bool connected = model->startVelmoran(m_core->options->CommPort, lblInstructions, lblStatus);
        // Power, Reset or Kill_Control during the start leave it to them.
        if (call.gone() || Velmoran != model || model->released())
            return false;
        if (connected) {
            m_Started = true;
            enableKeys();
            return true;
        }
        // The mixer is not confirmed: nothing may talk to it.
        enableKeys();
        ControlState& state = m_core->state;
        // The port message appears only on the first failed start; later failures are silent here.
        if (!state.g_PortErrorShown) {
            state.g_PortErrorShown = true;
            message(portMessage(), MsgIcon::Critical, state.appTitle);
        }
    } catch (const std::exception& e) {
        if (!call.gone())
            report("startVelmoran", e);
    }
    return false;
}

bool ctlVelmoran::stopVelmoran()
{
    try {
        // Moving out clears Velmoran before release. The method always returns true, and a failure
        // is reported rather than thrown.
        if (std::shared_ptr<clsVelmoran> model = std::move(Velmoran))
            model->release();
        m_Started = false;
        enableKeys();
        if (tmrDataSet2)
            tmrDataSet2->stop();
    } catch (const std::exception& e) {
        report("stopVelmoran", e);
    }
    return true;
}

void ctlVelmoran::cmdReset_Click()
{
    Call call(*this);
    // Reset needs a model, but a model that failed to connect is enough, so Reset also retries a
    // failed start.
    if (killed() || !Velmoran)
        return;
    try {
        stopVelmoran();
        if (!twoSecondWait(call))
            return;
        // The result is ignored; startVelmoran reports its own failures and shows the port
        // message.
        startVelmoran();
    } catch (const std::exception& e) {
        if (!call.gone())
            report("cmdReset_Click", e);
    }
}

bool ctlVelmoran::twoSecondWait(Call& call)
{
    ControlState& state = call.core->state;
    // A clock and event pump placed in the state, for example by tests, replace the system ones.
    const Clock& clock = state.clock ? *state.clock : SystemClock::instance();
    EventPump& pump = state.pump ? *state.pump : QtEventPump::instance();
    // The deadline is rounded. For example, now = 10.3 gives until = 12 (1.7 later), and now =
    // 10.6 gives until = 13 (2.4 later).
    const double until = std::round(clock.now() + 2.0);
    while (clock.now() < until) {
        // The remaining time bounds each pump call. The loop rechecks the clock, so an early
        // return from the pump only repeats.
        pump.processEvents(until - clock.now());
        if (call.gone())
            return false;
    }
    // Even if the panel survives, a Kill_Control during the wait makes the result false.
    return !call.core->killed;
}

// --- The device model's requests ---

void ctlVelmoran::Velmoran_StoppedWait(std::int16_t nResult)
{
    Call call(*this);
    try {
        if (nResult == 3 && call.model)
            call.model->sendCommand(cEsc, false);
    } catch (const std::exception& e) {
        if (!call.gone())
            report("Velmoran_StoppedWait", e);
    }
}

void ctlVelmoran::Velmoran_mixDone(const XmlDoc& MixID)
{
    Call call(*this);
    ControlState& state = call.core->state;
    QString newLog;
    try {
        // Failing to build the log is reported but does not stop the emit; newLog then stays
        // empty.
        if (const std::shared_ptr<clsFormula> formula = state.g_Formula) {
            if (const XmlDoc doc = formula->getFormulaXML(MixID, &call.core->err))
                newLog = xmlText(*doc);
        }
    } catch (const std::exception& e) {
        report("Velmoran_mixDone", e);
    }
    try {
        // The host's handler runs now, before the panel goes on.
        emit mixDone(newLog, MixID ? xmlText(*MixID) : QString());
    } catch (const std::exception& e) {
        if (!call.gone())
            report("Velmoran_mixDone", e);
    }
    // The host's handler may have deleted or killed the panel; from here only the call's own core
    // and model may be used.
    if (call.gone())
        return;
    try {
        // After a custom program the mixer keeps signalling for a while.
        const std::shared_ptr<clsFormula> formula = state.g_Formula;
        const pugi::xml_node customMix =
            formula && formula->frm_Mix ? formula->frm_Mix->first_child() : pugi::xml_node();
        // A custom mix is recognised by frm_Mix's first child having a child of its own. Only
        // then, and only with a live model, is the buffer cleared.
        if (customMix.first_child() && call.model)
            call.model->clearBuffer(30);
    } catch (const std::exception& e) {
        if (!call.gone())
            report("Velmoran_mixDone", e);
    }
}

// --- Kill_Control ---

void ctlVelmoran::Kill_Control()
{
    const Call call(*this);
    try {
        // Stopping first releases the model and stops the timer before the core's services go
        // away.
        stopVelmoran();
    } catch (const std::exception& e) {
        report("Kill_Control", e);
    }
    Core& core = *m_core;
    // Setting the flag makes Init_Control, Power and startVelmoran return early. The panel object
    // itself stays usable as a widget.
    core.killed = true;
    core.options.reset();
    // g_Lang is cleared before the language object is destroyed, so the state never points at a
    // deleted object.
    core.state.g_Lang = nullptr;
    core.lang.reset();
    core.display.reset();
}

// --- Keys ---

void ctlVelmoran::watchKeys(QWidget* widget)
{
    // findChildren searches recursively, so every existing descendant, including the tab pages'
    // controls, forwards its keys to this filter.
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

namespace {

// The character code of a panel key (Escape, "+", "-"); 0 for any other.
int panelKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Plus: return 43;
    case Qt::Key_Minus: return 45;
    default: return 0;
    }
}

}  // namespace

bool ctlVelmoran::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (const int key = panelKey(static_cast<QKeyEvent&>(*event))) {
            UserControl_KeyPress(key);
            // The panel's key is consumed, so the focused control does not also act on Escape, "+"
            // or "-". All other events pass on unchanged.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vlm::ctl

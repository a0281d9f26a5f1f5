#pragma once

#include "cls_velmoran.h"
#include "panel_timer.h"

#include <QComboBox>
#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

namespace vlm {
class clsLanguage;
class ErrorReporter;
}  // namespace vlm

namespace vlm::ctl {

class StepEditor;

// A combo box the user cannot change while it is locked (it still looks and
// reads as usual; code may still select an item).
class LockableComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_locked = false;
};

// The mixer panel that the program places on its device window: the
// emulated display of the mixer, the formula to mix with its custom steps,
// the mixer's keys, and in service mode a tab of device tests.  While the
// panel is switched on it owns the device model, which owns the serial link.
//
// The program calls the invokable members by name and receives mixDone, with
// the Formula document of the mixed formula and the mixer's Results
// document as XML text, synchronously: its handler runs before the panel
// goes on.  No exception leaves a member; errors go to the panel's error
// reporter.
//
// The waits of the panel and of the device model let events run, so Power,
// Reset, Kill_Control and even the deletion of the panel may arrive inside
// one of the panel's own members: whatever that member still uses is kept
// alive until it returns, and it returns without touching the panel again
// once the panel is gone.
class ctlVelmoran : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList FormulaTypes READ FormulaTypes)
    Q_PROPERTY(QStringList JarSizes READ JarSizes)
    Q_PROPERTY(QStringList TimeIndexs READ TimeIndexs)

public:
    explicit ctlVelmoran(QWidget* parent = nullptr);
    ~ctlVelmoran() override;

    // --- What the program calls ---
    Q_INVOKABLE void setCompanyInfo(const QString& strCompany, const QString& strEmail, const QString& strPhone);
    Q_INVOKABLE void Init_Control(short nPort, short nLanguage, short nOverspeed,
                                  const QString& TranslationPath = QString(), bool ADMIN = false);
    Q_INVOKABLE void cmdPower_Click();
    // Takes the formula to mix; false when it was not taken: a mix is in
    // progress (from its start until its end is acknowledged), so the running
    // mix keeps its own formula, or the document could not be read
    // (reported).
    Q_INVOKABLE bool setFormulabyXML(const QString& xmlFormula);
    // Whether a mix is in progress on the panel.
    Q_INVOKABLE bool mixInProgress() const;
    Q_INVOKABLE void pressOK();
    Q_INVOKABLE void cmdOK_Click();
    Q_INVOKABLE void Kill_Control();
    Q_INVOKABLE QStringList FormulaTypes() const;
    Q_INVOKABLE QStringList JarSizes() const;
    Q_INVOKABLE QStringList TimeIndexs() const;

    // --- Services (set by whoever makes the panel, before Init_Control) ---
    // The shared state of the panel, its link and its device model: the
    // clock, the event pump, the serial ports and the message boxes can be
    // replaced there.
    ControlState& state();
    ErrorReporter& errorReporter() const;
    // Replaces the 2-second timer (while it is stopped).
    void setTimerFactory(const PanelTimerFactory& factory);

    // --- State, for the program's device window and for tests ---
    // Panels of this library, members still running, device models and
    // links still alive and closed ports not yet deleted: while there is
    // one, the library must stay loaded.
    static int coresInUse();
    bool started() const { return m_Started; }
    bool killed() const;
    const std::shared_ptr<clsVelmoran>& device() const { return Velmoran; }
    bool timerActive() const;

    // Private operations, reachable for tests.
    void cmdExecute_Click();
    void cmdPlus_Click();
    void cmdMinus_Click();
    void cmdEsc_Click();
    void cmdGetID_Click();
    void cmdClear_Click();
    void cmdReset_Click();
    void UserControl_KeyPress(int KeyAscii);
    void clearFormula();
    // The per-screen enabling of buttons, combos and the Custom Mix tab.
    void Velmoran_screenChange(std::int16_t nScreen);

    // --- Controls, named as the panel names them ---
    QLabel* lblInstructions = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdPlus = nullptr;
    QPushButton* cmdGetID = nullptr;
    QTabWidget* tabFormula = nullptr;
    // General
    QLabel* lblFormType = nullptr;
    LockableComboBox* cboFormType = nullptr;
    QLabel* lblJarSize = nullptr;
    QComboBox* cboJarSize = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblFormName = nullptr;
    QLabel* lblQTY = nullptr;
    QLabel* lblOrigQTY = nullptr;
    QLabel* lblMQTY = nullptr;
    QLabel* lblMakeQTY = nullptr;
    // Custom Mix
    StepEditor* custom = nullptr;
    // Debug
    QPushButton* cmdPower = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdExecute = nullptr;
    QPushButton* cmdEsc = nullptr;
    QPushButton* cmdMinus = nullptr;

    // Tabs of tabFormula.
    enum Tab { TabGeneral = 0, TabCustomMix = 1, TabDebug = 2 };
    // Size of the panel in twips.
    static constexpr int kWidthTwips = 5600;
    static constexpr int kHeightTwips = 7215;

signals:
    void mixDone(const QString& newLog, const QString& xmlResults);

protected:
    // The panel's keys (Escape, "+", "-"), wherever the focus is on it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Core;
    class Call;

    // The shared state, owned with the core.
    std::shared_ptr<ControlState> sharedState() const;

    // Building the face.
    void buildFace();
    QWidget* buildGeneralTab();
    QWidget* buildDebugTab();
    void watchKeys(QWidget* widget);

    // Lifecycle.
    bool startVelmoran();
    bool stopVelmoran();
    bool twoSecondWait(Call& call);
    // Switched on: a device model that connected and has not been stopped.
    bool panelOn() const { return Velmoran && m_Started; }

    // Formula panel.
    void refreshFormula();
    void translateForm();
    void cboFormType_Click();
    void cboJarSize_Click();
    void selectFormType(int position);
    void selectJarPosition(int position);
    bool formulaChosen() const;
    void enableOKAndClearWhenChosen();
    // The steps of the mix document above the jar's speed cap (1-based).
    QList<int> stepsOverSpeedCap() const;

    // Buttons and keys.
    void sendKey(const char* procedure, std::int32_t command, bool debug);
    // The buttons of the panel's keys (OK, Plus, Get last ID, and the
    // service tab's Escape) are on exactly where their key applies
    // (clsVelmoran::takesKey); all are off while the panel is off.  OK on the
    // start-up screen also needs a formula with a type and a jar size.  The
    // service tab's Minus is the technician's, like its single commands: not
    // governed by the screen.
    void enableKeys();
    // Clear Formula and Get last ID: the device model (when there is one)
    // back on the start-up screen, then that screen's enabling.
    void backToStartUp();
    void setCustomTabEnabled(bool enabled);

    // Events of the device model.
    void Velmoran_timerStatus(bool Active);
    void Velmoran_mixDone(const XmlDoc& MixID);
    void Velmoran_StoppedWait(std::int16_t nResult);
    void tmrDataSet2_Timer();

    // Painting through the panel's own painter; a failure is reported.
    template <class Page>
    void paint(const char* procedure, Page page);

    // A text through the catalogue.
    QString T(const char* english) const;
    void report(const char* procedure, const std::exception& e) const;
    void message(const QString& text, MsgIcon icon, const QString& title);

    std::shared_ptr<Core> m_core;
    std::shared_ptr<clsVelmoran> Velmoran;
    bool m_Started = false;
    std::int16_t m_Overspeed = 0;
    std::unique_ptr<PanelTimer> tmrDataSet2;
};

}  // namespace vlm::ctl

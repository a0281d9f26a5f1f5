#pragma once

#include "device_command.h"
#include "serial_port.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace vlm {
class Clock;
class ErrorReporter;
class EventPump;
class Prompter;
class clsLanguage;
}  // namespace vlm

namespace vlm::ctl {

class clsFormula;  // the panel's formula holder

// Hours, minutes and seconds while the mix-time table is built.
struct RunningTime {
    std::int16_t hours = 0;
    std::int16_t minutes = 0;
    std::int16_t seconds = 0;
};

// The library-wide state of the control library.  The control owns one and
// hands it to the link, the device model and the display; they read and write
// these members directly.  Everything runs on the control's thread.
struct ControlState {
    // Objects and settings.
    bool g_Admin = false;                   // service mode: dialogue log records, Debug tab
    ErrorReporter* g_Err = nullptr;         // receiver of every trapped error
    clsLanguage* g_Lang = nullptr;          // the translation catalogue
    std::shared_ptr<clsFormula> g_Formula;  // the formula loaded into the panel

    // Name tables.
    std::array<QString, 10> g_FormulaTypes;
    std::array<QString, 10> g_JarSizes;
    std::array<QString, 256> g_TimeIndexs;
    std::array<QString, kScreenCount> g_ScreenNames;
    std::array<QString, kStatusCount> g_StatusNames;

    // Device and panel state.
    // The panel screen shown; written only by the device model
    // (clsVelmoran::setCurrScreen), which tells the panel's buttons.
    std::int16_t m_intCurrScreen = 0;
    std::int16_t g_MixType = 0;
    std::int16_t g_JarSize = 0;
    QString g_HardwareVersion;
    bool g_CustomMix = false;
    std::int32_t g_VlmCommand = 0;
    std::int16_t g_StopWait = 0;  // 0 none, 3 escape
    bool g_PortErrorShown = false;
    bool g_ClearOnOK = false;
    RunningTime g_RunningTime;

    // Services of the platform layer.
    Clock* clock = nullptr;         // time for every wait, time-out and mix time
    Prompter* prompter = nullptr;   // message boxes
    EventPump* pump = nullptr;      // how waits let events run; null: Qt's event loop
    SerialPortFactory portFactory;  // makes the serial port of each link start; empty: termios
    QByteArray accessCode;          // the mixer's logon code; empty: VELMORAN_ACCESS_CODE or the factory code
    QString folder;                 // the control library's folder (debug logs, language file)
    QString appTitle = QStringLiteral("VlmCtl");  // title of message boxes that name none

    // Refills the screen and status name tables.
    void fillNameTables();
};

}  // namespace vlm::ctl

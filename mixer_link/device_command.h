#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace vlm::ctl {

using Bytes = std::vector<std::uint8_t>;

// Command codes of the mixer.  Codes without a name are never sent.
enum DeviceCommand : std::int32_t {
    cOperator = 0x80,
    cProgrammer = 0x81,
    cAdmin = 0x82,
    cLogoff = 0x83,
    cInquireLogon = 0x84,
    cEsc = 0x85,
    cMinus = 0x86,
    cPlus = 0x87,
    cOK = 0x88,
    cReadVersion = 0x89,
    cWriteVersion = 0x8A,
    cReadLastID = 0x8B,
    cUnlockOK = 0x8C,
    cLockOK = 0x8D,
    cGetProgram = 0x90,
    cSetProgram = 0x91,
    cSelectPreSet = 0x92,
    cOperateMix = 0x93,
    cInteruptMix = 0x94,
    cContinueMix = 0x95,
    cCancelMix = 0x96,
    cGetCurrMix = 0x97,
    cSetJarSize = 0x98,
    cGetDataSet1 = 0x99,
    cGetDataSet2 = 0x9A,
    cGetMixingRev = 0x9B,
    cGetEndMixingRev = 0x9C,
    cGetLiftingCycles = 0x9D,
    cGetEndLiftingCycles = 0x9E,
    cGetTotalMotorRev = 0x9F,
    cMotorStatus = 0xA0,
    cStatus = 0xA1,
    cStatus2 = 0xA2,
    cDunno = 0xA3,
    cDunno1 = 0xA4,
    cStartPos = 0xA8,
    cLightSensor = 0xA9,
    cMoveLower = 0xAA,
    cMoveHigher = 0xAB,
    cSetLiftingSpeed = 0xAC,
    cSetMixingCycles = 0xAD,
    cSetPreGrind = 0xAE,
    cSetMixingData = 0xAF,
    cReadEEByte = 0xB2,
    cReset = 0xBA,
    cReadByte = 0xBB,
};

// The link status: where the device stands in a mix.
enum LinkStatus : std::int32_t {
    enPreProgram = 0,
    enProgramSet = 1,
    enMount = 2,
    enPregrind = 3,
    enMixing = 4,
    enBreak = 5,
    enFreespin = 6,
    enData = 7,
    enPostProgram = 8,
    enCalculate = 9,
    enMalfunction = 10,
    enStarting = 11,
    enCombInsert = 12,
    enCombLift = 13,
    enCombMixTime = 14,
    enCombSpeed = 15,
    enCombStart = 16,
    enCombRunning = 17,
    enCombFinish = 18,
    enBreak2 = 19,
    enBreakPregrind = 20,
    enBreakPregrind2 = 21,
};

constexpr int kStatusCount = 22;
constexpr int kScreenCount = 33;

// The screens of the mixer's panel.  The ones the panel never shows are named
// so that the name table is complete.
enum PanelScreen : std::int16_t {
    sIntro = 0,
    sType = 1,
    sSize = 2,
    sProgram = 3,
    sStartPosition = 4,
    sMount = 5,
    sFixingShaft = 6,
    sMainMix = 7,
    sCalculate = 8,
    sMixingData = 9,
    sPreGrindReady = 10,
    sPreGrindRunning = 11,
    sShaftError = 12,
    sRemoveJar = 13,
    sFreeSpin = 14,
    sBreakMix = 15,
    sMalfunction = 16,
    sPrepareFreeSpin = 17,
    sCombInsert = 18,
    sCombMotor = 19,
    sCombLifter = 20,
    sCombMixTime = 21,
    sCombSpeed = 22,
    sCombStart = 23,
    sCombRunning = 24,
    sCombBroken = 25,
    sCombBroken2 = 26,
    sCombFinish = 27,
    sCombData = 28,
    sIntro2 = 29,  // asking for it shows sIntro
    sBreakMotor = 30,
    sBreakPregrind = 31,
    sStartUp = 32,
};

// Names of the link status values, by value.
const std::array<QString, kStatusCount>& statusNames();
// Names of the panel screens sIntro (0) to sStartUp (32), by number.
const std::array<QString, kScreenCount>& screenNames();

// Line settings of the serial port.
inline constexpr const char* kLineSettings = "19200,n,8,1";

}  // namespace vlm::ctl

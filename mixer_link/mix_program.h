#pragma once

#include "device_command.h"

#include <QString>

#include <array>
#include <vector>

namespace vlm::ctl {

// The mixer's program: 65 bytes.  Byte 0 is PreGrind * 16 + FreeSpin; step i
// (0 to 15) takes bytes 4i+1 to 4i+4: lift speed code (RPM / 24), mix speed
// code (RPM / 12), mix-time code, cycles.  A step whose mix speed code and
// mix-time code are both 0 ends the program.
constexpr int kProgramLength = 65;
constexpr int kMaxProgramSteps = 16;

// One step as codes, the way the mixer stores it.
struct ProgramStepCodes {
    int liftCode = 0;
    int mixCode = 0;
    int timeCode = 0;
    int cycles = 0;
};

// Builds the 65 bytes.  PreGrind and FreeSpin must each be 0 to 15, each code
// 0 to 255 and there may be at most 16 steps; anything else throws
// std::invalid_argument and no program is made.
Bytes encodeProgram(int preGrind, int freeSpin, const std::vector<ProgramStepCodes>& steps);

// One step as read back from the mixer.
struct MixStepRecord {
    std::int16_t MixRPM = 0;
    std::int16_t LiftRPM = 0;
    QString MixTime;  // "hh:mm:ss" of its mix-time code
    std::int16_t Cycles = 0;
};

// What the link keeps of the program read back.
struct ProgramReadBack {
    Bytes bytes;  // the program as read (reply positions 2 to 66)
    bool m_blnHasPreGrind = false;
    std::vector<MixStepRecord> m_Steps;
    std::int32_t m_lngTotalMixTime = 0;  // seconds of all timed steps
};

// Reads a cGetProgram reply (program byte k at reply position k + 2).  The
// program bytes and the steps of an earlier program are always replaced
// first, also when no step is read back.  A reply too short for a step that is examined throws
// std::out_of_range; the steps read up to then stay.
void parseMix(const Bytes& resp, const std::array<QString, 256>& timeIndexs, ProgramReadBack& program);

}  // namespace vlm::ctl

/*
 * Converts between a mix program's steps and the 65-byte form the mixer stores. encodeProgram
 * checks each value's range and packs the codes into bytes; parseMix reads a cGetProgram reply
 * back into step records, with speeds in RPM, each duration as time text from the mix-time table,
 * and a running total of seconds. Reading stops at the first step whose mix speed and time codes
 * are both zero, or after step 15.
 */
#include "mix_program.h"

#include "mix_times.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vlm::ctl {

namespace {

std::uint8_t checkedByte(int value, int low, int high, const char* what)
{
    if (value < low || value > high)
        throw std::invalid_argument(std::string(what) + " out of range");
    return static_cast<std::uint8_t>(value);
}

std::uint8_t programByte(const Bytes& resp, std::size_t pos)
{
    if (pos >= resp.size())
        throw std::out_of_range("program reply too short");
    return resp[pos];
}

}  // namespace

Bytes encodeProgram(int preGrind, int freeSpin, const std::vector<ProgramStepCodes>& steps)
{
    if (steps.size() > static_cast<std::size_t>(kMaxProgramSteps))
        throw std::invalid_argument("more than 16 steps");
    Bytes program(kProgramLength, 0);
    // PreGrind fills the high nibble and FreeSpin the low one: 3 and 5 give 53 (0x35).
    program[0] = static_cast<std::uint8_t>(checkedByte(preGrind, 0, 15, "PreGrind") * 16
                                           + checkedByte(freeSpin, 0, 15, "FreeSpin"));
    // Bytes of unused steps stay zero, which is what ends the program when it is read back.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const ProgramStepCodes& s = steps[i];
        program[4 * i + 1] = checkedByte(s.liftCode, 0, 255, "lift speed");
        program[4 * i + 2] = checkedByte(s.mixCode, 0, 255, "mix speed");
        program[4 * i + 3] = checkedByte(s.timeCode, 0, 255, "mix time");
        program[4 * i + 4] = checkedByte(s.cycles, 0, 255, "cycles");
    }
    return program;
}

void parseMix(const Bytes& resp, const std::array<QString, 256>& timeIndexs, ProgramReadBack& program)
{
    // Everything between the command byte and the checksum, at most 65 bytes.
    const std::size_t first = std::min<std::size_t>(2, resp.size());
    const std::size_t bytesEnd =
        resp.size() > first ? std::min<std::size_t>(resp.size() - 1, 2 + kProgramLength) : first;
    program.bytes.assign(resp.begin() + static_cast<std::ptrdiff_t>(first),
                         resp.begin() + static_cast<std::ptrdiff_t>(bytesEnd));
    program.m_lngTotalMixTime = 0;
    program.m_Steps.clear();
    // This throws on a reply shorter than three bytes, after the bytes and steps were already
    // cleared.
    program.m_blnHasPreGrind = programByte(resp, 2) >= 16;

    // Last step to examine: (length - 4) / 4 - 1, rounded half to even; step
    // 15 for the full 68-byte reply.
    const double last = std::nearbyint((static_cast<double>(resp.size()) - 4.0) / 4.0 - 1.0);
    for (int i = 0; i <= static_cast<int>(last) && i < kMaxProgramSteps; ++i) {
        const std::size_t base = static_cast<std::size_t>(4 * i);
        const std::uint8_t mixCode = programByte(resp, base + 4);
        const std::uint8_t timeCode = programByte(resp, base + 5);
        if (mixCode == 0 && timeCode == 0)
            break;
        MixStepRecord rec;
        // Codes become speeds: lift code 10 gives 240 RPM, mix code 10 gives 120 RPM.
        rec.LiftRPM = static_cast<std::int16_t>(programByte(resp, base + 3) * 24);
        rec.MixRPM = static_cast<std::int16_t>(mixCode * 12);
        rec.MixTime = timeIndexs[timeCode];
        rec.Cycles = programByte(resp, base + 6);
        program.m_Steps.push_back(rec);
        // A time text not in "hh:mm:ss" form adds 0 seconds.
        program.m_lngTotalMixTime += secondsOfTimeText(rec.MixTime);
    }
}

}  // namespace vlm::ctl

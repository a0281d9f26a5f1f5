/*
 * Builds and checks the byte frames of the mixer link, whose last byte is the sum of all earlier
 * bytes modulo 256, and turns frames into hex text for the logs.
 */
#include "frames.h"

namespace vlm::ctl {

Bytes buildCommandSet(std::int32_t bCmd, const Bytes* vData)
{
    const std::size_t n = vData ? vData->size() : 0;
    // One byte longer than code plus data so the checksum fills the last slot; with no data, code
    // 0x89 gives 89 89.
    Bytes frame(n + 2, 0);
    frame[0] = static_cast<std::uint8_t>(bCmd & 0xFF);
    for (std::size_t i = 0; i < n; ++i)
        frame[i + 1] = (*vData)[i];
    frame.back() = CalculateLRC(frame);
    return frame;
}

std::uint8_t CalculateLRC(const Bytes& buf)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < buf.size(); ++i)
        sum += buf[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

bool VerifyChecksum(Bytes& buf)
{
    if (buf.size() < 2)
        return false;
    // Zeroing the first byte removes it from the sum; the caller's buffer keeps the zero
    // afterwards.
    buf[0] = 0;
    return CalculateLRC(buf) == buf.back();
}

std::size_t fixedReplyLength(std::int32_t command)
{
    switch (command) {
    case cReadVersion: return 9;
    case cReadLastID: return 17;
    case cGetProgram: return 68;
    case cMotorStatus:
    case cStatus:
    case cStatus2:
    case cGetDataSet1: return 4;
    default: return 0;
    }
}

void appendBuffer(Bytes& buffer, const Bytes& vInput)
{
    buffer.insert(buffer.end(), vInput.begin(), vInput.end());
}

QString byteText(const Bytes& buf)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(static_cast<qsizetype>(buf.size() * 3));
    for (std::uint8_t b : buf) {
        // High nibble first, then low: 0x8B gives "8B ".
        out += QLatin1Char(digits[b >> 4]);
        out += QLatin1Char(digits[b & 0x0F]);
        out += QLatin1Char(' ');
    }
    return out;
}

}  // namespace vlm::ctl

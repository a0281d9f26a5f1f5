#pragma once

#include "device_command.h"

#include <optional>

namespace vlm::ctl {

// A command frame: the command code, its data bytes, then the checksum (the
// sum of every byte before it, modulo 256).  Without data the frame is two
// bytes, the code twice.
Bytes buildCommandSet(std::int32_t bCmd, const Bytes* vData = nullptr);
inline Bytes buildCommandSet(std::int32_t bCmd, const Bytes& vData)
{
    return buildCommandSet(bCmd, &vData);
}

// Sum of every element but the last, modulo 256.
std::uint8_t CalculateLRC(const Bytes& buf);

// Checks an assembled reply: for two bytes or more, sets buf[0] to 0 (the first
// byte of a reply is not covered by its checksum) and compares the sum of the
// rest with the last byte.  Fewer than two bytes never pass and are left as
// they are.
bool VerifyChecksum(Bytes& buf);

// The length of the reply to `command` where the reply's layout ends at a
// fixed position: the last position the link reads, then the checksum.  The
// version (positions 3 to 7: 9 bytes), the data of the last mix (3 to 15: 17
// bytes), the program read back (2 to 66: 68 bytes) and the status, motor
// status and data set 1 replies (position 2: 4 bytes).  0 for every other
// command, whose reply length the layouts leave open.
std::size_t fixedReplyLength(std::int32_t command);

// Appends the bytes just read to the receive buffer, in order.
void appendBuffer(Bytes& buffer, const Bytes& vInput);

// Byte text of a frame or buffer: each byte as two upper-case hex digits and a
// space ("8B 8B ").
QString byteText(const Bytes& buf);

}  // namespace vlm::ctl

/*
 * Checks the serial frame helpers. A command frame is its command byte, its data, then the low
 * byte of their sum. A reply passes when its last byte equals the low byte of the sum of the bytes
 * between its first and its last. The buffer helpers append bytes in order and print them as hex.
 */
#include "fakes.h"
#include "frames.h"

#include <gtest/gtest.h>

using namespace vlm::ctl;

TEST(Frames, CommandFramesCarryTheirAdditiveChecksum)
{
    struct Case {
        std::int32_t cmd;
        Bytes data;
        Bytes frame;
    };
    // A command with no data is its byte twice, because the checksum of a single byte is that
    // byte; for the preset, 0x92 + 3 + 3 + 0 gives 0x98.
    const Case cases[] = {
        {cOK, {}, {0x88, 0x88}},
        {cReadVersion, {}, {0x89, 0x89}},
        {cSelectPreSet, {0x03, 0x03, 0x00}, {0x92, 0x03, 0x03, 0x00, 0x98}},
        // 0x81 + 8 * 0x7A = 0x451: only the low byte is kept.
        {cProgrammer, Bytes(8, 0x7A), {0x81, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x51}},
    };
    for (const Case& c : cases) {
        const Bytes frame = c.data.empty() ? buildCommandSet(c.cmd) : buildCommandSet(c.cmd, c.data);
        EXPECT_EQ(frame, c.frame) << std::hex << c.cmd;
    }
}

TEST(Frames, ProgramUploadIs67Bytes)
{
    Bytes program(65);
    for (std::size_t i = 0; i < program.size(); ++i)
        program[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes frame = buildCommandSet(cSetProgram, program);
    ASSERT_EQ(frame.size(), 67u);
    EXPECT_EQ(frame.front(), 0x91);
    EXPECT_TRUE(std::equal(program.begin(), program.end(), frame.begin() + 1));
    // The checksum covers the command byte 0x91 and all 65 program bytes, which makes 67 bytes
    // with the checksum.
    unsigned sum = 0x91;
    for (auto b : program)
        sum += b;
    EXPECT_EQ(frame.back(), sum & 0xFF);
}

TEST(Frames, ReplyChecksumIgnoresTheFirstByte)
{
    struct Case {
        Bytes reply;
        bool passes;
    };
    // For 0x00 0x10 0x20 0x30, the middle bytes 0x10 + 0x20 sum to 0x30, so the reply passes; a
    // reply of fewer than two bytes fails.
    const Case cases[] = {
        {{}, false},
        {{0x06}, false},
        {{0x06, 0x00}, true},
        {{0x06, 0x01}, false},
        {{0xFF, 0x12, 0x12}, true},  // position 2 equal to position 1
        {{0x00, 0x10, 0x20, 0x30}, true},
        {{0x00, 0x10, 0x20, 0x31}, false},
        {{0x55, 0xF0, 0x20, 0x10}, true},  // wraps around 256
    };
    for (const Case& c : cases) {
        Bytes buf = c.reply;
        EXPECT_EQ(VerifyChecksum(buf), c.passes) << byteText(c.reply).toStdString();
        if (buf.size() >= 2)
            EXPECT_EQ(buf[0], 0);  // cleared in the caller's buffer
        else
            EXPECT_EQ(buf, c.reply);
    }
}

TEST(Frames, BufferAppendsInOrderAndByteTextFormats)
{
    Bytes buffer;
    appendBuffer(buffer, {});
    EXPECT_TRUE(buffer.empty());
    appendBuffer(buffer, {0x8B});
    appendBuffer(buffer, {0x8B, 0x0A});
    EXPECT_EQ(buffer, (Bytes{0x8B, 0x8B, 0x0A}));
    // Each byte becomes two upper-case hex digits and a space, so the text ends in a space.
    EXPECT_EQ(byteText(buffer), QStringLiteral("8B 8B 0A "));
    EXPECT_EQ(byteText({}), QString());
}

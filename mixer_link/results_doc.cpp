/*
 * Turns a cReadLastID reply into an XML Results document describing the previous mix: an
 * identification text from reply positions 3 to 7, the type and jar size names looked up in the
 * state's tables, counters decoded from little-endian byte groups, the preparation number and the
 * hardware version. Each byte read is bounds-checked. Any failure, a short reply or a table index
 * above 9, is caught at the end, reported with code "9" and turned into a null document, so
 * callers get either a complete document or none.
 */
#include "results_doc.h"

#include "error_reporter.h"
#include "prompter.h"

#include <stdexcept>

namespace vlm::ctl {

namespace {

// Minimum reply: data up to position 15, then the checksum.
constexpr std::size_t kMinReply = 17;

// An out-of-range position ends the whole parse through the catch in parseID.
std::uint8_t resultByte(const Bytes& resp, std::size_t pos)
{
    if (pos >= resp.size())
        throw std::out_of_range("Subscript out of range");
    return resp[pos];
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// The tables hold ten entries, 0 to 9; any higher index throws.
const QString& nameAt(const std::array<QString, 10>& table, std::uint8_t index)
{
    if (index > 9)
        throw std::out_of_range("Subscript out of range");
    return table[index];
}

void setValueDesc(pugi::xml_node el, const QString& value, const char* desc)
{
    el.append_attribute("Value").set_value(value.toUtf8().constData());
    el.append_attribute("Desc").set_value(desc);
}

void addChild(pugi::xml_node root, const char* name, const QString& value, const char* desc)
{
    setValueDesc(root.append_child(name), value, desc);
}

}  // namespace

XmlDoc parseID(const Bytes& resp, const ControlState& state)
{
    try {
        auto doc = std::make_shared<pugi::xml_document>();
        // Position 7 holding 0x41 ('A') marks a mix without interruption; any other byte gives
        // "U".
        const QString letter = resultByte(resp, 7) == 0x41 ? QStringLiteral("A") : QStringLiteral("U");
        // Four bytes as two-digit decimals, then the letter: bytes 1, 2, 3, 0 and 0x41 give
        // "01020300A"; a byte above 99 takes three digits.
        const QString id = twoDigits(resultByte(resp, 3)) + twoDigits(resultByte(resp, 4))
                           + twoDigits(resultByte(resp, 5)) + twoDigits(resultByte(resp, 6)) + letter;

        pugi::xml_node root = doc->append_child("Results");
        setValueDesc(root, id, "Value Returned for Previous Mix");
        addChild(root, "Type", nameAt(state.g_FormulaTypes, resultByte(resp, 3)), "Mix Type");
        addChild(root, "Size", nameAt(state.g_JarSizes, resultByte(resp, 4)), "Jar Size");
        addChild(root, "ManualSetting", QString::number(resultByte(resp, 5)), "Manual Program Number");
        addChild(root, "PreGrind", QString::number(resultByte(resp, 6)), "Number of Additional PreGrind Cycles");
        addChild(root, "Interuption", letter, "A = Without Interuption U = With Interuption");
        // Little-endian: bytes 0x10, 0x27, 0, 0 give 10000.
        const std::uint32_t revolutions = static_cast<std::uint32_t>(resultByte(resp, 8))
                                          | static_cast<std::uint32_t>(resultByte(resp, 9)) << 8
                                          | static_cast<std::uint32_t>(resultByte(resp, 10)) << 16
                                          | static_cast<std::uint32_t>(resultByte(resp, 11)) << 24;
        addChild(root, "TotalMixingRevolutions", QString::number(revolutions), "Total Mixing Motor Revolutions");
        // Low byte at 12, high at 13: 0xE8 and 0x03 give 1000.
        addChild(root, "LiftingCycles", QString::number(resultByte(resp, 13) * 256 + resultByte(resp, 12)),
                 "Lifting Motor Cycles");

        // Reached only after position 13 was read, so the reply has at least 14 bytes and
        // `highest` cannot underflow; a 16-byte reply shows 15.
        if (resp.size() < kMinReply) {
            // The last byte is the checksum: without a data byte at position
            // 15 there is no preparation number.
            const std::size_t highest = resp.size() - 1;
            if (state.prompter)
                state.prompter->message(QStringLiteral("Receive buffer length = ") + QString::number(highest),
                                        MsgButtons::OK, MsgIcon::None, state.appTitle);
            // Thrown after the message so the caller still gets a null document.
            throw std::out_of_range("Subscript out of range");
        }
        addChild(root, "PreparationNumber", QString::number(resultByte(resp, 15) * 256 + resultByte(resp, 14)),
                 "Preparation");
        addChild(root, "HardwareVersion", state.g_HardwareVersion, "Velmoran Hardware Version");
        return doc;
    } catch (const std::exception& e) {
        // The error is reported only when a reporter is set; the null return happens either way.
        if (state.g_Err)
            state.g_Err->report(QStringLiteral("clsComm:parseID"), QString::fromUtf8(e.what()), QStringLiteral("9"));
        return nullptr;
    }
}

}  // namespace vlm::ctl

/*
 * Builds the table that turns a step's mix-time byte into "hh:mm:ss" text by counting a running
 * time upward through fixed bands of codes, each band adding a larger increment per code, and
 * converts texts back to codes and to seconds. BuildTimeIndexs uses the state's running time as
 * its counter, so it resets it first and leaves it at the last entry's time. timeTable builds the
 * table once on a scratch state and keeps the result.
 */
#include "mix_times.h"

#include <QStringList>

namespace vlm::ctl {

namespace {

QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString runningText(const RunningTime& t)
{
    return two(t.hours) + QLatin1Char(':') + two(t.minutes) + QLatin1Char(':') + two(t.seconds);
}

// One band of codes: each code after the previous band's last, up to `last`, adds `minutes` to the
// previous code's time, or `seconds` when `minutes` is 0.
struct Range {
    int last;  // last code of the range
    std::int16_t seconds;
    std::int16_t minutes;
};

// Codes up to `last` add the step given in seconds or minutes.
constexpr Range kRanges[] = {
    {60, 1, 0},  {119, 2, 0}, {143, 5, 0},  {161, 10, 0}, {176, 30, 0},
    {220, 0, 1}, {232, 0, 5}, {244, 0, 10}, {255, 0, 30},
};

}  // namespace

QString AddTime(ControlState& state, int unit, std::int16_t amount)
{
    RunningTime& t = state.g_RunningTime;
    switch (unit) {
    case 0: t.hours = static_cast<std::int16_t>(t.hours + amount); break;
    case 1: {
        const int sum = t.minutes + amount;
        if (sum < 60) {
            t.minutes = static_cast<std::int16_t>(sum);
        } else {
            t.minutes = 0;
            t.hours = static_cast<std::int16_t>(t.hours + 1);
        }
        break;
    }
    case 2: {
        const int sum = t.seconds + amount;
        // Code 59 reads "00:00:59"; code 60 adds 1 second, reaching 60, so seconds become 0 and
        // minutes 1, giving "00:01:00"; code 61 adds 2 seconds, giving "00:01:02".
        if (sum < 60) {
            t.seconds = static_cast<std::int16_t>(sum);
        } else {
            t.seconds = 0;
            if (t.minutes + 1 < 60) {
                t.minutes = static_cast<std::int16_t>(t.minutes + 1);
            } else {
                t.minutes = 0;
                t.hours = static_cast<std::int16_t>(t.hours + 1);
            }
        }
        break;
    }
    default: break;
    }
    return runningText(t);
}

void BuildTimeIndexs(ControlState& state)
{
    // The counter must start at zero; a leftover running time would shift every entry.
    state.g_RunningTime = RunningTime{};
    state.g_TimeIndexs[0] = QStringLiteral("00:00:00");
    int code = 1;
    for (const Range& r : kRanges) {
        // `code` carries on from where the previous band stopped, so the bands fill codes 1 to 255
        // in order without gaps.
        for (; code <= r.last; ++code) {
            state.g_TimeIndexs[static_cast<std::size_t>(code)] =
                r.minutes ? AddTime(state, 1, r.minutes) : AddTime(state, 2, r.seconds);
        }
    }
}

std::int16_t getTimeIndex(const ControlState& state, const QString& text)
{
    // Searched from code 0 upward; an unknown text gives 0, which is also the code of "00:00:00".
    for (std::size_t i = 0; i < state.g_TimeIndexs.size(); ++i) {
        if (state.g_TimeIndexs[i] == text)
            return static_cast<std::int16_t>(i);
    }
    return 0;
}

const std::array<QString, 256>& timeTable()
{
    // Built inside a lambda so the static is initialized once, on the first call, without touching
    // any caller's state.
    static const std::array<QString, 256> table = [] {
        ControlState scratch;
        BuildTimeIndexs(scratch);
        return scratch.g_TimeIndexs;
    }();
    return table;
}

std::int32_t secondsOfTimeText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // Anything but three parts, or any part that is not an integer, gives 0: "90:00" gives 0,
    // "01:30:00" gives 5400.
    if (parts.size() != 3)
        return 0;
    bool okH = false, okM = false, okS = false;
    const int h = parts[0].toInt(&okH);
    const int m = parts[1].toInt(&okM);
    const int s = parts[2].toInt(&okS);
    if (!okH || !okM || !okS)
        return 0;
    return h * 3600 + m * 60 + s;
}

}  // namespace vlm::ctl

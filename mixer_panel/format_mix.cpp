/*
 * Turns a CustomMix document into the mixer's byte program. Each child of CustomMix becomes one
 * set of step codes, read with the strict number parser. PreGrind and FreeSpin are read leniently.
 * encodeProgram then packs and checks everything.
 */
#include "format_mix.h"

#include "mix_program.h"
#include "mix_times.h"
#include "panel_numbers.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace vlm::ctl {

namespace {

QString attribute(const pugi::xml_node& node, const char* name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// A rounded value as an int; anything far outside a byte stays out of range
// for encodeProgram's checks.
int code(double value)
{
    // Clamping before the cast keeps huge values from overflowing int: 300.4 ends as 300 and -5 as
    // -1.
    const double rounded = std::nearbyint(value);
    return static_cast<int>(std::fmax(-1.0, std::fmin(rounded, 1.0e6)));
}

}  // namespace

Bytes formatMixProgram(const XmlDoc& mix, const ControlState& state)
{
    const pugi::xml_node customMix = mix ? mix->child("CustomMix") : pugi::xml_node();
    if (!customMix)
        throw std::invalid_argument("The mix document has no CustomMix element");

    std::vector<ProgramStepCodes> steps;
    for (const pugi::xml_node& step : customMix.children()) {
        // Checked before adding, so the last allowed step is accepted and the next child throws.
        if (steps.size() == static_cast<std::size_t>(kMaxProgramSteps))
            throw std::invalid_argument("A custom mix has at most 16 steps");
        ProgramStepCodes codes;
        // Speeds are checked as whole numbers first and then scaled. LiftRPM "100" gives 100 / 24
        // = 4.17, so code 4. MixRPM "66" gives 5.5, so code 6 (half to even).
        codes.liftCode = code(wholeNumber(attribute(step, "LiftRPM"), "LiftRPM") / 24.0);
        codes.mixCode = code(wholeNumber(attribute(step, "MixRPM"), "MixRPM") / 12.0);
        codes.timeCode = getTimeIndex(state, attribute(step, "MixTime"));
        codes.cycles = wholeNumber(attribute(step, "Cycles"), "Cycles");
        steps.push_back(codes);
    }
    // Unlike the step values, these never throw on bad text: "3 s" reads as 3 and "x" as 0.
    return encodeProgram(code(leadingNumber(attribute(customMix, "PreGrind"))),
                         code(leadingNumber(attribute(customMix, "FreeSpin"))), steps);
}

}  // namespace vlm::ctl

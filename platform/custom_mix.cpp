/*
 * Reads and writes the CustomMix document as text-for-text MixSettings and MixStep values, and
 * checks steps numerically. The reader and writer share kStepAttributes, so texts[i] always pairs
 * with the same attribute and a written step reads back equal. readMixSettings() throws on a
 * missing setting, while readMixSteps() stops early and reports through `error`. mixSpeedCode()
 * turns a MixRPM text into the code that stepsOverSpeedCap() compares with the cap from
 * mixSpeedCap().
 */
#include "custom_mix.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace vlm {

namespace {

// Index order here fixes the field order of MixStep in both reading and writing.
const char* const kStepAttributes[] = {"LiftRPM", "MixRPM", "MixTime", "Cycles"};

// The text of an attribute; none when the node lacks it.
std::optional<QString> attributeText(const pugi::xml_node& node, const char* name)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return std::nullopt;
    return QString::fromUtf8(a.value());
}

std::string missing(const pugi::xml_node& node, const char* name)
{
    return std::string("The ") + node.name() + " element has no " + name;
}

}  // namespace

MixSettings readMixSettings(const pugi::xml_document& doc)
{
    MixSettings settings;
    const pugi::xml_node mix = doc.child("CustomMix");
    if (!mix)
        return settings;
    const std::optional<QString> freeSpin = attributeText(mix, "FreeSpin");
    if (!freeSpin)
        throw std::invalid_argument(missing(mix, "FreeSpin"));
    const std::optional<QString> preGrind = attributeText(mix, "PreGrind");
    if (!preGrind)
        throw std::invalid_argument(missing(mix, "PreGrind"));
    settings.FreeSpin = *freeSpin;
    settings.PreGrind = *preGrind;
    return settings;
}

std::vector<MixStep> readMixSteps(const pugi::xml_document& doc, QString* error)
{
    std::vector<MixStep> steps;
    if (error)
        error->clear();
    // The XPath "//Mix" matches Mix elements at any depth, not only children of CustomMix.
    for (const pugi::xpath_node& found : doc.select_nodes("//Mix")) {
        const pugi::xml_node node = found.node();
        std::optional<QString> texts[4];
        for (int i = 0; i < 4; ++i) {
            texts[i] = attributeText(node, kStepAttributes[i]);
            if (!texts[i]) {
                if (error)
                    *error = QString::fromStdString(missing(node, kStepAttributes[i]));
                // Returns the steps read so far; later Mix elements are not looked at.
                return steps;
            }
        }
        steps.push_back({*texts[0], *texts[1], *texts[2], *texts[3]});
    }
    return steps;
}

std::shared_ptr<pugi::xml_document> makeCustomMix(const MixSettings& settings, const std::vector<MixStep>& steps)
{
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node mix = doc->append_child("CustomMix");
    mix.append_attribute("PreGrind").set_value(settings.PreGrind.toUtf8().constData());
    mix.append_attribute("FreeSpin").set_value(settings.FreeSpin.toUtf8().constData());
    for (const MixStep& step : steps) {
        pugi::xml_node node = mix.append_child("Mix");
        const QString* texts[] = {&step.LiftRPM, &step.MixRPM, &step.MixTime, &step.Cycles};
        for (int i = 0; i < 4; ++i)
            node.append_attribute(kStepAttributes[i]).set_value(texts[i]->toUtf8().constData());
    }
    return doc;
}

bool isValidMixStep(int lift, int speed, int timeCode, int cycles)
{
    const bool byTime = timeCode > 0;
    const bool byCycles = cycles > 0;
    // Exactly one of time and cycles must be positive; a zero or negative value counts as not set.
    // Example: lift 1, speed 10, time 3, cycles 0 passes; time 3 with cycles 5 fails.
    return lift != 0 && speed != 0 && byTime != byCycles;
}

std::optional<int> mixSpeedCap(bool overspeed, int jarCode)
{
    if (overspeed)
        return 250;
    switch (jarCode) {
    case 1:
    case 2:
    case 3: return 208;
    case 4:
    case 5:
    case 6: return 191;
    case 7:
    case 8: return 175;
    case 9: return 166;
    default: return std::nullopt;
    }
}

std::optional<int> mixSpeedCode(const QString& mixRPM)
{
    const QString trimmed = mixRPM.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // toDouble also takes "inf" and "nan"; neither is a speed.
    if (trimmed.isEmpty() || !ok || !std::isfinite(value))
        return std::nullopt;
    // With the default rounding mode, nearbyint rounds half to even.
    const double whole = std::nearbyint(value);
    if (whole < -32768.0 || whole > 32767.0)
        return std::nullopt;
    // Example: "30" is 2.5 units of 12 and rounds to 2; "42" is 3.5 and rounds to 4.
    return static_cast<int>(std::nearbyint(whole / 12.0));
}

QList<int> stepsOverSpeedCap(const pugi::xml_node& customMix, int cap)
{
    QList<int> over;
    int step = 0;
    for (const pugi::xml_node& node : customMix.children()) {
        ++step;
        // A child without MixRPM gives an empty text, hence no code, so it is never counted as
        // over.
        const std::optional<int> code = mixSpeedCode(QString::fromUtf8(node.attribute("MixRPM").value()));
        if (code && *code > cap)
            over << step;
    }
    return over;
}

}  // namespace vlm

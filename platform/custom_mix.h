#pragma once

// The custom mixing program of a formula, shared by the program's step editor
// and the mixer panel's: the CustomMix document, the rule a new step follows
// and the mix-speed cap of a jar.
//
// The CustomMix document: root element CustomMix with the attributes PreGrind
// and FreeSpin (in this order), and one Mix element per step, in step order,
// with LiftRPM, MixRPM, MixTime and Cycles (in this order).  Every value is
// the text the editor shows, written and read back unchanged: LiftRPM a
// multiple of 24, MixRPM a multiple of 12, MixTime an "hh:mm:ss" text of the
// mix-time table ("00:00:00" for a step that runs by cycles), Cycles 0 to 255
// (0 for a step that runs by time).

#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace vlm {

// An editor lists at most this many steps; the mixer's program holds 16.
constexpr int kMaxMixSteps = 16;

// One step as the editors list it: the four texts of its Mix element.
struct MixStep {
    QString LiftRPM;
    QString MixRPM;
    QString MixTime;
    QString Cycles;
    bool operator==(const MixStep&) const = default;
};

// The two settings of the whole program, as texts.
struct MixSettings {
    QString PreGrind = QStringLiteral("0");
    QString FreeSpin = QStringLiteral("1");
};

// PreGrind and FreeSpin of the CustomMix element at the document's root;
// "0" and "1" when the document has none.  Throws std::invalid_argument when
// the element lacks one of them.
MixSettings readMixSettings(const pugi::xml_document& doc);

// Every Mix element of the document, in document order, texts as they stand
// (no limit on their number).  A Mix element that lacks one of its four
// attributes ends the reading: the steps before it are returned and `error`,
// when given, says why (it stays empty otherwise).
std::vector<MixStep> readMixSteps(const pugi::xml_document& doc, QString* error = nullptr);

// A new CustomMix document of these settings and steps.
std::shared_ptr<pugi::xml_document> makeCustomMix(const MixSettings& settings, const std::vector<MixStep>& steps);

// A step as the up-downs hold it (lift speed in units of 24 RPM, mix speed in
// units of 12 RPM, mix-time code, cycles) may be added when both speeds are
// set and exactly one of the time and the cycles is.
bool isValidMixStep(int lift, int speed, int timeCode, int cycles);

// The most a step may mix at for a jar code, in units of 12 RPM (the value of
// the mix-speed up-down): jars 1 to 3 208, 4 to 6 191, 7 and 8 175, 9 166;
// Override Speed lifts it to 250 for every jar.  None for a jar code outside
// 1 to 9 without Override Speed.
std::optional<int> mixSpeedCap(bool overspeed, int jarCode);

// The mix-speed code the mixer is given for a MixRPM text: the text as a
// whole number (blanks around it allowed, a fraction rounded half to even),
// divided by 12 and rounded half to even.  None for text that is not a number
// or lies outside -32768 to 32767.
std::optional<int> mixSpeedCode(const QString& mixRPM);

// The steps (numbered from 1, every child of the CustomMix element whatever
// its name) whose mix speed is above the cap; steps whose speed is not a
// number are not judged here.
QList<int> stepsOverSpeedCap(const pugi::xml_node& customMix, int cap);

}  // namespace vlm

/*
 * Supplies the text names of the link status values and of the panel screens as two fixed tables,
 * where a value's position in its table equals its enumerator's number, so a status or screen
 * number becomes its name by plain indexing. Each table is a function-local static, built on the
 * first call and returned by reference, so every caller shares the one copy.
 */
#include "device_command.h"

namespace vlm::ctl {

const std::array<QString, kStatusCount>& statusNames()
{
    // The order must follow LinkStatus value by value: entry 4 is "enMixing" because enMixing is
    // 4. With the size fixed at kStatusCount (22), a longer list fails to compile, while a shorter
    // one leaves empty names at the end.
    static const std::array<QString, kStatusCount> names = {
        QStringLiteral("enPreProgram"),     QStringLiteral("enProgramSet"),  QStringLiteral("enMount"),
        QStringLiteral("enPregrind"),       QStringLiteral("enMixing"),      QStringLiteral("enBreak"),
        QStringLiteral("enFreespin"),       QStringLiteral("enData"),        QStringLiteral("enPostProgram"),
        QStringLiteral("enCalculate"),      QStringLiteral("enMalfunction"), QStringLiteral("enStarting"),
        QStringLiteral("enCombInsert"),     QStringLiteral("enCombLift"),    QStringLiteral("enCombMixTime"),
        QStringLiteral("enCombSpeed"),      QStringLiteral("enCombStart"),   QStringLiteral("enCombRunning"),
        QStringLiteral("enCombFinish"),     QStringLiteral("enBreak2"),      QStringLiteral("enBreakPregrind"),
        QStringLiteral("enBreakPregrind2"),
    };
    return names;
}

const std::array<QString, kScreenCount>& screenNames()
{
    // The same rule holds for PanelScreen: "sIntro2" sits at 29 and "sStartUp" last at 32, 33
    // entries in all.
    static const std::array<QString, kScreenCount> names = {
        QStringLiteral("sIntro"),       QStringLiteral("sType"),          QStringLiteral("sSize"),
        QStringLiteral("sProgram"),     QStringLiteral("sStartPosition"), QStringLiteral("sMount"),
        QStringLiteral("sFixingShaft"), QStringLiteral("sMainMix"),       QStringLiteral("sCalculate"),
        QStringLiteral("sMixingData"),  QStringLiteral("sPreGrindReady"), QStringLiteral("sPreGrindRunning"),
        QStringLiteral("sShaftError"),  QStringLiteral("sRemoveJar"),     QStringLiteral("sFreeSpin"),
        QStringLiteral("sBreakMix"),    QStringLiteral("sMalfunction"),   QStringLiteral("sPrepareFreeSpin"),
        QStringLiteral("sCombInsert"),  QStringLiteral("sCombMotor"),     QStringLiteral("sCombLifter"),
        QStringLiteral("sCombMixTime"), QStringLiteral("sCombSpeed"),     QStringLiteral("sCombStart"),
        QStringLiteral("sCombRunning"), QStringLiteral("sCombBroken"),    QStringLiteral("sCombBroken2"),
        QStringLiteral("sCombFinish"),  QStringLiteral("sCombData"),      QStringLiteral("sIntro2"),
        QStringLiteral("sBreakMotor"),  QStringLiteral("sBreakPregrind"), QStringLiteral("sStartUp"),
    };
    return names;
}

}  // namespace vlm::ctl

#pragma once

// A check the record views' save tests share: the save was told to the user
// once, as a warning, opening with the view's line and holding the reason.

#include "fakes.h"

#include <gtest/gtest.h>

namespace vlm::test {

inline void expectToldOnce(const ScriptedPrompter& prompter, const char* opening, const char* why)
{
    ASSERT_EQ(prompter.shown.size(), 1u) << prompter.texts().join(QLatin1Char('|')).toStdString();
    const QString told = prompter.shown[0].text;
    EXPECT_TRUE(told.startsWith(QLatin1String(opening) + QLatin1Char('\n'))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String(why))) << told.toStdString();
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Warning);
}

}  // namespace vlm::test

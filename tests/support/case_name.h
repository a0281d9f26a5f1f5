#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vlm::test {

// The name of a parameterised case: its `name` with every character that is
// not a letter or digit made '_'.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

}  // namespace vlm::test

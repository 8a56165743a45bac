#pragma once

// Names parameterised cases after the `name` of their parameter, so that CTest lists them
// readably and alike in every build:
//   INSTANTIATE_TEST_SUITE_P(Table, Suite, testing::ValuesIn(cases), test::CaseName{});

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace molveran::test {

// The text as GoogleTest allows a name: letters and digits, every other character an
// underscore.
inline std::string caseName(std::string_view text) {
    std::string name;
    for (char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

struct CaseName {
    template <class Param> std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return caseName(info.param.name);
    }
};

} // namespace molveran::test

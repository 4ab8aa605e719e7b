// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace talewright {

// Every table row carries its own name, so a failing case is named by its row and not by its bytes.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.name);
}

} // namespace talewright

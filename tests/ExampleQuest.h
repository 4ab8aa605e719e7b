// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Quest.h"

#include <string_view>

// Plain C++ without a test framework, so that the core tests and the window tests share one example.
namespace talewright {

// The quest of the file format's example: L1 with code lines C1 and C2 and buttons to L2 (title T1)
// and to L3 (title T2, condition K, commands M), then L2 without code.
inline void MakeExampleQuest(Quest& quest)
{
    quest.AppendLocation("L1", "C1@@C2");
    quest.AppendButton("L2", "T1||");
    quest.AppendButton("L3", "T2|K|M");
    quest.AppendLocation("L2", "");
}

// The example as Save writes it.
inline constexpr std::string_view kExampleProject = "0|L1|C1@@C2\r\n"
                                                    "1|L2|T1||\r\n"
                                                    "1|L3|T2|K|M\r\n"
                                                    "0|L2|\r\n";

// The example as Export writes it.
inline constexpr std::string_view kExampleScript = ":L1\r\n"
                                                   "C1\r\n"
                                                   "C2\r\n"
                                                   "btn L2,T1\r\n"
                                                   "if K then btn L3,T2&M\r\n"
                                                   "end\r\n"
                                                   "\r\n"
                                                   ":L2\r\n"
                                                   "end\r\n";

} // namespace talewright

// SPDX-License-Identifier: GPL-3.0-or-later
#include "urq/ExportLayout.h"

namespace talewright {

// Builds the statement into a new string of its own; WriteButtonStatement writes every byte of it.
std::string RenderButtonStatement(std::string_view target, std::string_view buttonData, bool trimCommands)
{
    std::string statement;
    WriteButtonStatement(statement, target, buttonData, trimCommands);
    return statement;
}

} // namespace talewright

// SPDX-License-Identifier: GPL-3.0-or-later
// The import on any bytes as a script: no crash, and either a refusal that names a line of the script,
// or a quest whose export plays as the bytes do for the first screens and comes back from its own
// export as the same quest.
#include "files/ProjectFile.h"
#include "files/SamePlay.h"
#include "files/UrqExport.h"
#include "files/UrqImport.h"
#include "model/Quest.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace talewright;

void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string script(reinterpret_cast<const char*>(data), size);
    const ImportResult result = ImportScript(script);
    if (!result.Imported) {
        Require(result.Refused.has_value(), "a quest or a refusal");
        const std::size_t breaks = static_cast<std::size_t>(std::count(script.begin(), script.end(), '\n') +
                                                            std::count(script.begin(), script.end(), '\r'));
        Require(result.Refused->Line <= breaks + 1, "the refusal names a line of the script");
        return 0;
    }
    const std::string exported = QuestScript(*result.Imported);
    const test::PlayDifference difference =
        test::ComparePlay(play::Script::FromText(script), play::Script::FromText(exported), 3, size, 5'000);
    if (!difference.Where.empty())
        std::fprintf(stderr, "%s\n%s--\n%s", difference.Where.c_str(), difference.Left.c_str(),
                     difference.Right.c_str());
    Require(difference.Where.empty(), "the export plays as the script");
    const ImportResult again = ImportScript(exported);
    Require(again.Imported != nullptr, "the export imports");
    Require(ProjectText(*again.Imported) == ProjectText(*result.Imported), "the export comes back as the same quest");
    return 0;
}

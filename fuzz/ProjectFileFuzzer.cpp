// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes given to the project file reader: no crash, hang or leak; what was loaded saves to a
// file that loads back to the same quest and saves to the same bytes; the export never fails.
#include "files/FileAccess.h"
#include "files/ProjectFile.h"
#include "files/QuestError.h"
#include "files/UrqExport.h"
#include "model/Quest.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace talewright;

void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

// Shape, texts and data, node by node in depth-first order.
bool SameTree(const Quest& a, const Quest& b)
{
    if (a.Count() != b.Count() || a.TopLevelCount() != b.TopLevelCount())
        return false;
    for (std::size_t row = 0; row < a.TopLevelCount(); ++row) {
        const Node* x = a.TopLevel(row);
        const Node* y = b.TopLevel(row);
        if (x->Text() != y->Text() || x->Data() != y->Data() || x->ChildCount() != y->ChildCount())
            return false;
        for (std::size_t child = 0; child < x->ChildCount(); ++child) {
            const Node* p = x->Child(child);
            const Node* q = y->Child(child);
            if (p->Text() != q->Text() || p->Data() != q->Data() || p->Level() != 1 || q->Level() != 1)
                return false;
        }
    }
    return true;
}

bool SameCurrent(const Quest& a, const Quest& b)
{
    if ((a.CurrentNode() == nullptr) != (b.CurrentNode() == nullptr))
        return false;
    return a.CurrentNode() == nullptr || a.PositionOf(a.CurrentNode()) == b.PositionOf(b.CurrentNode());
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The level reader on the forms the file rules name, for a value taken from the input.
void CheckLevelForms(std::int32_t value)
{
    const std::string decimal = std::to_string(value);
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%08X", static_cast<std::uint32_t>(value));
    const std::int64_t outside =
        static_cast<std::int64_t>(value) + (value < 0 ? -(std::int64_t{1} << 32) : (std::int64_t{1} << 32));
    Require(ParseLevel(decimal) == value && ParseLevel("  " + decimal) == value,
            "a decimal level in the 32-bit range reads, after any number of spaces");
    Require(ParseLevel(hex) == value, "eight hexadecimal digits read as a 32-bit pattern");
    Require(!ParseLevel(std::to_string(outside)), "a decimal level outside the 32-bit range is refused");
    Require(!ParseLevel(decimal + " ") && !ParseLevel("\t" + decimal), "a trailing space or a tab in front is refused");
}

// What loading left: the quest as saved, the current node's position and the message, if any.
struct LoadOutcome {
    std::string saved;
    std::optional<std::size_t> current;
    std::string error;
    bool operator==(const LoadOutcome&) const = default;
};

template <typename Load> LoadOutcome Outcome(Load load)
{
    Quest quest;
    LoadOutcome outcome;
    try {
        load(quest);
    } catch (const QuestError& error) {
        outcome.error = error.what();
    }
    outcome.saved = ProjectText(quest);
    if (quest.CurrentNode() != nullptr)
        outcome.current = quest.PositionOf(quest.CurrentNode());
    return outcome;
}

// A folder of this process's own for the project file, removed when the fuzzer ends.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "talewright-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        path_ = pattern;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file is read in pieces. The input is put so that it starts a few bytes before the end of the
// first piece, glued to a long first line, and must load from the file as the same bytes do from memory.
void CheckLoadingFromFile(std::string_view bytes, std::size_t beforeBoundary)
{
    static const ScratchFolder folder;
    std::string content = "0|pad|";
    content.append(kReadPieceBytes - content.size() - beforeBoundary, 'p');
    content += bytes;
    {
        std::ofstream file(folder.Path() / kProjectFileName, std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        Require(file.good(), "the project file can be written");
    }
    Require(Outcome([&](Quest& quest) { LoadProject(quest, folder.Path()); }) ==
                Outcome([&](Quest& quest) { LoadProjectText(quest, content); }),
            "a file read in pieces loads as its bytes do at once");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size >= sizeof(std::int32_t)) {
        std::int32_t value = 0;
        std::memcpy(&value, data, sizeof value);
        CheckLevelForms(value);
    }

    Quest loaded;
    try {
        LoadProjectText(loaded, bytes);
    } catch (const QuestError& error) {
        // The only failure a file's content can cause: a level that is not a whole number.
        const std::string_view message = error.what();
        Require(message.starts_with('\'') && EndsWith(message, "' is not a valid integer value"),
                "a load fails only with the integer error");
    }

    // Every node read from a file has a label without "|", so its first save is already the fixed point.
    const std::string saved = ProjectText(loaded);
    Quest reloaded;
    LoadProjectText(reloaded, saved);
    Require(SameTree(loaded, reloaded), "loading the saved file gives the same tree, texts and data");
    Require(ProjectText(reloaded) == saved, "saving the reloaded quest gives the same bytes");

    // A button met before any location comes back as a location, which may then become current.
    Quest again;
    LoadProjectText(again, ProjectText(reloaded));
    Require(SameCurrent(reloaded, again), "the current node is the same after another round");

    // Costly: only for inputs whose first byte is below 32, which also gives the input's place.
    if (size > 0 && data[0] < 32)
        CheckLoadingFromFile(bytes.substr(1), data[0]);

    const std::string script = QuestScript(reloaded);
    Require(EndsWith(script, "end\r\n"), "the export ends with \"end\"");
    Require(QuestScript(loaded) == script, "the loaded and the reloaded quest export alike");
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the file system and files that break the rules: each ends in its message or in what the
// file rules allow, and never costs the files on disk, a stray temporary file or the quest in memory.
#include "CoreTestSupport.h"
#include "ExampleQuest.h"
#include "files/FileAccess.h"
#include "files/FileTestSupport.h"
#include "files/ProjectFile.h"
#include "files/QuestError.h"
#include "files/UrqExport.h"
#include "model/Quest.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace talewright {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Everything under the folder, name by name, so a changed byte, a new name or a lost one shows.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Not fs::relative: it follows links, and a loop of them must show too.
        const std::string name = entry.path().lexically_relative(root).string();
        if (entry.is_symlink())
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "<folder>";
        else if (entry.file_size() > kMiB)
            entries[name] = "<" + std::to_string(entry.file_size()) + " bytes>";
        else
            entries[name] = ReadBytes(entry.path());
    }
    return entries;
}

// Compares large texts without printing them whole.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                       << ", first difference at byte " << at << ": \""
                                       << actual.substr(at > 20 ? at - 20 : 0, 60) << "\" instead of \""
                                       << expected.substr(at > 20 ? at - 20 : 0, 60) << "\"";
}

// --- Faults of the file system ---

enum class Action { Load, Save, Export };

void Perform(Action action, Quest& quest, const fs::path& folder)
{
    switch (action) {
    case Action::Load:
        LoadProject(quest, folder);
        break;
    case Action::Save:
        SaveProject(quest, folder);
        break;
    case Action::Export:
        ExportQuest(quest, folder);
        break;
    }
}

struct FaultCase {
    const char* name;
    Action action;
    void (*arrange)(const fs::path& folder);
    // 0: no limit on the size of written files.
    rlim_t fileSizeLimit;
    const char* file;
    const char* what;
    const char* reason;
};

void KeepFiles(const fs::path&) {}

void RemoveProject(const fs::path& folder)
{
    fs::remove(folder / "1.urq");
}

void FolderInPlaceOf(const fs::path& file)
{
    fs::remove(file);
    fs::create_directory(file);
    std::ofstream(file / "inside", std::ios::binary) << "kept";
}

void ProjectFolder(const fs::path& folder)
{
    FolderInPlaceOf(folder / "1.urq");
}
void ScriptFolder(const fs::path& folder)
{
    FolderInPlaceOf(folder / "1.qst");
}

// A sparse file of 4 GiB: far more than any quest needs, yet it takes no room on the disk.
void HugeProject(const fs::path& folder)
{
    const int fd = ::open((folder / "1.urq").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "0|A|\r\n", 6, 0), 6);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(std::int64_t{4} << 30)), 0);
    ::close(fd);
}

// A project that never ends, as a link to a device that gives NUL bytes for ever.
void EndlessProject(const fs::path& folder)
{
    fs::remove(folder / "1.urq");
    fs::create_symlink("/dev/zero", folder / "1.urq");
}

// Only the mode tells that it is read-only: the tests may run as root, who may write to any file.
void MakeReadOnly(const fs::path& file)
{
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

void ReadOnlyProject(const fs::path& folder)
{
    MakeReadOnly(folder / "1.urq");
}
void ReadOnlyScript(const fs::path& folder)
{
    MakeReadOnly(folder / "1.qst");
}

// The message names 1.urq, not the file behind the link.
void LinkToReadOnlyProject(const fs::path& folder)
{
    fs::create_directory(folder / "store");
    fs::rename(folder / "1.urq", folder / "store" / "1.urq");
    MakeReadOnly(folder / "store" / "1.urq");
    fs::create_symlink("store/1.urq", folder / "1.urq");
}

void ProjectLinkLoop(const fs::path& folder)
{
    fs::remove(folder / "1.urq");
    fs::create_symlink("loop", folder / "1.urq");
    fs::create_symlink("1.urq", folder / "loop");
}

void ProjectLinkIntoNoFolder(const fs::path& folder)
{
    fs::remove(folder / "1.urq");
    fs::create_symlink("gone/1.urq", folder / "1.urq");
}

class FileFaultTest : public testing::TestWithParam<FaultCase> {
protected:
    static void CheckFault(const FaultCase& c);
};

// The file systems that cannot make an unnamed file get a named one, with the same guarantees.
class UnnamedFiles {
public:
    explicit UnnamedFiles(bool allowed) { AtomicFileWriter::AllowUnnamedFiles(allowed); }
    UnnamedFiles(const UnnamedFiles&) = delete;
    UnnamedFiles& operator=(const UnnamedFiles&) = delete;
    ~UnnamedFiles() { AtomicFileWriter::AllowUnnamedFiles(true); }
};

TEST_P(FileFaultTest, ShowsTheMessageAndKeepsFilesAndQuest)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
        const UnnamedFiles mode(unnamed);
        CheckFault(GetParam());
    }
}

void FileFaultTest::CheckFault(const FaultCase& c)
{
    TempFolder folder;
    folder.Write("1.urq", "0|on disk|pln \xC4\xE0\r\n1|x|t||\r\n");
    folder.Write("1.qst", ":on disk\r\npln \xC4\xE0\r\nend\r\n");
    c.arrange(folder.Path());
    if (testing::Test::HasFatalFailure())
        return;
    const auto filesBefore = Snapshot(folder.Path());

    // Larger than any limit below, so a write cannot finish within it.
    Quest quest;
    MakeExampleQuest(quest);
    quest.AppendLocation("big", std::string(64 * 1024, 'x'));
    Node* const current = quest.NodeAt(2);
    quest.SetCurrent(current);
    const std::string questBefore = ProjectText(quest);

    CaughtError error;
    {
        std::optional<FileSizeLimit> limit;
        if (c.fileSizeLimit > 0) {
            limit.emplace(c.fileSizeLimit);
            ASSERT_TRUE(limit->Active());
        }
        error = CatchQuestError([&] { Perform(c.action, quest, folder.Path()); });
    }

    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.message, std::string(c.what) + " file \"" + (folder.Path() / c.file).string() + "\". " + c.reason);
    EXPECT_EQ(error.encoding, QuestError::Encoding::System);
    EXPECT_EQ(Snapshot(folder.Path()), filesBefore);
    for (const auto& name : folder.Entries())
        EXPECT_FALSE(name.starts_with("1.urq.") || name.starts_with("1.qst.")) << "temporary file left: " << name;
    EXPECT_TRUE(SameBytes(ProjectText(quest), questBefore));
    EXPECT_EQ(quest.CurrentNode(), current);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileFaultTest,
    testing::Values(
        FaultCase{"ProjectMissing", Action::Load, RemoveProject, 0, "1.urq", "Cannot open",
                  "No such file or directory"},
        FaultCase{"ProjectIsAFolder", Action::Load, ProjectFolder, 0, "1.urq", "Cannot open", "Is a directory"},
        FaultCase{"ProjectLargerThanAnyQuest", Action::Load, HugeProject, 0, "1.urq", "Cannot open", "File too large"},
        FaultCase{"ProjectNeverEnds", Action::Load, EndlessProject, 0, "1.urq", "Cannot open", "File too large"},
        FaultCase{"SaveOverAFolder", Action::Save, ProjectFolder, 0, "1.urq", "Cannot create", "Is a directory"},
        FaultCase{"SaveFailsPartWay", Action::Save, KeepFiles, 4096, "1.urq", "Cannot write", "File too large"},
        FaultCase{"ExportFailsPartWay", Action::Export, KeepFiles, 4096, "1.qst", "Cannot write", "File too large"},
        FaultCase{"ExportOverAFolder", Action::Export, ScriptFolder, 0, "1.qst", "Cannot create", "Is a directory"},
        FaultCase{"SaveOverAReadOnlyProject", Action::Save, ReadOnlyProject, 0, "1.urq", "Cannot create",
                  "Permission denied"},
        FaultCase{"ExportOverAReadOnlyScript", Action::Export, ReadOnlyScript, 0, "1.qst", "Cannot create",
                  "Permission denied"},
        FaultCase{"SaveThroughALinkToAReadOnlyProject", Action::Save, LinkToReadOnlyProject, 0, "1.urq",
                  "Cannot create", "Permission denied"},
        FaultCase{"SaveThroughALinkLoop", Action::Save, ProjectLinkLoop, 0, "1.urq", "Cannot create",
                  "Too many levels of symbolic links"},
        FaultCase{"SaveThroughALinkIntoNoFolder", Action::Save, ProjectLinkIntoNoFolder, 0, "1.urq", "Cannot create",
                  "No such file or directory"}),
    CaseName<FaultCase>);

// A long save may find the file made read-only by the time it is done.
TEST(FileFaultWhileWritingTest, FileMadeReadOnlyBeforeCommitIsKept)
{
    TempFolder folder;
    folder.Write("1.urq", "old");
    const fs::path file = folder.Path() / "1.urq";
    AtomicFileWriter writer(file);
    writer.Write("new");
    MakeReadOnly(file);

    const CaughtError error = CatchQuestError([&] { writer.Commit(); });

    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.message, "Cannot create file \"" + file.string() + "\". Permission denied");
    EXPECT_EQ(folder.Read("1.urq"), "old");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"1.urq"});
}

// --- What a replaced file keeps ---

std::string_view Written(Action action)
{
    return action == Action::Export ? kExampleScript : kExampleProject;
}

// Octal, so a failure shows the mode as chmod takes it.
std::string Octal(mode_t mode)
{
    std::ostringstream text;
    text << '0' << std::oct << mode;
    return text.str();
}

std::string ModeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return Octal(info.st_mode & 07777);
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Any temporary file left anywhere under the folder, as its name there.
std::vector<std::string> TemporaryFiles(const fs::path& root)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".urq.") != std::string::npos || name.find(".qst.") != std::string::npos)
            found.push_back(entry.path().lexically_relative(root).string());
    }
    return found;
}

struct ModeCase {
    const char* name;
    Action action;
    const char* file;
    mode_t mode;
};

// Under umask 0 a new file gets 0666, which no row holds, so a mode not kept always shows.
class KeptModeTest : public testing::TestWithParam<ModeCase> {
protected:
    void SetUp() override { savedUmask_ = ::umask(0); }
    void TearDown() override { ::umask(savedUmask_); }

private:
    mode_t savedUmask_ = 0;
};

TEST_P(KeptModeTest, NewFileHasTheModeOfTheOldOne)
{
    const ModeCase& c = GetParam();
    TempFolder folder;
    folder.Write(c.file, "old");
    ASSERT_EQ(::chmod((folder.Path() / c.file).c_str(), c.mode), 0);
    Quest quest;
    MakeExampleQuest(quest);

    Perform(c.action, quest, folder.Path());

    EXPECT_EQ(folder.Read(c.file), Written(c.action));
    EXPECT_EQ(ModeOf(folder.Path() / c.file), Octal(c.mode));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptModeTest,
                         testing::Values(ModeCase{"SaveOwnerAndGroup", Action::Save, "1.urq", 0640},
                                         ModeCase{"SaveOwnerAndOthers", Action::Save, "1.urq", 0604},
                                         ModeCase{"ExportOwnerAndGroup", Action::Export, "1.qst", 0640},
                                         ModeCase{"ExportOwnerAndOthers", Action::Export, "1.qst", 0604},
                                         ModeCase{"SaveSetGroupAndRun", Action::Save, "1.urq", 02750}),
                         CaseName<ModeCase>);

// Giving the file its owner back clears the set-user bit, so the mode must be set after it.
TEST(KeptOwnerTest, RootKeepsOwnerGroupAndModeOfTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another owner";
    TempFolder folder;
    folder.Write("1.urq", "old");
    const fs::path file = folder.Path() / "1.urq";
    if (::chown(file.c_str(), 4321, 8765) != 0)
        GTEST_SKIP() << "this system has no such owner";
    ASSERT_EQ(::chmod(file.c_str(), 04750), 0);
    Quest quest;
    MakeExampleQuest(quest);

    SaveProject(quest, folder.Path());

    EXPECT_EQ(folder.Read("1.urq"), kExampleProject);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    EXPECT_EQ(ModeOf(file), "04750");
}

struct LinkCase {
    const char* name;
    Action action;
    // Each link and what it holds; a target starting with "/" is made absolute inside the test folder.
    std::vector<std::pair<std::string, std::string>> links;
    // Where the new bytes belong.
    const char* target;
    // Otherwise the last link dangles and the target must be made.
    bool targetExists;
};

class LinkedFileTest : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkedFileTest, WritesThroughTheLinksAndKeepsThem)
{
    const LinkCase& c = GetParam();
    TempFolder folder;
    fs::create_directory(folder.Path() / "store");
    fs::create_directory(folder.Path() / "links");
    const fs::path target = folder.Path() / c.target;
    if (c.targetExists) {
        folder.Write(c.target, "old");
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    }
    std::vector<std::pair<fs::path, fs::path>> links;
    for (const auto& [name, held] : c.links) {
        links.emplace_back(folder.Path() / name,
                           held.starts_with('/') ? folder.Path() / held.substr(1) : fs::path(held));
        fs::create_symlink(links.back().second, links.back().first);
    }
    Quest quest;
    MakeExampleQuest(quest);

    Perform(c.action, quest, folder.Path());

    for (const auto& [link, held] : links)
        EXPECT_EQ(fs::is_symlink(link) ? fs::read_symlink(link) : fs::path("<not a link>"), held) << link;
    EXPECT_EQ(folder.Read(c.target), Written(c.action));
    EXPECT_EQ(ModeOf(target), Octal(c.targetExists ? 0640 : 0666 & ~CurrentUmask()));
    EXPECT_EQ(TemporaryFiles(folder.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkedFileTest,
    testing::Values(LinkCase{"RelativeLink", Action::Save, {{"1.urq", "store/1.urq"}}, "store/1.urq", true},
                    LinkCase{"AbsoluteLink", Action::Save, {{"1.urq", "/store/quest.urq"}}, "store/quest.urq", true},
                    // The second link is read from its own folder, not from the quest's.
                    LinkCase{"ChainOfTwoLinks",
                             Action::Save,
                             {{"1.urq", "links/next.urq"}, {"links/next.urq", "quest.urq"}},
                             "links/quest.urq",
                             true},
                    LinkCase{"DanglingLink", Action::Save, {{"1.urq", "store/new.urq"}}, "store/new.urq", false},
                    LinkCase{
                        "LinkedScript", Action::Export, {{"1.qst", "store/script.qst"}}, "store/script.qst", true}),
    CaseName<LinkCase>);

// --- Project files that break the rules ---

struct BadFileCase {
    const char* name;
    std::string (*bytes)();
    // What the quest holds afterwards, as saved.
    std::string (*loaded)();
    // The message, or nothing when the file loads without one.
    std::optional<std::string> (*error)();
};

std::optional<std::string> NoError()
{
    return std::nullopt;
}

// A literal with NUL bytes in it, all of them kept.
template <std::size_t N> std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

std::string Nothing()
{
    return {};
}

std::string RandomBytes(std::size_t count, std::string_view excluded)
{
    std::mt19937 engine(20261215);
    std::string bytes;
    while (bytes.size() < count) {
        const auto byte = static_cast<char>(engine() & 0xFF);
        if (excluded.find(byte) == std::string_view::npos)
            bytes += byte;
    }
    return bytes;
}

// The first field of the first line, by the file rules: up to "|", a line end or a NUL.
std::string FirstField(const std::string& bytes)
{
    return bytes.substr(0, bytes.find_first_of(std::string("|\r\n\0", 4)));
}

// Lines of random labels and data, every byte but the line ends and NUL, "|" inside the data.
std::string RandomLines()
{
    const std::string pool = RandomBytes(64 * 1024, std::string("\r\n\0", 3));
    std::string text;
    for (std::size_t at = 0, line = 0; at + 300 <= pool.size(); at += 300, ++line) {
        std::string label = pool.substr(at, 20);
        std::erase(label, '|');
        text += (line % 3 == 0 ? "0|" : "1|") + label + "|" + pool.substr(at + 20, 280) + "\r\n";
    }
    return text;
}

std::string Utf16(std::string_view ascii)
{
    std::string wide;
    for (const char c : ascii)
        wide += std::string{c, '\0'};
    return wide;
}

std::string LongData()
{
    return "0|L|" + std::string(50 * kMiB, 'd');
}
std::string LongLevel()
{
    return std::string(50 * kMiB, '7');
}

// Line ends on both sides of 64 KiB boundaries, where a file read in pieces may be cut.
std::string AcrossPieces(bool expected)
{
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    struct LineEnd {
        std::string_view bytes;
        // How many bytes before the boundary the line end starts.
        std::size_t before;
    };
    std::string text;
    std::string loaded;
    for (const LineEnd end : {LineEnd{"\r\n", 1}, LineEnd{"\r\n", 2}, LineEnd{"\r\n", 0}, LineEnd{"\r", 1},
                              LineEnd{"\n", 1}, LineEnd{"\r", 0}}) {
        const std::size_t boundary = (text.size() / kPiece + 1) * kPiece;
        const std::string line = "0|L" + std::to_string(text.size()) + "|";
        const std::string data(boundary - end.before - text.size() - line.size(), 'p');
        text += line + data;
        text += end.bytes;
        loaded += line + data + "\r\n";
    }
    text += "0|last|";
    loaded += "0|last|\r\n";
    return expected ? loaded : text;
}

// Lines whose data, or whose text and data, are made of "|" for the most part.
std::string ManyBars()
{
    std::string text = "0|L|" + std::string(300, '|') + "\r\n1|T|";
    for (int bar = 0; bar < 300; ++bar)
        text += "a|";
    return text + "\r\n1|" + std::string(500, '|') + "\r\n";
}

class BadProjectFileTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadProjectFileTest, LoadsWhatTheRulesAllowOrStopsWithTheMessage)
{
    const BadFileCase& c = GetParam();
    TempFolder folder;
    folder.Write("1.urq", c.bytes());
    Quest quest;
    MakeExampleQuest(quest);

    const CaughtError error = CatchQuestError([&] { LoadProject(quest, folder.Path()); });
    const std::optional<std::string> expectedError = c.error();
    EXPECT_EQ(error.thrown, expectedError.has_value());
    if (expectedError) {
        EXPECT_TRUE(SameBytes(error.message, *expectedError));
    }
    const std::string expected = c.loaded();
    EXPECT_TRUE(SameBytes(ProjectText(quest), expected));

    // What was loaded saves to that same text, which loads back without a message.
    SaveProject(quest, folder.Path());
    EXPECT_TRUE(SameBytes(folder.Read("1.urq"), expected));
    Quest again;
    EXPECT_FALSE(CatchQuestError([&] { LoadProject(again, folder.Path()); }).thrown);
    EXPECT_TRUE(SameBytes(ProjectText(again), expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadProjectFileTest,
    testing::Values(
        BadFileCase{"RandomBytes", [] { return RandomBytes(4096, ""); }, Nothing,
                    [] { return std::optional(IntegerError(FirstField(RandomBytes(4096, "")))); }},
        BadFileCase{"RandomLabelsAndData", RandomLines, RandomLines, NoError},
        BadFileCase{"Utf8ByteOrderMark",
                    [] {
                        return std::string("\xEF\xBB\xBF"
                                           "0|L|\r\n");
                    },
                    Nothing,
                    [] {
                        return std::optional(IntegerError("\xEF\xBB\xBF"
                                                          "0"));
                    }},
        BadFileCase{"Utf16WithByteOrderMark", [] { return "\xFF\xFE" + Utf16("0|L|\r\n1|T|t||\r\n"); }, Nothing,
                    [] {
                        return std::optional(IntegerError("\xFF\xFE"
                                                          "0"));
                    }},
        BadFileCase{"Utf16BigEndian",
                    [] {
                        return Bytes("\xFE\xFF\0"
                                     "0|\0L");
                    },
                    Nothing, [] { return std::optional(IntegerError("\xFE\xFF")); }},
        BadFileCase{"Utf16WithoutByteOrderMark", [] { return Utf16("0|L|\r\n"); },
                    [] { return std::string("0||\r\n"); }, NoError},
        BadFileCase{"OneLineOf50MB", LongData, [] { return LongData() + "\r\n"; }, NoError},
        BadFileCase{"LevelOf50MB", LongLevel, Nothing, [] { return std::optional(IntegerError(LongLevel())); }},
        BadFileCase{"MillionEmptyLines",
                    [] {
                        std::string text = "0|A|\r\n";
                        for (int line = 0; line < 1000000; ++line)
                            text += "\r\n";
                        return text + "0|B|\r\n";
                    },
                    [] { return std::string("0|A|\r\n"); }, [] { return std::optional(IntegerError("")); }},
        BadFileCase{"NulAtStart",
                    [] {
                        return Bytes("\0"
                                     "0|A|\r\n");
                    },
                    Nothing, NoError},
        BadFileCase{"NulInTheMiddle", [] { return Bytes("0|A|x\r\n1|B|t|c\0ut|m\r\n0|C|\r\n"); },
                    [] { return std::string("0|A|x\r\n1|B|t|c\r\n"); }, NoError},
        BadFileCase{"NulAtEnd", [] { return Bytes("0|A|\r\n0|B|\0"); }, [] { return std::string("0|A|\r\n0|B|\r\n"); },
                    NoError},
        BadFileCase{"NulAfterTheFirstPiece",
                    [] {
                        return "0|A|" + std::string(100000, 'a') + "\r\n0|B|" +
                               Bytes("\0"
                                     "0|C|");
                    },
                    [] { return "0|A|" + std::string(100000, 'a') + "\r\n0|B|\r\n"; }, NoError},
        BadFileCase{"LineEndsAcrossPieces", [] { return AcrossPieces(false); }, [] { return AcrossPieces(true); },
                    NoError},
        BadFileCase{"LevelAboveInt32", [] { return std::string("0|A|\r\n2147483648|B|\r\n0|C|\r\n"); },
                    [] { return std::string("0|A|\r\n"); }, [] { return std::optional(IntegerError("2147483648")); }},
        BadFileCase{"LevelBelowInt32", [] { return std::string("-2147483649|B|\r\n"); }, Nothing,
                    [] { return std::optional(IntegerError("-2147483649")); }},
        BadFileCase{"LevelsAtInt32Ends", [] { return std::string("2147483647|B|\r\n-2147483648|C|\r\n0|A|\r\n"); },
                    [] { return std::string("0|A|\r\n"); }, NoError},
        BadFileCase{"HexWithNineDigits", [] { return std::string("0|A|\r\n$000000001|B|\r\n"); },
                    [] { return std::string("0|A|\r\n"); }, [] { return std::optional(IntegerError("$000000001")); }},
        BadFileCase{"HexWithEightDigits",
                    [] { return std::string("$FFFFFFFF|B|\r\n0x00000000|A|\r\nX00000001|T|t||"); },
                    [] { return std::string("0|A|\r\n1|T|t||\r\n"); }, NoError},
        BadFileCase{"HundredsOfBars", ManyBars, ManyBars, NoError}),
    CaseName<BadFileCase>);

} // namespace
} // namespace talewright

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace talewright {

// How much ReadFileInPieces asks the system for at a time.
inline constexpr std::size_t kReadPieceBytes = std::size_t{1} << 16;

// Larger files are refused as "Cannot open file ... File too large": no quest comes near this size,
// and reading such a file, or an endless one such as a device, would only use up the memory.
inline constexpr std::uint64_t kLargestReadableFile = std::uint64_t{1} << 30;

// The whole content of a file; throws QuestError "Cannot open file ..." when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// A file's bytes read whole into memory of their own, which a reader going once from their start to their
// end hands back to the system as it passes, so that a huge file never costs its size twice over beside
// what is made of it. Bytes let go read as zeros. Throws QuestError "Cannot open file ..." as
// ReadWholeFile does.
class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& path);
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    std::string_view View() const { return {data_, size_}; }
    // The bytes before this offset will not be read again.
    void LetGo(std::size_t upTo);

private:
    void Grow(const std::filesystem::path& path);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t letGo_ = 0;
};

// Reads the file from its start to its end without holding it whole. take gets the bytes read and
// not yet taken, and returns how many of them it takes from the front; the rest is offered again
// with the next piece behind it. atEnd tells that nothing more follows, and then take must take all.
// Throws QuestError "Cannot open file ..." on any failure, also after pieces were handed over.
void ReadFileInPieces(const std::filesystem::path& path,
                      const std::function<std::size_t(std::string_view unread, bool atEnd)>& take);

// Replaces a file so that a failure at any point leaves the old file as it was: the pieces go to a
// temporary file beside it, which Commit flushes to the disk and renames over the old one. Without
// a Commit the temporary file is removed. Where the file system allows, the temporary file has no
// name until Commit, so a process killed while writing leaves nothing in the folder; one killed in
// the instant between naming it and renaming it leaves a file that the next save removes. The new file keeps the mode of the old one, and its owner
// when that is allowed; a read-only file is refused. A symbolic link stays: the file it leads to is
// the one replaced. Throws QuestError "Cannot create file ..." or "Cannot write file ...", always
// naming the path given.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    void Write(std::string_view bytes);
    void Commit();

    // Tests turn this off to reach the named temporary file that other file systems get.
    static void AllowUnnamedFiles(bool allowed);

private:
    [[noreturn]] void GiveUp(std::string_view what, int errorNumber);
    static int OpenUnnamed(const std::filesystem::path& target);
    // Removes what a save killed while naming its file left beside the target.
    static void RemoveAbandoned(const std::filesystem::path& target);
    // Gives the unnamed file a free name beside the target; an error number, or 0.
    int NameUnnamed();
    void RemoveTemporary();

    static bool unnamedAllowed_;

    std::filesystem::path path_;
    // path_ with its links followed: the file actually replaced.
    std::filesystem::path target_;
    // Empty while the file has no name.
    std::filesystem::path temporary_;
    int fd_ = -1;
    // What the new file takes over from the old one.
    bool replacing_ = false;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
};

// Gathers many small appends into pieces for an AtomicFileWriter, so that what is written never
// has to be held whole. Appends like a std::string, so one writer can fill either.
class BufferedFileOutput {
public:
    explicit BufferedFileOutput(AtomicFileWriter& file);

    BufferedFileOutput& operator+=(std::string_view bytes);
    BufferedFileOutput& operator+=(char byte);
    // Hands everything gathered so far to the file.
    void Flush();

private:
    AtomicFileWriter& file_;
    std::string buffer_;
};

// The whole content at once, with the guarantees of AtomicFileWriter.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

// A file written as write(out) makes it, appending to out like to a std::string, with the
// guarantees of AtomicFileWriter: what is written is never held whole.
template <typename Write> void WriteFileAsMade(const std::filesystem::path& path, Write&& write)
{
    AtomicFileWriter file(path);
    BufferedFileOutput out(file);
    write(out);
    out.Flush();
    file.Commit();
}

// "<what> file "<full path>". <system reason without its own final full stop>"
std::string FileFailureMessage(std::string_view what, const std::filesystem::path& path, int errorNumber);

} // namespace talewright

// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileAccess.h"

#include "files/QuestError.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace talewright {

namespace {

[[noreturn]] void Fail(std::string_view what, const std::filesystem::path& path, int errorNumber)
{
    throw QuestError(FileFailureMessage(what, path, errorNumber), QuestError::Encoding::System);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// An open descriptor for reading the file; a folder cannot be read as one.
FileDescriptor OpenForReading(const std::filesystem::path& path, struct stat& info)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        Fail("Cannot open", path, errno);
    if (::fstat(file.Get(), &info) != 0)
        Fail("Cannot open", path, errno);
    if (S_ISDIR(info.st_mode))
        Fail("Cannot open", path, EISDIR);
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > kLargestReadableFile)
        Fail("Cannot open", path, EFBIG);
    return file;
}

// As many as the system itself follows within one path.
constexpr int kMostLinksFollowed = 40;

// The file behind a chain of symbolic links, so that saving through a link keeps the link. A link
// that leads to nothing ends at the name it holds, and that file is made.
int FollowLinks(const std::filesystem::path& path, std::filesystem::path& target)
{
    target = path;
    for (int followed = 0;; ++followed) {
        struct stat info {};
        // Nothing there, or nothing to follow: this is the file. Other reasons surface when the
        // temporary file beside it cannot be made.
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return 0;
        if (followed == kMostLinksFollowed)
            return ELOOP;
        std::error_code error;
        const std::filesystem::path held = std::filesystem::read_symlink(target, error);
        if (error)
            return error.value();
        // A relative link is read from its own folder; an absolute one replaces the whole path.
        target = target.parent_path() / held;
    }
}

// Why the existing file must not be replaced, or 0. Root passes access() for every file, so a file
// without a single write bit counts as read-only too: renaming over it would bypass the refusal.
int ReasonNotToReplace(const std::filesystem::path& file, const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (::access(file.c_str(), W_OK) != 0)
        return errno;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    return 0;
}

// Also for what fstat cannot size: a device, a pipe, a file that grows while it is read.
void CountRead(const std::filesystem::path& path, std::uint64_t& total, ssize_t got)
{
    total += static_cast<std::uint64_t>(got);
    if (total > kLargestReadableFile)
        Fail("Cannot open", path, EFBIG);
}

// One read of the file, again when a signal cut it short: how many bytes came, 0 at its end.
std::size_t ReadSome(int file, const std::filesystem::path& path, char* into, std::size_t size, std::uint64_t& total)
{
    for (;;) {
        const ssize_t got = ::read(file, into, size);
        if (got >= 0) {
            CountRead(path, total, got);
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR)
            Fail("Cannot open", path, errno);
    }
}

} // namespace

std::string FileFailureMessage(std::string_view what, const std::filesystem::path& path, int errorNumber)
{
    std::string reason = std::strerror(errorNumber);
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return std::string(what) + " file \"" + (full.empty() ? path : full).string() + "\". " + reason;
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    struct stat info {};
    FileDescriptor file = OpenForReading(path, info);
    std::string content;
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    std::uint64_t total = 0;
    while (const std::size_t got = ReadSome(file.Get(), path, buffer, sizeof buffer, total))
        content.append(buffer, got);
    return content;
}

FileBytes::FileBytes(const std::filesystem::path& path)
{
    struct stat info {};
    FileDescriptor file = OpenForReading(path, info);
    std::uint64_t total = 0;
    if (S_ISREG(info.st_mode))
        capacity_ = static_cast<std::size_t>(info.st_size);
    for (;;) {
        if (data_ == nullptr || size_ == capacity_)
            Grow(path);
        const std::size_t got = ReadSome(file.Get(), path, data_ + size_, capacity_ - size_, total);
        if (got == 0)
            break;
        size_ += got;
    }
}

FileBytes::~FileBytes()
{
    if (data_ != nullptr)
        ::munmap(data_, capacity_);
}

// Pages of their own, not the allocator's, so that they can be handed back one by one.
void FileBytes::Grow(const std::filesystem::path& path)
{
    const std::size_t capacity = std::max({capacity_, size_ * 2, kReadPieceBytes});
    void* grown = data_ == nullptr ? ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                   : ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) // NOLINT(performance-no-int-to-ptr)
        Fail("Cannot open", path, ENOMEM);
    // Large pages where the system offers them: far fewer faults while the file is read in.
    ::madvise(grown, capacity, MADV_HUGEPAGE);
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
}

void FileBytes::LetGo(std::size_t upTo)
{
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(upTo, size_) / page * page;
    if (end <= letGo_)
        return;
    ::madvise(data_ + letGo_, end - letGo_, MADV_DONTNEED);
    letGo_ = end;
}

void ReadFileInPieces(const std::filesystem::path& path,
                      const std::function<std::size_t(std::string_view unread, bool atEnd)>& take)
{
    struct stat info {};
    FileDescriptor file = OpenForReading(path, info);
    std::string buffer;
    std::size_t kept = 0;
    std::uint64_t total = 0;
    for (;;) {
        // A line longer than a piece makes the next read as long as what is kept, so that taking
        // rescans the kept bytes only a logarithmic number of times.
        const std::size_t want = std::max(kReadPieceBytes, kept);
        if (buffer.size() < kept + want)
            buffer.resize(kept + want);
        const std::size_t got = ReadSome(file.Get(), path, buffer.data() + kept, want, total);
        const std::size_t filled = kept + got;
        const bool atEnd = got == 0;
        const std::size_t taken = take(std::string_view(buffer.data(), filled), atEnd);
        if (atEnd)
            return;
        kept = filled - std::min(taken, filled);
        std::memmove(buffer.data(), buffer.data() + (filled - kept), kept);
    }
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path path) : path_(std::move(path))
{
    if (const int linkError = FollowLinks(path_, target_); linkError != 0)
        Fail("Cannot create", path_, linkError);
    // Refused before anything is written, so a long save is not wasted.
    struct stat old {};
    replacing_ = ::stat(target_.c_str(), &old) == 0;
    if (replacing_) {
        if (const int reason = ReasonNotToReplace(target_, old); reason != 0)
            Fail("Cannot create", path_, reason);
    }
    // Renaming over a device or a pipe behind a link would break it for everyone else; such a link
    // is replaced itself, as it always was.
    if (replacing_ && target_ != path_ && !S_ISREG(old.st_mode)) {
        target_ = path_;
        replacing_ = false;
    }
    // A new file gets the permissions any program would give it.
    mode_ = replacing_ ? old.st_mode & 07777 : 0666 & ~CurrentUmask();
    owner_ = old.st_uid;
    group_ = old.st_gid;
    // An unnamed file leaves nothing behind when the program is killed before it is complete.
    fd_ = OpenUnnamed(target_);
    if (fd_ >= 0) {
        // Held until the file has its name, so that another save can tell a live one.
        ::flock(fd_, LOCK_EX | LOCK_NB);
        RemoveAbandoned(target_);
        return;
    }
    std::string pattern = target_.string() + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0)
        Fail("Cannot create", path_, errno);
    temporary_ = pattern;
}

int AtomicFileWriter::OpenUnnamed(const std::filesystem::path& target)
{
    if (!unnamedAllowed_)
        return -1;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // Any refusal (a file system without such files, an old kernel) falls back to a named file,
    // whose own error then says why nothing can be made.
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

bool AtomicFileWriter::unnamedAllowed_ = true;

namespace {

constexpr std::string_view kNamedMark = ".talewright-";
constexpr std::size_t kNameLetters = 6;

} // namespace

void AtomicFileWriter::RemoveAbandoned(const std::filesystem::path& target)
{
    // Only a name made as NameUnnamed makes it, and only when no process holds its lock: a kill
    // in the instant between naming the new file and renaming it leaves just such a file.
    const std::string prefix = target.filename().string() + std::string(kNamedMark);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code error;
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.size() != prefix.size() + kNameLetters || !name.starts_with(prefix))
            continue;
        const FileDescriptor file(::open(entries->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(entries->path().c_str());
    }
}

void AtomicFileWriter::AllowUnnamedFiles(bool allowed)
{
    unnamedAllowed_ = allowed;
}

int AtomicFileWriter::NameUnnamed()
{
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd_);
    std::random_device entropy;
    std::uniform_int_distribution<int> pick(0, 35);
    static constexpr std::array<char, 36> kLetters{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b',
                                                   'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n',
                                                   'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z'};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target_.string() + std::string(kNamedMark);
        for (std::size_t letter = 0; letter < kNameLetters; ++letter)
            name += kLetters[static_cast<std::size_t>(pick(entropy))];
        int linked = ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        // Without /proc, root can still name the file by its descriptor.
        if (linked != 0 && errno == ENOENT)
            linked = ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            temporary_ = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0) {
        ::close(fd_);
        RemoveTemporary();
    }
}

void AtomicFileWriter::GiveUp(std::string_view what, int errorNumber)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    RemoveTemporary();
    Fail(what, path_, errorNumber);
}

void AtomicFileWriter::RemoveTemporary()
{
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

void AtomicFileWriter::Write(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            GiveUp("Cannot write", errno);
        }
        done += static_cast<std::size_t>(put);
    }
}

void AtomicFileWriter::Commit()
{
    // Only root may hand the file back to its owner; anyone else keeps the file as their own, which
    // still holds the right bytes.
    if (replacing_ && ::geteuid() == 0) {
        [[maybe_unused]] const int ignored = ::fchown(fd_, owner_, group_);
    }
    // Last, as both fchown and writing clear the set-user and set-group bits.
    if (::fchmod(fd_, mode_) != 0)
        GiveUp("Cannot create", errno);
    if (::fsync(fd_) != 0 && errno != EINVAL)
        GiveUp("Cannot write", errno);
    // Checked again: the file may have changed while the pieces were written.
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0) {
        if (const int reason = ReasonNotToReplace(target_, existing); reason != 0)
            GiveUp("Cannot create", reason);
    }
    // Named only now that it is whole, the moment before it takes the old file's place, so that a
    // kill finds it without a name all but a few system calls of the way.
    if (temporary_.empty()) {
        if (const int nameError = NameUnnamed(); nameError != 0)
            GiveUp("Cannot create", nameError);
    }
    const int closed = ::close(fd_);
    const int closeError = errno;
    fd_ = -1;
    // Closing can report a failed write-back, so it is checked.
    if (closed != 0) {
        RemoveTemporary();
        Fail("Cannot write", path_, closeError);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int renameError = errno;
        RemoveTemporary();
        Fail("Cannot create", path_, renameError);
    }
}

BufferedFileOutput::BufferedFileOutput(AtomicFileWriter& file) : file_(file)
{
    buffer_.reserve(kReadPieceBytes);
}

BufferedFileOutput& BufferedFileOutput::operator+=(std::string_view bytes)
{
    if (buffer_.size() + bytes.size() > buffer_.capacity())
        Flush();
    if (bytes.size() >= buffer_.capacity())
        file_.Write(bytes);
    else
        buffer_ += bytes;
    return *this;
}

BufferedFileOutput& BufferedFileOutput::operator+=(char byte)
{
    if (buffer_.size() == buffer_.capacity())
        Flush();
    buffer_ += byte;
    return *this;
}

void BufferedFileOutput::Flush()
{
    file_.Write(buffer_);
    buffer_.clear();
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view content)
{
    AtomicFileWriter file(path);
    file.Write(content);
    file.Commit();
}

} // namespace talewright

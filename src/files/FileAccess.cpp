#include "files/FileAccess.h"

#include "files/QuestError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talewright {

namespace {

[[noreturn]] void Fail(std::string_view what, const std::filesystem::path& path, int errorNumber)
{
    throw QuestError(FileFailureMessage(what, path, errorNumber), QuestError::Encoding::System);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closing can report a failed write-back, so it is checked where it matters.
    int Close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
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
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        Fail("Cannot open", path, errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        Fail("Cannot open", path, errno);
    if (S_ISDIR(info.st_mode))
        Fail("Cannot open", path, EISDIR);
    std::string content;
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot open", path, errno);
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view content)
{
    std::filesystem::path temporary = path;
    temporary += ".XXXXXX";
    std::string pattern = temporary.string();
    FileDescriptor file(::mkstemp(pattern.data()));
    if (file.Get() < 0)
        Fail("Cannot create", path, errno);
    const std::filesystem::path written = pattern;
    auto giveUp = [&](std::string_view what, int errorNumber) {
        ::unlink(written.c_str());
        Fail(what, path, errorNumber);
    };
    // The old file would have been created with the usual permissions; keep that.
    if (::fchmod(file.Get(), 0666 & ~CurrentUmask()) != 0)
        giveUp("Cannot create", errno);
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t put = ::write(file.Get(), content.data() + done, content.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            giveUp("Cannot write", errno);
        }
        done += static_cast<std::size_t>(put);
    }
    if (::fsync(file.Get()) != 0 && errno != EINVAL)
        giveUp("Cannot write", errno);
    if (file.Close() != 0)
        giveUp("Cannot write", errno);
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        giveUp("Cannot create", EISDIR);
    if (::rename(written.c_str(), path.c_str()) != 0)
        giveUp("Cannot create", errno);
}

} // namespace talewright

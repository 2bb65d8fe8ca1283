#include "shell/Workspace_Lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace quildor {

namespace {

long Read_Holder(int fd)
{
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(buf, &end, 10);
    return (end != buf && pid > 0) ? pid : 0;
}

} // namespace

TWorkspace_Lock::~TWorkspace_Lock()
{
    Release();
}

TWorkspace_Lock::TWorkspace_Lock(TWorkspace_Lock&& other) noexcept
    : FFd(std::exchange(other.FFd, -1)), FHolder(other.FHolder)
{
}

TWorkspace_Lock& TWorkspace_Lock::operator=(TWorkspace_Lock&& other) noexcept
{
    if (this != &other) {
        Release();
        FFd = std::exchange(other.FFd, -1);
        FHolder = other.FHolder;
    }
    return *this;
}

TWorkspace_Lock::TResult TWorkspace_Lock::Acquire(const std::filesystem::path& folder)
{
    Release();
    FHolder = 0;
    const std::filesystem::path file = folder / Workspace_Lock_File;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return TResult::Unlockable;
    // flock belongs to the open file description: a second open of the same
    // file, in this process or another, is refused until the first closes.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        FHolder = Read_Holder(fd);
        ::close(fd);
        return err == EWOULDBLOCK ? TResult::Held : TResult::Unlockable;
    }
    // The lock lives on this file's inode, so the process number is written
    // in place (a temporary file renamed over it would carry no lock).
    // Whatever a crashed holder left is replaced.
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    FFd = fd;
    return TResult::Taken;
}

void TWorkspace_Lock::Release()
{
    if (FFd < 0)
        return;
    // The file stays: removing it would let a third program lock a new file
    // of the same name while a second one still holds the old one.
    ::flock(FFd, LOCK_UN);
    ::close(FFd);
    FFd = -1;
}

} // namespace quildor

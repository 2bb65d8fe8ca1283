/*
 * Reads an outside file whole into a string under a byte limit, or says in a few words why it
 * refuses. Read_Outside_File opens the path without blocking and asks fstat on that same
 * descriptor whether it is a regular file and how large it is. Only then does it read, in a loop
 * that stops at the limit. Kind_Text and Type_Of turn a type that is not a regular file into its
 * reason text, and Fd closes the descriptor on every return.
 */
#include "common/Outside_File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace quildor {

// Both numbers are printed as plain byte counts, e.g. (300, 256) gives "the file is too large (300
// bytes; at most 256 bytes are read)".
std::string Too_Large_Text(std::uintmax_t size, std::uintmax_t limit)
{
    return "the file is too large (" + std::to_string(size) + " bytes; at most " + std::to_string(limit) +
           " bytes are read)";
}

namespace {

// Block and character devices share one text; any other type, unknown included, gets the generic
// one.
const char* Kind_Text(std::filesystem::file_type type)
{
    switch (type) {
    case std::filesystem::file_type::directory:
        return "is a directory, not a file";
    case std::filesystem::file_type::fifo:
        return "is a FIFO (named pipe), not a file";
    case std::filesystem::file_type::socket:
        return "is a socket, not a file";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
        return "is a device, not a file";
    default:
        return "is not a regular file";
    }
}

// Maps only the types that Kind_Text words; anything else, a regular file included, becomes
// unknown.
std::filesystem::file_type Type_Of(mode_t mode)
{
    using std::filesystem::file_type;
    return S_ISDIR(mode)    ? file_type::directory
           : S_ISFIFO(mode) ? file_type::fifo
           : S_ISSOCK(mode) ? file_type::socket
           : S_ISBLK(mode)  ? file_type::block
           : S_ISCHR(mode)  ? file_type::character
                            : file_type::unknown;
}

// Owns one descriptor and closes it when it leaves scope, so each early return below closes the
// file; -1 means none is open.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

Source_Status Read_Outside_File(const std::filesystem::path& path, std::uintmax_t limit, std::string& data,
                                std::string& why)
{
    data.clear();
    // Opened without waiting (a FIFO would otherwise block until a writer
    // comes) and checked on the open file, so nothing can be swapped in
    // between the check and the read.
    Fd f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (f.fd < 0) {
        const int err = errno;
        // ENOTDIR counts as missing too: some part of the path is a file, so nothing exists under
        // that name.
        if (err == ENOENT || err == ENOTDIR) {
            why = "the file does not exist";
            return Source_Status::Missing;
        }
        if (err == ENXIO) { // a socket, or a FIFO opened for writing only
            why = Kind_Text(std::filesystem::file_type::socket);
            return Source_Status::Not_A_File;
        }
        why = std::string("the file cannot be read: ") + std::strerror(err);
        return Source_Status::Not_Readable;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        why = std::string("the file cannot be read: ") + std::strerror(errno);
        return Source_Status::Not_Readable;
    }
    if (!S_ISREG(st.st_mode)) {
        why = Kind_Text(Type_Of(st.st_mode));
        return Source_Status::Not_A_File;
    }
    // The size fstat reported after the open; the loop below does not rely on it staying true.
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > limit) {
        why = Too_Large_Text(size, limit);
        return Source_Status::Too_Large;
    }
    // The file may grow while it is read; never read past the limit.
    data.resize(static_cast<std::size_t>(size) + 1);
    // The buffer starts one byte larger than the reported size. A file that kept its size
    // therefore ends with a zero-length read before the buffer is full, and never reaches the
    // growth step.
    std::size_t have = 0;
    for (;;) {
        // A full buffer means the file holds at least that many bytes. Example with limit 10 and a
        // reported size of 4 that grows to 20: the buffer is 5, then min(10, 11) = 10, then
        // min(20, 11) = 11; once 11 bytes are read, 11 > 10 refuses the file.
        if (have == data.size()) {
            if (have > limit) {
                why = Too_Large_Text(have, limit);
                data.clear();
                return Source_Status::Too_Large;
            }
            // One byte past the limit tells a file that grew too large.
            const std::uintmax_t room = limit < std::numeric_limits<std::size_t>::max() ? limit + 1 : limit;
            data.resize(
                static_cast<std::size_t>(std::min<std::uintmax_t>(std::uintmax_t{data.size()} * 2, room)));
        }
        // EINTR retries the same read; any other error empties data, so no partial content is
        // handed back.
        const ssize_t got = ::read(f.fd, data.data() + have, data.size() - have);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            why = std::string("the file cannot be read: ") + std::strerror(errno);
            data.clear();
            return Source_Status::Not_Readable;
        }
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    // Cuts off the spare byte and any unused growth.
    data.resize(have);
    return Source_Status::Ok;
}

} // namespace quildor

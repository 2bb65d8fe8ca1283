#include "gsdml/GSDML_Source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quildor {

std::string Too_Large_Text(std::uintmax_t size)
{
    return "the file is too large (" + std::to_string(size) + " bytes; at most " +
           std::to_string(kMax_GSDML_Bytes) + " bytes are read)";
}

namespace {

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

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

Source_Status Read_GSDML_Source(const std::filesystem::path& path, std::string& data, std::string& why)
{
    data.clear();
    // Opened without waiting (a FIFO would otherwise block until a writer
    // comes) and checked on the open file, so nothing can be swapped in
    // between the check and the read.
    Fd f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (f.fd < 0) {
        const int err = errno;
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
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > kMax_GSDML_Bytes) {
        why = Too_Large_Text(size);
        return Source_Status::Too_Large;
    }
    // The file may grow while it is read; never read past the limit.
    data.resize(static_cast<std::size_t>(size) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == data.size()) {
            if (have > kMax_GSDML_Bytes) {
                why = Too_Large_Text(have);
                data.clear();
                return Source_Status::Too_Large;
            }
            data.resize(std::min<std::size_t>(data.size() * 2, kMax_GSDML_Bytes + 1));
        }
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
    data.resize(have);
    return Source_Status::Ok;
}

namespace {

std::size_t Utf8_Length(uint32_t cp)
{
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Walks the source one code point at a time (as the parser converted it:
// surrogate pairs joined, a lone surrogate as one character) until the
// UTF-8 length reaches `target`.
template <class Unit_At>
std::size_t Walk_Units(std::size_t size, std::size_t unit, std::size_t target, Unit_At at, bool utf16)
{
    std::size_t utf8 = 0, i = 0;
    while (i + unit <= size && utf8 < target) {
        uint32_t cp = at(i);
        std::size_t step = unit;
        if (utf16 && cp >= 0xD800 && cp < 0xDC00 && i + 2 * unit <= size) {
            const uint32_t low = at(i + unit);
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                step = 2 * unit;
            }
        }
        utf8 += Utf8_Length(cp);
        i += step;
    }
    return i;
}

} // namespace

long long Source_Offset(std::string_view data, const pugi::xml_parse_result& parsed)
{
    const auto target = static_cast<std::size_t>(parsed.offset);
    const auto* b = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t pos = target;
    switch (parsed.encoding) {
    case pugi::encoding_latin1:
        pos = Walk_Units(
            data.size(), 1, target, [&](std::size_t i) { return uint32_t{b[i]}; }, false);
        break;
    case pugi::encoding_utf16_le:
        pos = Walk_Units(
            data.size(), 2, target, [&](std::size_t i) { return uint32_t{b[i]} | uint32_t{b[i + 1]} << 8; },
            true);
        break;
    case pugi::encoding_utf16_be:
        pos = Walk_Units(
            data.size(), 2, target, [&](std::size_t i) { return uint32_t{b[i]} << 8 | uint32_t{b[i + 1]}; },
            true);
        break;
    case pugi::encoding_utf32_le:
        pos = Walk_Units(
            data.size(), 4, target,
            [&](std::size_t i) {
                return uint32_t{b[i]} | uint32_t{b[i + 1]} << 8 | uint32_t{b[i + 2]} << 16 |
                       uint32_t{b[i + 3]} << 24;
            },
            false);
        break;
    case pugi::encoding_utf32_be:
        pos = Walk_Units(
            data.size(), 4, target,
            [&](std::size_t i) {
                return uint32_t{b[i]} << 24 | uint32_t{b[i + 1]} << 16 | uint32_t{b[i + 2]} << 8 |
                       uint32_t{b[i + 3]};
            },
            false);
        break;
    default:
        break;
    }
    return static_cast<long long>(pos);
}

} // namespace quildor

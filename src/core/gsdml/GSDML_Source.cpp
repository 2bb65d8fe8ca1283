#include "gsdml/GSDML_Source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

struct File_Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

Source_Status Read_GSDML_Source(const std::filesystem::path& path, std::string& data, std::string& why)
{
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (st.type() == std::filesystem::file_type::not_found) {
        why = "the file does not exist";
        return Source_Status::Missing;
    }
    if (ec) {
        why = "the file cannot be read: " + ec.message();
        return Source_Status::Not_Readable;
    }
    if (st.type() != std::filesystem::file_type::regular) {
        why = Kind_Text(st.type());
        return Source_Status::Not_A_File;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMax_GSDML_Bytes) {
        why = Too_Large_Text(size);
        return Source_Status::Too_Large;
    }
    errno = 0;
    std::unique_ptr<std::FILE, File_Closer> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        why = std::string("the file cannot be read: ") + std::strerror(errno);
        return Source_Status::Not_Readable;
    }
    // The size may have changed since it was asked; never read past the limit.
    data.clear();
    data.resize(ec ? std::size_t{1} << 16 : static_cast<std::size_t>(size) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == data.size()) {
            if (data.size() > kMax_GSDML_Bytes) {
                why = Too_Large_Text(have);
                data.clear();
                return Source_Status::Too_Large;
            }
            data.resize(data.size() * 2);
        }
        const std::size_t got = std::fread(data.data() + have, 1, data.size() - have, f.get());
        have += got;
        if (got == 0)
            break;
    }
    if (std::ferror(f.get())) {
        why = std::string("the file cannot be read: ") + std::strerror(errno);
        data.clear();
        return Source_Status::Not_Readable;
    }
    if (have > kMax_GSDML_Bytes) {
        why = Too_Large_Text(have);
        data.clear();
        return Source_Status::Too_Large;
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

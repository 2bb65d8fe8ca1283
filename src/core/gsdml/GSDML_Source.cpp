/*
 * Reads a GSDML file under the size cap and turns the parser's error offset, which pugixml counts
 * in its converted UTF-8 text, back into a byte offset in the file's own encoding. Source_Offset
 * picks a reader for one code unit of the detected encoding and hands it to Walk_Units. Walk_Units
 * adds up the UTF-8 lengths of the decoded code points until they reach the parser's offset, and
 * returns how many source bytes that took.
 */
#include "gsdml/GSDML_Source.h"

namespace quildor {

std::string Too_Large_Text(std::uintmax_t size)
{
    return Too_Large_Text(size, kMax_GSDML_Bytes);
}

Source_Status Read_GSDML_Source(const std::filesystem::path& path, std::string& data, std::string& why)
{
    return Read_Outside_File(path, kMax_GSDML_Bytes, data, why);
}

namespace {

std::size_t Utf8_Length(uint32_t cp)
{
    // A lone surrogate (0xD800 to 0xDFFF) falls under 0x10000 and so counts 3 bytes, the same as
    // the parser's conversion of it.
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Walks the source one code point at a time (as the parser converted it:
// surrogate pairs joined, a lone surrogate as one character) until the
// UTF-8 length reaches `target`.
template <class Unit_At>
std::size_t Walk_Units(std::size_t size, std::size_t unit, std::size_t target, Unit_At at, bool utf16)
{
    std::size_t utf8 = 0, i = 0;
    // Only whole units are read, so a truncated tail or a target past the end stops at the size
    // rounded down to whole units. Example, UTF-16 "éa" with target 3: é adds 2 (i=2), a adds 1
    // (i=4), and 4 is returned.
    while (i + unit <= size && utf8 < target) {
        uint32_t cp = at(i);
        std::size_t step = unit;
        // A high surrogate followed by a low one is one code point of 4 UTF-8 bytes and moves past
        // both units; an unpaired one is counted on its own.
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
    // UTF-8 and any other encoding keep the parser's offset unchanged, because its count is
    // already in source bytes.
    default:
        break;
    }
    return static_cast<long long>(pos);
}

} // namespace quildor

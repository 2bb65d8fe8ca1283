/*
 * Shared helpers for integer parsing, trimming and case, dotted IPv4 texts, folder listing and
 * UTF-8 checks. Both integer parsers and Is_Integer_Text start with Scan_Number_Start, so all
 * three agree on where the digits begin and whether they are hexadecimal. Parse_Integer then adds
 * the range check that Is_Integer_Text leaves out. The trimming, comparison and case helpers act
 * on ASCII only and leave every byte from 0x80 up as it is. List_Folder filters entries through
 * Wildcard_Match and asks Is_Read_Only about each one it keeps.
 */
#include "UComon.h"

#include "Errors.h"
#include "Outside_File.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace quildor {

namespace {

// Where an integer text's digits start: after leading blanks, a sign and a
// hexadecimal prefix (0x, 0X, $, x or X).
struct Number_Start {
    // This is an index into the text, not a count. It equals the text's length when nothing
    // follows the blanks, sign and prefix, and every caller treats that as no number.
    size_t Digits = 0;
    bool Negative = false;
    bool Hex = false;
};

// Only space, tab, CR and LF count as leading blanks here, which is narrower than Is_Blank. The
// prefix is looked for after the sign, so "-0x10" and "-$10" are hexadecimal, while "0x-10" fails
// later at the '-'. A lone "0" stays a decimal digit, because "0x" needs a second byte.
Number_Start Scan_Number_Start(std::string_view s)
{
    Number_Start n;
    size_t& i = n.Digits;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        n.Negative = s[i] == '-';
        ++i;
    }
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        n.Hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        n.Hex = true;
        i += 2;
    }
    return n;
}

// The magnitude is built in the unsigned type of the same width and negated only at the end, so
// the most negative value can be reached: "-2147483648" fits int32_t.
template <typename T> std::optional<T> Parse_Integer(std::string_view s)
{
    using U = std::make_unsigned_t<T>;
    const Number_Start start = Scan_Number_Start(s);
    size_t i = start.Digits;
    const bool neg = start.Negative;
    const bool hex = start.Hex;
    if (i >= s.size())
        return std::nullopt;
    // Accumulate in an unsigned type one size up is not available for 64
    // bits, so check overflow against the limit step by step.
    const U maxMag = hex ? static_cast<U>(~U(0))
                         : static_cast<U>(static_cast<U>(std::numeric_limits<T>::max()) + (neg ? 1u : 0u));
    // In hexadecimal, maxMag is every bit of U whatever the sign, and the bits are then read as T:
    // "0xFFFFFFFF" builds 4294967295, which the final cast turns into -1.
    U value = 0;
    const unsigned base = hex ? 16 : 10;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        // The check runs before multiplying, because value*base+d fits maxMag exactly when value
        // <= (maxMag-d)/base. Take "2147483648" as int32_t: at the last digit, value is 214748364
        // and (2147483647-8)/10 is 214748363, so it fails. With a leading '-', the bound is
        // (2147483648-8)/10 = 214748364, so it passes.
        if (value > (maxMag - d) / base)
            return std::nullopt;
        value = static_cast<U>(value * base + d);
    }
    // Negation in the unsigned type wraps, so magnitude 2147483648 becomes the bit pattern
    // 0x80000000, which the cast reads as INT32_MIN.
    if (neg)
        value = static_cast<U>(U(0) - value);
    return static_cast<T>(value);
}

bool Is_Blank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

// The prefix rules match Parse_Integer, but there is no limit on the number of digits. So
// "99999999999" is integer text, although Str_To_Int gives no value for it. A sign or prefix alone
// is not integer text.
bool Is_Integer_Text(std::string_view s)
{
    const Number_Start start = Scan_Number_Start(s);
    size_t i = start.Digits;
    const bool hex = start.Hex;
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))))
            return false;
    }
    return true;
}

std::optional<int32_t> Str_To_Int(std::string_view text)
{
    return Parse_Integer<int32_t>(text);
}

int32_t StrToIntDef(std::string_view text, int32_t def)
{
    return Str_To_Int(text).value_or(def);
}

std::optional<int64_t> Str_To_Int64(std::string_view text)
{
    return Parse_Integer<int64_t>(text);
}

int64_t StrToInt64Def(std::string_view text, int64_t def)
{
    return Str_To_Int64(text).value_or(def);
}

// The result is a view into s, so it lives only as long as the text behind s. An all-blank text
// gives an empty view.
std::string_view Trim_View(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && Is_Blank(s[b]))
        ++b;
    while (e > b && Is_Blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string Trim(std::string_view s)
{
    return std::string(Trim_View(s));
}

std::string Trim_Left(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && Is_Blank(s[b]))
        ++b;
    return std::string(s.substr(b));
}

std::string Trim_Right(std::string_view s)
{
    size_t e = s.size();
    while (e > 0 && Is_Blank(s[e - 1]))
        --e;
    return std::string(s.substr(0, e));
}

std::string Upper_Ascii(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string Lower_Ascii(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Only a to z are folded, so any other bytes must match exactly.
bool Same_Text(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// Once the text is too long, text[max] is the first byte dropped. If it is a continuation byte
// (10xxxxxx), the cut moves back to the start of that character. For "é" (C3 A9) with max 1,
// text[1] is A9, so the cut falls to 0 and the result is empty.
std::string_view Cut_Utf8(std::string_view text, std::size_t max)
{
    if (text.size() <= max)
        return text;
    size_t cut = max;
    // Back to the start of a character: never half a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

std::string Message_Value(std::string_view value, std::size_t max)
{
    if (value.size() <= max)
        return std::string(value);
    // The suffix gives the size before cutting and comes on top of max.
    return std::string(Cut_Utf8(value, max)) + "... (" + std::to_string(value.size()) + " bytes)";
}

bool Is_Plain_Name(std::string_view name)
{
    // The 255 limit counts bytes. Bytes from 0x80 up are accepted, so UTF-8 names pass.
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F)
            return false;
    }
    return true;
}

bool Is_True_Text(std::string_view text)
{
    return Same_Text(Trim_View(text), "TRUE");
}

// Only the first three dots split the text, so "10.0.0.1.5" leaves "1.5" in part 4, which makes
// the address invalid. With fewer than three dots, the function returns at once with valid false,
// and only the parts already split are replaced.
Split_IP_Result Split_IP(std::string_view text, const std::array<std::string, 4>& initial)
{
    Split_IP_Result r;
    r.parts = initial;
    std::string rest = Trim(text);
    for (int k = 0; k < 3; ++k) {
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
            return r;
        r.parts[k] = Trim(std::string_view(rest).substr(0, dot));
        rest = Trim(std::string_view(rest).substr(dot + 1));
    }
    r.parts[3] = Trim(rest);
    r.valid = true;
    for (const auto& p : r.parts) {
        // The default of 1000 lies outside 0..255, so a part that is empty, not a number or too
        // wide makes the address invalid. Hexadecimal parts such as "0x0A" count as 10.
        const int32_t v = StrToIntDef(p, 1000);
        if (v < 0 || v > 255)
            r.valid = false;
    }
    return r;
}

IP_Bytes_Result IP_To_Bytes(std::string_view text)
{
    IP_Bytes_Result r;
    if (text.empty()) {
        r.error = true;
        return r;
    }
    r.written = true;
    std::string_view rest = text;
    // When one of the first three parts has no dot, it is empty and gives byte 0 with error set,
    // and rest stays as it was. So "1.2" gives the bytes 1, 0, 0, 2, while "1.2.3.4.5" leaves
    // "4.5" as part 4, which gives an error.
    for (int k = 0; k < 4; ++k) {
        // Parts 1 to 3 are the text before the next dot (empty when there is
        // none); part 4 is the whole rest.
        const size_t dot = rest.find('.');
        std::string_view part;
        if (k == 3)
            part = rest;
        else if (dot != std::string_view::npos)
            part = rest.substr(0, dot);
        // The default of -1 keeps empty and non-numeric parts outside 0..255, so they are marked
        // as errors.
        const int32_t v = StrToIntDef(Trim_View(part), -1);
        if (v >= 0 && v <= 255) {
            r.bytes[k] = static_cast<uint8_t>(v);
        } else {
            r.bytes[k] = 0;
            r.error = true;
        }
        if (dot != std::string_view::npos)
            rest = rest.substr(dot + 1);
    }
    return r;
}

std::optional<std::string> Read_File(const std::filesystem::path& path)
{
    // Never blocks: a FIFO or device in the file's place is no file.
    std::string data, why;
    // The largest uintmax_t as the limit lets a file of any size through. Every status other than
    // Ok, a missing file included, gives no value.
    if (Read_Outside_File(path, std::numeric_limits<std::uintmax_t>::max(), data, why) != Source_Status::Ok)
        return std::nullopt;
    return data;
}

// stat follows symbolic links, so a link reports its target. A path stat cannot read counts as not
// read-only, and only the owner-write bit is looked at, not whether this process may write.
bool Is_Read_Only(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return (st.st_mode & S_IWUSR) == 0;
}

// The match keeps only the last '*' seen: on a mismatch, that star swallows one more byte of the
// name and matching resumes after it. Take "*.xml" against "a.XML": the star first takes nothing,
// '.' fails on 'a', then the star takes "a" and ".XML" matches without regard to case. '?' matches
// one byte, so one multi-byte character needs several.
bool Wildcard_Match(std::string_view pattern, std::string_view name)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Once the name is used up, only stars may remain, so an empty name matches only an empty
    // pattern or one made of stars.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<Listed_File> List_Folder(const std::filesystem::path& folder, std::string_view pattern)
{
    std::vector<Listed_File> out;
    std::error_code ec;
    // Any error opening the folder, not only a missing folder, gives an empty list instead of an
    // exception.
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return out;
    for (const auto& entry : it) {
        std::string name = entry.path().filename().string();
        if (!Wildcard_Match(pattern, name))
            continue;
        Listed_File f;
        f.name = std::move(name);
        // A failed check leaves is_directory false instead of throwing. The check follows links,
        // so a link to a folder counts as a folder.
        f.is_directory = entry.is_directory(ec);
        f.read_only = Is_Read_Only(entry.path());
        out.push_back(std::move(f));
    }
    return out;
}

std::string Path_Text(const std::filesystem::path& p)
{
    return p.string();
}

// s[i] must exist. Continuation bytes, C0, C1 and bytes from F5 up never start a sequence, and
// neither does one cut off by the end of s or broken by a non-continuation byte. The code point is
// rebuilt to catch what the lead byte cannot show: E0 80 80 decodes to 0, which is below 0x800,
// and ED A0 80 decodes to 0xD800, a surrogate, so both give 0.
std::size_t Utf8_Length_At(std::string_view s, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80)
        return 1;
    std::size_t n;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp < 0xE000))
        return 0;
    return n;
}

} // namespace quildor

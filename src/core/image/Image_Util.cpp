/*
 * Holds the little- and big-endian byte writers and readers, the UTF-8 to low-byte text
 * conversion, and the readers that turn pugixml attribute text into checked integers. The readers
 * share one pattern: parse, and if parsing failed but the text is still an integer, the number was
 * too wide and gets a range error; a missing or non-numeric attribute gets an attribute error
 * instead. Each error throws QuildorError with the position text that TWhere builds. Every
 * diagnostic passes through the Add_Diagnostic that takes a whole record, which cuts long lines
 * and caps the count.
 */
#include "image/Image_Util.h"

#include "common/Errors.h"
#include "common/UComon.h"

#include <cstdint>

namespace quildor {

namespace {

// Decodes one UTF-8 sequence at `i`; returns the code point and advances, or
// std::nullopt for a byte that starts no valid sequence.
std::optional<uint32_t> Next_Code_Point(std::string_view s, size_t& i)
{
    // `i` must be below s.size(). On failure `i` is left unchanged, so the caller has to step past
    // the byte itself.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len;
    uint32_t cp;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused.
    if (i + static_cast<size_t>(len) > s.size())
        return std::nullopt;
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms are refused by the minimum for each length, as are values above U+10FFFF. For
    // example, C0 80 decodes to 0, which is below 0x80.
    static constexpr uint32_t Min_For_Length[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < Min_For_Length[len] || cp > 0x10FFFF)
        return std::nullopt;
    i += static_cast<size_t>(len);
    return cp;
}

} // namespace

// A code point below 0x10000 gives its low byte; for example, U+00E9 (C3 A9) gives E9 and U+20AC
// gives AC.
std::string Utf16_Low_Bytes(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto cp = Next_Code_Point(utf8, i);
        // An invalid byte is copied unchanged and skipped alone, so the next byte is tried as a
        // new start.
        if (!cp) {
            out.push_back(utf8[i]);
            ++i;
        } else if (*cp >= 0x10000) {
            // Beyond the BMP, the two surrogate units give one low byte each. For example, U+1F600
            // gives v = 0xF600, units D83D and DE00, and so bytes 3D and 00.
            const uint32_t v = *cp - 0x10000;
            out.push_back(static_cast<char>((0xD800 + (v >> 10)) & 0xFF));
            out.push_back(static_cast<char>((0xDC00 + (v & 0x3FF)) & 0xFF));
        } else {
            out.push_back(static_cast<char>(*cp & 0xFF));
        }
    }
    return out;
}

// Only the low 16 bits of `v` are written; for example, 0x1234 gives 34 12.
void Put_LE16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The low half comes first; for example, 0x11223344 gives 44 33 22 11.
void Put_LE32(std::vector<uint8_t>& out, uint32_t v)
{
    Put_LE16(out, v & 0xFFFF);
    Put_LE16(out, v >> 16);
}

void Put_BE16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The high half comes first; for example, 0x11223344 gives 11 22 33 44.
void Put_BE32(std::vector<uint8_t>& out, uint32_t v)
{
    Put_BE16(out, v >> 16);
    Put_BE16(out, v & 0xFFFF);
}

// The readers do no bounds checks; `p` must have two or four readable bytes.
uint16_t Get_LE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get_LE32(const uint8_t* p)
{
    return Get_LE16(p) | (static_cast<uint32_t>(Get_LE16(p + 2)) << 16);
}

uint16_t Get_BE16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t Get_BE32(const uint8_t* p)
{
    return (static_cast<uint32_t>(Get_BE16(p)) << 16) | Get_BE16(p + 2);
}

// A negative value or one above 0xFFFFFFFF is refused; for example, 4294967296 gives std::nullopt.
std::optional<uint32_t> Str_To_UInt32(std::string_view text)
{
    const auto v = Str_To_Int64(text);
    if (!v || *v < 0 || *v > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<uint32_t>(*v);
}

// Unset fields (-1) are left out. For example, Device 3 named X with Slot 1 gives `device 3 ("X"),
// slot element 1`. The numbers are element positions, not slot numbers.
std::string TWhere::Text() const
{
    std::string t = "device " + std::to_string(Device);
    if (!Device_Name.empty())
        t += " (\"" + Message_Value(Device_Name) + "\")";
    if (Slot >= 0)
        t += ", slot element " + std::to_string(Slot);
    if (Subslot >= 0)
        t += ", subslot element " + std::to_string(Subslot);
    if (Record >= 0)
        t += ", record element " + std::to_string(Record);
    if (Param >= 0)
        t += ", parameter element " + std::to_string(Param);
    return t;
}

void Throw_Attribute_Error(const TWhere& where, pugi::xml_node element, const char* attribute)
{
    throw QuildorError("Cannot compile the PROFINET network: " + where.Text() + ": the attribute \"" +
                       attribute + "\" of element \"" + element.name() + "\" is missing or not a number.");
}

// The text is parsed untrimmed and trimmed only for the message. An integer too wide for 32 bits,
// such as 99999999999, is reported as out of range rather than as not a number.
int32_t Required_Int(pugi::xml_node element, const char* attribute, const TWhere& where)
{
    const pugi::xml_attribute a = element.attribute(attribute);
    const auto v = a ? Str_To_Int(a.value()) : std::nullopt;
    if (!v && a && Is_Integer_Text(a.value()))
        Throw_Range_Error(where, element, attribute, Trim_View(a.value()), INT32_MIN, INT32_MAX);
    if (!v)
        Throw_Attribute_Error(where, element, attribute);
    return *v;
}

uint32_t Required_UInt32(pugi::xml_node element, const char* attribute, const TWhere& where)
{
    const pugi::xml_attribute a = element.attribute(attribute);
    // Here the text is trimmed first, and an out-of-range or negative number gets the plain
    // attribute error, not a range error.
    const auto v = a ? Str_To_UInt32(Trim_View(a.value())) : std::nullopt;
    if (!v)
        Throw_Attribute_Error(where, element, attribute);
    return *v;
}

void Throw_Range_Error(const TWhere& where, pugi::xml_node element, const char* attribute,
                       std::string_view value, int64_t lo, int64_t hi)
{
    throw QuildorError("Cannot compile the PROFINET network: " + where.Text() + ": the attribute \"" +
                       attribute + "\" of element \"" + element.name() + "\" is " + Message_Value(value) +
                       ", which the image cannot hold (it takes " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ").");
}

void Throw_Range_Error(const TWhere& where, pugi::xml_node element, const char* attribute, int64_t value,
                       int64_t lo, int64_t hi)
{
    Throw_Range_Error(where, element, attribute, std::to_string(value), lo, hi);
}

// A missing or non-numeric attribute returns std::nullopt without throwing; the caller chooses the
// default.
std::optional<int64_t> Optional_In_Range(pugi::xml_node element, const char* attribute, const TWhere& where,
                                         int64_t lo, int64_t hi)
{
    const pugi::xml_attribute a = element.attribute(attribute);
    const std::string_view text = Trim_View(a.value());
    const auto v = a ? Str_To_Int64(text) : std::nullopt;
    // Wider than 64 bits is still a number, and outside the field.
    if (!v && a && Is_Integer_Text(text))
        Throw_Range_Error(where, element, attribute, text, lo, hi);
    if (v && (*v < lo || *v > hi))
        Throw_Range_Error(where, element, attribute, *v, lo, hi);
    return v;
}

int64_t Required_In_Range(pugi::xml_node element, const char* attribute, const TWhere& where, int64_t lo,
                          int64_t hi)
{
    const pugi::xml_attribute a = element.attribute(attribute);
    // Leading blanks only, as Required_Int reads.
    const auto v = a ? Str_To_Int64(a.value()) : std::nullopt;
    if (!v && a && Is_Integer_Text(a.value()))
        Throw_Range_Error(where, element, attribute, Trim_View(a.value()), lo, hi);
    if (!v)
        Throw_Attribute_Error(where, element, attribute);
    if (*v < lo || *v > hi)
        Throw_Range_Error(where, element, attribute, *v, lo, hi);
    return *v;
}

// Differs from Add_Error only in leaving Level at its default. Both set Place.Device so the record
// carries its device.
void Add_Diagnostic(TCompile_Diagnostics* list, TCompile_Diagnostic::Kind kind, int device, std::string text)
{
    TCompile_Diagnostic d;
    d.What = kind;
    d.Device = device;
    d.Text = std::move(text);
    d.Place.Device = device;
    Add_Diagnostic(list, std::move(d));
}

void Add_Error(TCompile_Diagnostics* list, TCompile_Diagnostic::Kind kind, int device, std::string text)
{
    TCompile_Diagnostic d;
    d.What = kind;
    d.Device = device;
    d.Text = std::move(text);
    d.Place.Device = device;
    d.Level = TSeverity::Error;
    Add_Diagnostic(list, std::move(d));
}

void Add_Diagnostic(TCompile_Diagnostics* list, TCompile_Diagnostic diagnostic)
{
    if (!list)
        return;
    // A value a builder quoted whole must not make a line of megabytes.
    if (diagnostic.Text.size() > Max_Diagnostic_Length)
        diagnostic.Text = Message_Value(diagnostic.Text, Max_Diagnostic_Length);
    // Entries 0 to 499 are real diagnostics and entry 500 is the closing line, so the list never
    // exceeds 501. Later calls can only raise that closing line to Error.
    if (list->size() > Max_Diagnostics) {
        // An error among those left out must still stop a strict run.
        if (diagnostic.Level == TSeverity::Error)
            list->back().Level = TSeverity::Error;
        return;
    }
    if (list->size() == Max_Diagnostics) {
        TCompile_Diagnostic more;
        more.What = diagnostic.What;
        more.Text = "Further diagnostics of this compile are left out.";
        more.Level = diagnostic.Level;
        list->push_back(std::move(more));
        return;
    }
    list->push_back(std::move(diagnostic));
}

void Throw_If_Present(const std::filesystem::path& file)
{
    // The error_code form does not throw. If the status cannot be read, the result is false and
    // nothing is thrown.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec))
        throw QuildorError("Cannot compile the configuration image: the file \"" + Path_Text(file) +
                           "\" cannot be read.");
}

// Text, comment and other non-element nodes are skipped, so positions count elements only.
std::vector<pugi::xml_node> Element_Children(pugi::xml_node parent)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            out.push_back(n);
    return out;
}

} // namespace quildor

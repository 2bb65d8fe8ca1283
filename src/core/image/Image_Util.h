#pragma once

// Small helpers of the image compiler: byte order, the low-byte text
// encoding the converter expects, number reading from the network file and
// the position text of an error.

#include "image/Compile_Diagnostics.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

// One byte per UTF-16 code unit of the text (its low 8 bits), as the
// converter stores names and strings. Invalid UTF-8 bytes count as one code
// unit each.
std::string Utf16_Low_Bytes(std::string_view utf8);

// Appending framing (little-endian) and payload (big-endian) values.
void Put_LE16(std::vector<uint8_t>& out, uint32_t v);
void Put_LE32(std::vector<uint8_t>& out, uint32_t v);
void Put_BE16(std::vector<uint8_t>& out, uint32_t v);
void Put_BE32(std::vector<uint8_t>& out, uint32_t v);

uint32_t Get_LE32(const uint8_t* p);
uint16_t Get_LE16(const uint8_t* p);
uint32_t Get_BE32(const uint8_t* p);
uint16_t Get_BE16(const uint8_t* p);

// An unsigned 32-bit number as the network file writes identification
// numbers and APIs: decimal up to 4294967295 or hexadecimal, no sign.
std::optional<uint32_t> Str_To_UInt32(std::string_view text);

// Where in the network file the compiler is, for the text of an error.
struct TWhere {
    int Device = -1;
    std::string_view Device_Name;
    int Slot = -1;
    int Subslot = -1;
    int Record = -1;
    int Param = -1;
    std::string Text() const;
};

// Throws QuildorError naming the device, the element and the attribute.
[[noreturn]] void Throw_Attribute_Error(const TWhere& where, pugi::xml_node element, const char* attribute);

// A 32-bit integer attribute the compile cannot do without.
int32_t Required_Int(pugi::xml_node element, const char* attribute, const TWhere& where);
// An unsigned 32-bit attribute the compile cannot do without.
uint32_t Required_UInt32(pugi::xml_node element, const char* attribute, const TWhere& where);

// A whole number the image holds in a field of limited width: missing or not
// a number throws like Required_Int; a number outside [lo, hi] throws naming
// the place, the attribute, the value and the range, since writing it would
// wrap it into another value.
int64_t Required_In_Range(pugi::xml_node element, const char* attribute, const TWhere& where, int64_t lo,
                          int64_t hi);
// The same for an attribute with a default: std::nullopt when it is missing
// or not a number; a number outside [lo, hi] throws.
std::optional<int64_t> Optional_In_Range(pugi::xml_node element, const char* attribute, const TWhere& where,
                                         int64_t lo, int64_t hi);
[[noreturn]] void Throw_Range_Error(const TWhere& where, pugi::xml_node element, const char* attribute,
                                    int64_t value, int64_t lo, int64_t hi);
// The same for a number too wide to read (shown as written, cut when long).
[[noreturn]] void Throw_Range_Error(const TWhere& where, pugi::xml_node element, const char* attribute,
                                    std::string_view value, int64_t lo, int64_t hi);

// Appends one line to the compile's diagnostics (none when `list` is null).
// A hostile file could produce millions; past Max_Diagnostics one closing
// line says that more were left out.
inline constexpr size_t Max_Diagnostics = 500;
// A line longer than this is cut.
inline constexpr size_t Max_Diagnostic_Length = 1000;
void Add_Diagnostic(TCompile_Diagnostics* list, TCompile_Diagnostic::Kind kind, int device, std::string text);
// The same for what the converter or a device cannot run as the project asks.
void Add_Error(TCompile_Diagnostics* list, TCompile_Diagnostic::Kind kind, int device, std::string text);
void Add_Diagnostic(TCompile_Diagnostics* list, TCompile_Diagnostic diagnostic);

// Called when a project file reader found no file. Throws QuildorError when
// the file is there all the same, so it could not be read (locked, no
// permission): taken for a missing one, it would compile defaults or an empty
// network and the update would send them to the converter.
void Throw_If_Present(const std::filesystem::path& file);

// Element children by position, whatever their names.
std::vector<pugi::xml_node> Element_Children(pugi::xml_node parent);

} // namespace quildor

#pragma once

// Getting a GSDML file's bytes into memory, and mapping a parser position
// back to those bytes (decoder internals, also used by the tools).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace quildor {

// The largest GSDML file the decoder takes. Real files stay below a few
// megabytes; the decoded model and the parser's tree need several times the
// file's size, so a bigger file is refused before anything is allocated.
inline constexpr std::uintmax_t kMax_GSDML_Bytes = std::uintmax_t{256} << 20;

// "the file is too large (N bytes; at most 268435456 bytes are read)"
std::string Too_Large_Text(std::uintmax_t size);

enum class Source_Status {
    Ok,
    Missing,      // nothing under that name
    Not_A_File,   // a directory, FIFO, socket or device
    Too_Large,    // above kMax_GSDML_Bytes
    Not_Readable, // exists but cannot be opened or read
};

// Reads the whole file into `data`; otherwise `why` says why in a few words
// ("is a directory", "cannot be read: Permission denied", ...). Never opens
// anything but a regular file, so a FIFO cannot block the caller.
Source_Status Read_GSDML_Source(const std::filesystem::path& path, std::string& data, std::string& why);

// The byte of the file's own encoding at which the parser stopped. The parser
// counts in its converted UTF-8 text; a file in ISO-8859-1, UTF-16 or UTF-32
// has its bytes elsewhere.
long long Source_Offset(std::string_view data, const pugi::xml_parse_result& parsed);

} // namespace quildor

#pragma once

// Getting a GSDML file's bytes into memory, and mapping a parser position
// back to those bytes (decoder internals, also used by the tools).

#include "common/Outside_File.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace quildor {

// A GSDML file above kMax_GSDML_Bytes (common/Outside_File.h) is refused:
// the decoded model and the parser's tree need several times the file's
// size, so a bigger file is refused before anything is allocated.

// "the file is too large (N bytes; at most 268435456 bytes are read)"
std::string Too_Large_Text(std::uintmax_t size);

// Reads the whole file into `data`; otherwise `why` says why in a few words
// ("is a directory", "cannot be read: Permission denied", ...). Never opens
// anything but a regular file, so a FIFO cannot block the caller.
Source_Status Read_GSDML_Source(const std::filesystem::path& path, std::string& data, std::string& why);

// The byte of the file's own encoding at which the parser stopped. The parser
// counts in its converted UTF-8 text; a file in ISO-8859-1, UTF-16 or UTF-32
// has its bytes elsewhere.
long long Source_Offset(std::string_view data, const pugi::xml_parse_result& parsed);

} // namespace quildor

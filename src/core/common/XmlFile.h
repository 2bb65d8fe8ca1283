#pragma once

// Loading and saving the XML files of the configurator through pugixml.

#include "common/Outside_File.h"

#include <cstdint>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

// Loads a file into `doc`, read as Read_Outside_File reads (never blocking,
// at most `limit` bytes). Returns false when there is no such file (a
// folder in its place counts as none); throws QuildorError naming the file
// and the reason when it exists but cannot be read (a FIFO, socket or
// device in its place, too large, no permission) and XmlParseError when it
// is not well-formed.
bool Load_Xml_File(pugi::xml_document& doc, const std::filesystem::path& path,
                   unsigned options = pugi::parse_default, std::uintmax_t limit = kMax_Network_File_Bytes);

// Parses a buffer; throws XmlParseError (naming `name`) when it is not
// well-formed.
void Load_Xml_Buffer(pugi::xml_document& doc, std::string_view data, const std::string& name,
                     unsigned options = pugi::parse_default);

// Serialises without declaration and without indentation (the configurator's
// own file style) and writes the file atomically. Throws QuildorError.
void Save_Xml_File_Atomic(const pugi::xml_document& doc, const std::filesystem::path& path,
                          unsigned flags = pugi::format_raw | pugi::format_no_declaration);

// The serialised text of `doc`, as Save_Xml_File_Atomic would write it.
std::string Xml_To_String(const pugi::xml_document& doc,
                          unsigned flags = pugi::format_raw | pugi::format_no_declaration);

// Text of the first child element `name` of `parent`, or std::nullopt-like
// `found=false` when absent.
struct Xml_Value {
    bool found = false;
    std::string text;
};
Xml_Value Child_Text(pugi::xml_node parent, const char* name);

// The Network elements of a PROFINET_Master_Network.xml that no reader
// looks at: those after the first, and every one under a second root. The
// devices in them would be left out without a word.
std::vector<pugi::xml_node> Unread_Network_Lists(const pugi::xml_document& network);

} // namespace quildor

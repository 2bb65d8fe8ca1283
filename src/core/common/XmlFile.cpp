/*
 * These functions sit between the configurator's XML files and pugixml. Load_Xml_File reads the
 * bytes through Read_Outside_File and turns its status into false or an exception, then hands the
 * bytes to Load_Xml_Buffer. Load_Xml_Buffer parses them with encoding detection and turns a
 * failure into XmlParseError carrying the byte offset. Saving runs the other way: Xml_To_String
 * serialises the tree, and Write_File_Atomic writes exactly that text. Child_Text and
 * Unread_Network_Lists only read a tree that is already loaded.
 */
#include "XmlFile.h"

#include "Errors.h"
#include "UComon.h"

#include <sstream>

namespace quildor {

bool Load_Xml_File(pugi::xml_document& doc, const std::filesystem::path& path, unsigned options,
                   std::uintmax_t limit)
{
    std::string data, why;
    switch (Read_Outside_File(path, limit, data, why)) {
    case Source_Status::Ok:
        break;
    case Source_Status::Missing:
        return false;
    // If is_directory cannot check the path, it reports false through ec, so such a path also
    // falls through to the exception.
    case Source_Status::Not_A_File: {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec))
            return false;
        [[fallthrough]];
    }
    default:
        // A file that is there but cannot be read is not a missing one:
        // taking defaults in its place would let the next save replace the
        // engineer's file, or a compile send an empty network, without a
        // word.
        throw QuildorError("Cannot read file \"" + Path_Text(path) + "\": " + why);
    }
    Load_Xml_Buffer(doc, data, Path_Text(path), options);
    return true;
}

void Load_Xml_Buffer(pugi::xml_document& doc, std::string_view data, const std::string& name,
                     unsigned options)
{
    const pugi::xml_parse_result res =
        doc.load_buffer(data.data(), data.size(), options, pugi::encoding_auto);
    if (!res)
        throw XmlParseError(name, res.description(), static_cast<long long>(res.offset));
}

std::string Xml_To_String(const pugi::xml_document& doc, unsigned flags)
{
    std::ostringstream out;
    doc.save(out, "", flags, pugi::encoding_utf8);
    return out.str();
}

void Save_Xml_File_Atomic(const pugi::xml_document& doc, const std::filesystem::path& path, unsigned flags)
{
    Write_File_Atomic(path, Xml_To_String(doc, flags));
}

Xml_Value Child_Text(pugi::xml_node parent, const char* name)
{
    Xml_Value v;
    pugi::xml_node n = parent.child(name);
    if (n) {
        v.found = true;
        v.text = n.text().get();
    }
    return v;
}

std::vector<pugi::xml_node> Unread_Network_Lists(const pugi::xml_document& network)
{
    std::vector<pugi::xml_node> lists;
    const pugi::xml_node root = network.child("PROFINET_Master_Network");
    // The loop starts at the sibling after the first Network, the one readers use. With no root
    // element, pugixml's empty nodes make both loops run zero times.
    for (pugi::xml_node n = root.child("Network").next_sibling("Network"); n; n = n.next_sibling("Network"))
        lists.push_back(n);
    for (pugi::xml_node r = root.next_sibling("PROFINET_Master_Network"); r;
         r = r.next_sibling("PROFINET_Master_Network"))
        for (pugi::xml_node n = r.child("Network"); n; n = n.next_sibling("Network"))
            lists.push_back(n);
    return lists;
}

} // namespace quildor

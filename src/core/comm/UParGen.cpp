/*
 * Moves the 41 communication parameters between the TParGen struct and a flat XML file through one
 * key table. Each row of that table, in file order, points at either a text member or a flag
 * member. Reading parses the file, takes each key's text into TParGen_Raw with notes on repeated
 * keys and extra top-level elements, then lays the present values over the defaults. Writing emits
 * every key in table order plus a version comment. Controllo_Dati stops at the first failing
 * field, while ParGen_Rules collects every rule finding and ties each to key indices.
 */
#include "comm/UParGen.h"

#include "common/Errors.h"
#include "common/UComon.h"
#include "common/XmlFile.h"

#include <pugixml.hpp>

namespace quildor {

namespace {

using P = TParGen;

// The stringised member name is the element name, so a key's XML name and its member cannot
// differ; PG_TEXT fills the text pointer and PG_FLAG the flag pointer, leaving the other null.
#define PG_TEXT(name)                                                                                        \
    TParGen_Key                                                                                              \
    {                                                                                                        \
#name, &P::name, nullptr                                                                             \
    }
#define PG_FLAG(name)                                                                                        \
    TParGen_Key                                                                                              \
    {                                                                                                        \
#name, nullptr, &P::name                                                                             \
    }

// This order is the order of written elements and the index space of Values, ParGen_Key_Index and
// the findings' key lists; moving a row changes all of them. EtherNetIP_IP1, for one, is index 26
// because 26 rows precede it.
const std::array<TParGen_Key, ParGen_Count> Keys = {{
    PG_TEXT(Eth_Conn_Device_Name),    PG_FLAG(Eth_Conn_DHCP_Cable),      PG_FLAG(Eth_Conn_DHCP_WiFi),
    PG_FLAG(Eth_Conn_Enable_DNS),     PG_TEXT(Eth_Conn_Primary_DNS1),    PG_TEXT(Eth_Conn_Primary_DNS2),
    PG_TEXT(Eth_Conn_Primary_DNS3),   PG_TEXT(Eth_Conn_Primary_DNS4),    PG_TEXT(Eth_Conn_Secondary_DNS1),
    PG_TEXT(Eth_Conn_Secondary_DNS2), PG_TEXT(Eth_Conn_Secondary_DNS3),  PG_TEXT(Eth_Conn_Secondary_DNS4),
    PG_TEXT(PROFINET_Master_IP1),     PG_TEXT(PROFINET_Master_IP2),      PG_TEXT(PROFINET_Master_IP3),
    PG_TEXT(PROFINET_Master_IP4),     PG_TEXT(PROFINET_Master_SM1),      PG_TEXT(PROFINET_Master_SM2),
    PG_TEXT(PROFINET_Master_SM3),     PG_TEXT(PROFINET_Master_SM4),      PG_TEXT(PROFINET_Master_GAT1),
    PG_TEXT(PROFINET_Master_GAT2),    PG_TEXT(PROFINET_Master_GAT3),     PG_TEXT(PROFINET_Master_GAT4),
    PG_FLAG(PROFINET_Master_EN_GAT),  PG_TEXT(PROFINET_Master_NAME_STA), PG_TEXT(EtherNetIP_IP1),
    PG_TEXT(EtherNetIP_IP2),          PG_TEXT(EtherNetIP_IP3),           PG_TEXT(EtherNetIP_IP4),
    PG_TEXT(EtherNetIP_SM1),          PG_TEXT(EtherNetIP_SM2),           PG_TEXT(EtherNetIP_SM3),
    PG_TEXT(EtherNetIP_SM4),          PG_TEXT(EtherNetIP_GAT1),          PG_TEXT(EtherNetIP_GAT2),
    PG_TEXT(EtherNetIP_GAT3),         PG_TEXT(EtherNetIP_GAT4),          PG_FLAG(EtherNetIP_EN_GAT),
    PG_TEXT(EtherNetIP_NB_Input),     PG_TEXT(EtherNetIP_NB_Output),
}};

#undef PG_TEXT
#undef PG_FLAG

// Whitespace-only text is a value too (a device name of one blank), but the
// blanks between elements are not nodes. Declarations, comments and
// processing instructions are not nodes either, so the first node is the
// first element even in a hand-edited file that starts with a declaration.
constexpr unsigned Parse_Options = pugi::parse_default | pugi::parse_ws_pcdata_single;

// The text of the first child `name` of `root`: all its text pieces joined.
// An element that holds elements has no plain text to take, so its key takes
// its default like a missing one instead of reading as an empty value.
std::optional<std::string> Key_Text(pugi::xml_node root, const char* name)
{
    const pugi::xml_node node = root.child(name);
    if (!node)
        return std::nullopt;
    std::string text;
    // Under these parse options only text, CDATA and element children occur here;
    // <A>ab<![CDATA[c]]></A> reads as "abc", and <A/> reads as an empty value, not a missing key.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += c.value();
        else if (c.type() == pugi::node_element)
            return std::nullopt;
    }
    return text;
}

TParGen_Raw Raw_From_Document(const pugi::xml_document& doc)
{
    TParGen_Raw raw;
    const pugi::xml_node root = doc.first_child();
    // A document without a first element gives every key as missing, so ParGen_From_Raw yields all
    // defaults.
    if (root.type() != pugi::node_element)
        return raw;
    for (int i = 0; i < ParGen_Count; ++i) {
        raw.Values[i] = Key_Text(root, Keys[i].Name);
        // Only direct children count, and a key found three times is still listed once.
        if (const pugi::xml_node first = root.child(Keys[i].Name); first && first.next_sibling(Keys[i].Name))
            raw.Repeated_Keys.push_back(Keys[i].Name);
    }
    // Only element siblings are listed, by name; their content is never read.
    for (pugi::xml_node n = root.next_sibling(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            raw.Extra_Roots.push_back(n.name());
    return raw;
}

} // namespace

const std::array<TParGen_Key, ParGen_Count>& ParGen_Keys()
{
    return Keys;
}

int ParGen_Key_Index(std::string_view name)
{
    for (int i = 0; i < ParGen_Count; ++i) {
        if (name == Keys[i].Name)
            return i;
    }
    return -1;
}

// Keys.at throws std::out_of_range for an index outside 0 to 40, such as the -1 of an unknown
// name.
std::string ParGen_Text(const TParGen& p, int index)
{
    const TParGen_Key& k = Keys.at(index);
    if (k.Flag)
        return (p.*k.Flag) ? "1" : "0";
    return p.*k.Text;
}

void Set_ParGen_Text(TParGen& p, int index, std::string_view text)
{
    const TParGen_Key& k = Keys.at(index);
    // Only exactly "1" sets a flag: "true", "01" and " 1" all give false.
    if (k.Flag)
        p.*k.Flag = (text == "1");
    else
        p.*k.Text = std::string(text);
}

const std::optional<std::string>& TParGen_Raw::operator[](std::string_view key) const
{
    // The static gives unknown names a reference that outlives the call.
    static const std::optional<std::string> none;
    const int i = ParGen_Key_Index(key);
    return i < 0 ? none : Values[i];
}

TParGen_Raw ParGen_Raw_From_Xml(std::string_view xml, const std::string& name)
{
    pugi::xml_document doc;
    Load_Xml_Buffer(doc, xml, name, Parse_Options);
    return Raw_From_Document(doc);
}

std::optional<TParGen_Raw> Read_ParGen_Raw(const std::filesystem::path& path)
{
    pugi::xml_document doc;
    // A failed load is told apart from a missing file here. Anything that is not a regular file, a
    // directory of that name included, reads as missing and gives the defaults.
    if (!Load_Xml_File(doc, path, Parse_Options, kMax_ParGen_Bytes)) {
        // A file that is there but cannot be read (no permission) is not a
        // missing one: showing the defaults in its place, the next OK would
        // replace the engineer's values without a word.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            throw QuildorError("Cannot read file \"" + Path_Text(path) + "\"");
        return std::nullopt;
    }
    return Raw_From_Document(doc);
}

TParGen ParGen_From_Raw(const TParGen_Raw& raw)
{
    // Starts from the struct's defaults and overrides only present keys, so an empty element sets
    // a text to "" and a flag to false.
    TParGen p;
    for (int i = 0; i < ParGen_Count; ++i) {
        if (raw.Values[i])
            Set_ParGen_Text(p, i, *raw.Values[i]);
    }
    return p;
}

TParGen Read_ParGen(const std::filesystem::path& path)
{
    const auto raw = Read_ParGen_Raw(path);
    return raw ? ParGen_From_Raw(*raw) : TParGen{};
}

std::string ParGen_To_Xml(const TParGen& p, std::string_view version)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(ParGen_Root_Name);
    for (int i = 0; i < ParGen_Count; ++i) {
        const std::string text = ParGen_Text(p, i);
        pugi::xml_node e = root.append_child(Keys[i].Name);
        // Every key is written, and an empty text leaves an empty element, which reads back as an
        // empty value rather than as a missing key taking its default.
        if (!text.empty())
            e.append_child(pugi::node_pcdata).set_value(text.c_str());
    }
    const std::string comment = "SW_VERSION = " + std::string(version);
    // The comment follows the root at document level; comments are not nodes when reading, so it
    // never shows up among the extra roots.
    doc.append_child(pugi::node_comment).set_value(comment.c_str());
    return Xml_To_String(doc);
}

void Write_ParGen(const std::filesystem::path& path, const TParGen& p, std::string_view version)
{
    Write_File_Atomic(path, ParGen_To_Xml(p, version));
}

bool Is_Address_Part(std::string_view text)
{
    // Text that Str_To_Int gives no value for fails, as does any value below 0 or above 255.
    const auto v = Str_To_Int(text);
    return v && *v >= 0 && *v <= 255;
}

std::optional<int> Check_Name_Of_Station(std::string_view name)
{
    if (name.empty())
        return 785;
    for (const char c : name) {
        // Only lowercase letters pass: "Dev1" fails at 'D' with 786, and an underscore or a blank
        // fails the same way; length is not checked here.
        const bool ok = c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
        if (!ok)
            return 786;
    }
    return std::nullopt;
}

// Checks run in a fixed order and the first failure wins. With DNS on and Primary DNS 3 at "300",
// 1939 comes back even if the master address is wrong too. The EtherNet/IP fields are not checked
// here; ParGen_Rules covers them.
std::optional<int> Controllo_Dati(const TParGen& p)
{
    struct Part_Check {
        // A reference into p, so no text is copied for a check.
        const std::string& text;
        int index;
    };
    auto first_failure = [](std::initializer_list<Part_Check> checks) -> std::optional<int> {
        for (const auto& c : checks) {
            if (!Is_Address_Part(c.text))
                return c.index;
        }
        return std::nullopt;
    };

    if (p.Eth_Conn_Enable_DNS) {
        if (auto f = first_failure({{p.Eth_Conn_Primary_DNS1, 1937},
                                    {p.Eth_Conn_Primary_DNS2, 1938},
                                    {p.Eth_Conn_Primary_DNS3, 1939},
                                    {p.Eth_Conn_Primary_DNS4, 1940},
                                    {p.Eth_Conn_Secondary_DNS1, 1941},
                                    {p.Eth_Conn_Secondary_DNS2, 1942},
                                    {p.Eth_Conn_Secondary_DNS3, 1943},
                                    {p.Eth_Conn_Secondary_DNS4, 1944}}))
            return f;
    }
    // Checked even while cable DHCP disables them: the values are still stored.
    if (auto f = first_failure({{p.PROFINET_Master_IP1, 444},
                                {p.PROFINET_Master_IP2, 445},
                                {p.PROFINET_Master_IP3, 446},
                                {p.PROFINET_Master_IP4, 447},
                                {p.PROFINET_Master_SM1, 448},
                                {p.PROFINET_Master_SM2, 449},
                                {p.PROFINET_Master_SM3, 450},
                                {p.PROFINET_Master_SM4, 451}}))
        return f;
    if (p.PROFINET_Master_EN_GAT) {
        if (auto f = first_failure({{p.PROFINET_Master_GAT1, 452},
                                    {p.PROFINET_Master_GAT2, 453},
                                    {p.PROFINET_Master_GAT3, 454},
                                    {p.PROFINET_Master_GAT4, 455}}))
            return f;
    }
    // Reached only when every address check passed; its nullopt means the whole set passed.
    return Check_Name_Of_Station(p.PROFINET_Master_NAME_STA);
}

namespace {

// Indices of prefix1 to prefix4 in file order: "EtherNetIP_GAT" gives 34, 35, 36 and 37.
std::vector<int> Part_Keys(const char* prefix)
{
    std::vector<int> keys;
    for (int i = 1; i <= 4; ++i)
        keys.push_back(ParGen_Key_Index(prefix + std::to_string(i)));
    return keys;
}

std::string Dotted(const TParGen& p, const char* prefix)
{
    std::string out;
    for (const int k : Part_Keys(prefix)) {
        if (!out.empty())
            out += '.';
        out += ParGen_Text(p, k);
    }
    return out;
}

} // namespace

std::vector<TParGen_Finding> ParGen_Rules(const TParGen& p)
{
    std::vector<TParGen_Finding> out;
    // Every finding of one check gets its own entry, each with a copy of the same key list.
    const auto add = [&out](std::vector<int> keys, const TRule_Findings& found) {
        for (const TRule_Finding& f : found)
            out.push_back({keys, f});
    };
    add({ParGen_Key_Index("EtherNetIP_NB_Input")}, Check_EIP_Byte_Count(p.EtherNetIP_NB_Input, true));
    add({ParGen_Key_Index("EtherNetIP_NB_Output")}, Check_EIP_Byte_Count(p.EtherNetIP_NB_Output, false));
    // The EtherNet/IP address and mask reach the image always, its gateway
    // when it is used; a part that is no byte stops the compile.
    std::vector<const char*> rows{"EtherNetIP_IP", "EtherNetIP_SM"};
    if (p.EtherNetIP_EN_GAT)
        rows.push_back("EtherNetIP_GAT");
    // One check per part, each finding marked on that part alone, so a bad EtherNetIP_IP3 marks
    // only key 28.
    for (const char* row : rows)
        for (const int k : Part_Keys(row))
            add({k}, Check_EIP_Address_Part(ParGen_Text(p, k)));
    // Gateway findings are marked on all four gateway parts, since the check sees the whole dotted
    // address, mask and gateway.
    if (p.PROFINET_Master_EN_GAT)
        add(Part_Keys("PROFINET_Master_GAT"),
            Check_Gateway(Dotted(p, "PROFINET_Master_IP"), Dotted(p, "PROFINET_Master_SM"),
                          Dotted(p, "PROFINET_Master_GAT"), true));
    if (p.EtherNetIP_EN_GAT)
        add(Part_Keys("EtherNetIP_GAT"), Check_Gateway(Dotted(p, "EtherNetIP_IP"), Dotted(p, "EtherNetIP_SM"),
                                                       Dotted(p, "EtherNetIP_GAT"), false));
    // Findings about the two interfaces sharing an address are marked on the EtherNet/IP address
    // parts, 26 to 29, and not on the PROFINET ones.
    add(Part_Keys("EtherNetIP_IP"),
        Check_Interfaces_Apart(Dotted(p, "PROFINET_Master_IP"), Dotted(p, "EtherNetIP_IP")));
    return out;
}

} // namespace quildor

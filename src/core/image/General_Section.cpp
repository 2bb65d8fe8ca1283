#include "image/USaveBincc.h"

#include "comm/UParGen.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "image/Consistency_Check.h"
#include "image/Image_Util.h"

#include <algorithm>

namespace quildor {

namespace {

namespace go = general_offset;

void Put_At_LE16(TGeneral_Section& g, size_t at, uint32_t v)
{
    g.Bytes[at] = static_cast<uint8_t>(v);
    g.Bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put_At_LE32(TGeneral_Section& g, size_t at, uint32_t v)
{
    Put_At_LE16(g, at, v & 0xFFFF);
    Put_At_LE16(g, at + 2, v >> 16);
}

// The compiler's own defaults; they differ from the window's in the
// EtherNet/IP address (192.168.0.5) and the converter has always been built
// with them.
struct Address_Key {
    const char* Prefix;
    size_t Offset;
    std::array<uint8_t, 4> Default;
};

constexpr Address_Key Master_IP{"PROFINET_Master_IP", go::Master_IP, {192, 168, 0, 10}};
constexpr Address_Key Master_SM{"PROFINET_Master_SM", go::Master_Mask, {255, 255, 255, 0}};
constexpr Address_Key Master_GAT{"PROFINET_Master_GAT", go::Master_Gateway, {192, 168, 0, 1}};
constexpr Address_Key EIP_IP{"EtherNetIP_IP", go::EIP_IP, {192, 168, 0, 5}};
constexpr Address_Key EIP_SM{"EtherNetIP_SM", go::EIP_Mask, {255, 255, 255, 0}};
constexpr Address_Key EIP_GAT{"EtherNetIP_GAT", go::EIP_Gateway, {192, 168, 0, 1}};

using Kind = TCompile_Diagnostic::Kind;

// The integer of a key, or its default when the key is missing or not a
// number; the keys that took their default are collected for one line.
[[noreturn]] void Throw_Key_Range(const std::string& key, std::string_view v, const char* range)
{
    throw QuildorError("Cannot compile the configuration image: in ParGen.xml, " + key + " is " +
                       Message_Value(v) + ", which the image cannot hold (it takes " + range + ").");
}

[[noreturn]] void Throw_Key_Range(const std::string& key, int32_t v, const char* range)
{
    Throw_Key_Range(key, std::to_string(v), range);
}

// The integer of a key, or its default when the key is missing or not a
// number; the keys that took their default are collected for one line. A
// number too wide for 32 bits is refused as one outside its field is
// (`range`), not taken for "no number": its default would go out unseen.
int32_t Key_Int(const TParGen_Raw& raw, const std::string& key, int32_t def,
                std::vector<std::string>& defaulted, const char* range)
{
    const auto& v = raw[key];
    const auto n = v ? Str_To_Int(*v) : std::nullopt;
    if (!n && v && range && Is_Integer_Text(*v))
        Throw_Key_Range(key, Trim_View(*v), range);
    if (!n)
        defaulted.push_back(key);
    return n.value_or(def);
}

// Each part goes to one byte: a part outside 0 to 255 would be wrapped into
// another address, so it is refused, unless the gateway rule replaces the
// whole address anyway.
void Read_Address(TGeneral_Section& g, const TParGen_Raw& raw, const Address_Key& k,
                  std::vector<std::string>& defaulted, bool used = true)
{
    std::vector<std::string> unused;
    for (int i = 0; i < 4; ++i) {
        const std::string key = k.Prefix + std::to_string(i + 1);
        const int32_t v =
            Key_Int(raw, key, k.Default[i], used ? defaulted : unused, used ? "0 to 255" : nullptr);
        if (used && (v < 0 || v > 255))
            Throw_Key_Range(key, v, "0 to 255");
        g.Bytes[k.Offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v);
    }
}

bool Gateway_Enabled(const TParGen_Raw& raw, const char* enableKey)
{
    const auto& en = raw[enableKey];
    return en && *en == "1";
}

// A gateway counts only when its enable flag is exactly "1"; otherwise the
// converter must see "no gateway", which is all ones.
void Apply_Gateway_Rule(TGeneral_Section& g, const TParGen_Raw& raw, const char* enableKey, size_t offset)
{
    if (!Gateway_Enabled(raw, enableKey))
        std::fill_n(g.Bytes.begin() + static_cast<std::ptrdiff_t>(offset), 4, uint8_t{0xFF});
}

uint32_t Byte_Count(const TParGen_Raw& raw, const char* key, std::vector<std::string>& defaulted)
{
    const int32_t v = Key_Int(raw, key, 496, defaulted, "0 to 2147483647");
    if (v < 0)
        Throw_Key_Range(key, v, "0 to 2147483647");
    return static_cast<uint32_t>(v);
}

// The project rules of the communication parameters, as the Set
// Communication window applies them while they are typed. Keys the file
// lacks take the window's defaults, as the window would show them.
void Check_Communication_Rules(const TParGen_Raw& raw, TCompile_Diagnostics* diagnostics)
{
    TFinding_Place place;
    place.What = TFinding_Place::Field::Communication;
    for (const TParGen_Finding& f : ParGen_Rules(ParGen_From_Raw(raw)))
        Add_Rule_Finding(diagnostics, f.Finding, place);
}

// What ParGen.xml holds besides the values read, and a name of station
// the devices could not find the converter by: the image is as the file
// asks, but not as the engineer may believe.
void Note_ParGen_Problems(const TParGen_Raw& raw, TCompile_Diagnostics* diagnostics)
{
    for (const std::string& key : raw.Repeated_Keys)
        Add_Diagnostic(diagnostics, Kind::Value_Changed, -1,
                       "In ParGen.xml, " + key + " is given more than once; only the first is used.");
    for (const std::string& root : raw.Extra_Roots)
        Add_Diagnostic(diagnostics, Kind::Value_Changed, -1,
                       "ParGen.xml holds a second top-level element \"" + Message_Value(root) +
                           "\" after its root; nothing in it is used.");
    const auto& name = raw["PROFINET_Master_NAME_STA"];
    if (!name)
        return; // the default name keeps the rules
    const std::string problem = name->empty() ? std::string("is empty") : Naming_Rule_Problem(*name);
    if (!problem.empty())
        Add_Error(diagnostics, Kind::Consistency, -1,
                       "In ParGen.xml, the converter's name of station \"" + Message_Value(*name) + "\" " +
                           problem + "; the devices cannot find the converter by it.");
}

} // namespace

void Init_General_Section(TGeneral_Section& g)
{
    g.Bytes.fill(0);
    Put_At_LE32(g, go::Fixed_250000, 250000);
    Put_At_LE32(g, go::Fixed_9600_A, 9600);
    const std::array<uint8_t, 12> master{192, 168, 2, 205, 255, 255, 255, 0, 255, 255, 255, 255};
    std::copy(master.begin(), master.end(), g.Bytes.begin() + go::Master_IP);
    Put_At_LE16(g, go::Fixed_5000, 5000);
    Put_At_LE16(g, go::Fixed_10001_A, 10001);
    Put_At_LE16(g, go::Fixed_10001_B, 10001);
    Put_At_LE32(g, go::Fixed_9600_B, 9600);
}

void Apply_General_Parameters(TGeneral_Section& g, const TParGen_Raw& raw, TCompile_Diagnostics* diagnostics)
{
    std::vector<std::string> defaulted;
    Read_Address(g, raw, Master_IP, defaulted);
    Read_Address(g, raw, Master_SM, defaulted);
    Read_Address(g, raw, Master_GAT, defaulted, Gateway_Enabled(raw, "PROFINET_Master_EN_GAT"));
    Apply_Gateway_Rule(g, raw, "PROFINET_Master_EN_GAT", go::Master_Gateway);

    // The name as it stands, one byte per character. The field holds 16
    // bytes; a longer hand-edited name is cut to 16 characters rather than
    // running into the bytes after it.
    const auto& nameText = raw["PROFINET_Master_NAME_STA"];
    if (!nameText)
        defaulted.push_back("PROFINET_Master_NAME_STA");
    const std::string name = Utf16_Low_Bytes(nameText ? *nameText : std::string("devicename1"));
    if (name.size() > go::Master_Name_Size)
        Add_Diagnostic(diagnostics, Kind::Value_Changed, -1,
                       "In ParGen.xml, PROFINET_Master_NAME_STA has " + std::to_string(name.size()) +
                           " characters; only the first " + std::to_string(go::Master_Name_Size) +
                           " are written.");
    auto field = g.Bytes.begin() + go::Master_Name;
    std::fill_n(field, go::Master_Name_Size, uint8_t{0});
    std::copy_n(name.begin(), std::min(name.size(), go::Master_Name_Size), field);

    Read_Address(g, raw, EIP_IP, defaulted);
    Read_Address(g, raw, EIP_SM, defaulted);
    Read_Address(g, raw, EIP_GAT, defaulted, Gateway_Enabled(raw, "EtherNetIP_EN_GAT"));
    Apply_Gateway_Rule(g, raw, "EtherNetIP_EN_GAT", go::EIP_Gateway);

    Put_At_LE32(g, go::EIP_Input_Size, Byte_Count(raw, "EtherNetIP_NB_Input", defaulted));
    Put_At_LE32(g, go::EIP_Output_Size, Byte_Count(raw, "EtherNetIP_NB_Output", defaulted));

    Check_Communication_Rules(raw, diagnostics);

    if (!defaulted.empty()) {
        std::string keys;
        for (const std::string& k : defaulted)
            keys += (keys.empty() ? "" : ", ") + k;
        Add_Diagnostic(
            diagnostics, Kind::Default_Used, -1,
            "In ParGen.xml, these keys are missing or not numbers and take their defaults: " + keys + ".");
    }
    Note_ParGen_Problems(raw, diagnostics);
}

void Read_General_Parameters(TGeneral_Section& g, const std::filesystem::path& fileParGen,
                             TCompile_Diagnostics* diagnostics)
{
    const auto raw = Read_ParGen_Raw(fileParGen);
    if (raw) {
        Apply_General_Parameters(g, *raw, diagnostics);
        return;
    }
    Throw_If_Present(fileParGen); // only a missing file keeps the initial values
    Add_Diagnostic(
        diagnostics, Kind::Default_Used, -1,
        "The communication parameters \"" + Path_Text(fileParGen) +
            "\" are missing; the image holds the built-in defaults (PROFINET Master 192.168.2.205, "
            "EtherNet/IP 0.0.0.0 with 0 bytes each way).");
}

uint32_t General_Checksum(const TGeneral_Section& g)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < go::Checksum; ++i)
        sum += g.Bytes[i];
    return sum;
}

void Finish_General_Section(TGeneral_Section& g, int deviceCount, uint32_t baseAddress)
{
    Put_At_LE32(g, go::Device_Count, static_cast<uint32_t>(deviceCount));
    Put_At_LE32(g, go::Base_Address, baseAddress);
    Put_At_LE32(g, go::Checksum, General_Checksum(g));
}

} // namespace quildor

#include "image/USaveBincc.h"

#include "comm/UParGen.h"
#include "common/UComon.h"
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

int32_t Key_Int(const TParGen_Raw& raw, const std::string& key, int32_t def)
{
    const auto& v = raw[key];
    return v ? StrToIntDef(*v, def) : def;
}

void Read_Address(TGeneral_Section& g, const TParGen_Raw& raw, const Address_Key& k)
{
    for (int i = 0; i < 4; ++i) {
        const int32_t v = Key_Int(raw, k.Prefix + std::to_string(i + 1), k.Default[i]);
        g.Bytes[k.Offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v);
    }
}

// A gateway counts only when its enable flag is exactly "1"; otherwise the
// converter must see "no gateway", which is all ones.
void Apply_Gateway_Rule(TGeneral_Section& g, const TParGen_Raw& raw, const char* enableKey, size_t offset)
{
    const auto& en = raw[enableKey];
    if (en && *en == "1")
        return;
    std::fill_n(g.Bytes.begin() + static_cast<std::ptrdiff_t>(offset), 4, uint8_t{0xFF});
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

void Apply_General_Parameters(TGeneral_Section& g, const TParGen_Raw& raw)
{
    Read_Address(g, raw, Master_IP);
    Read_Address(g, raw, Master_SM);
    Read_Address(g, raw, Master_GAT);
    Apply_Gateway_Rule(g, raw, "PROFINET_Master_EN_GAT", go::Master_Gateway);

    // The name as it stands, one byte per character. The field holds 16
    // bytes; a longer hand-edited name is cut to 16 characters rather than
    // running into the bytes after it.
    const auto& nameText = raw["PROFINET_Master_NAME_STA"];
    const std::string name = Utf16_Low_Bytes(nameText ? *nameText : std::string("devicename1"));
    auto field = g.Bytes.begin() + go::Master_Name;
    std::fill_n(field, go::Master_Name_Size, uint8_t{0});
    std::copy_n(name.begin(), std::min(name.size(), go::Master_Name_Size), field);

    Read_Address(g, raw, EIP_IP);
    Read_Address(g, raw, EIP_SM);
    Read_Address(g, raw, EIP_GAT);
    Apply_Gateway_Rule(g, raw, "EtherNetIP_EN_GAT", go::EIP_Gateway);

    Put_At_LE32(g, go::EIP_Input_Size, static_cast<uint32_t>(Key_Int(raw, "EtherNetIP_NB_Input", 496)));
    Put_At_LE32(g, go::EIP_Output_Size, static_cast<uint32_t>(Key_Int(raw, "EtherNetIP_NB_Output", 496)));
}

void Read_General_Parameters(TGeneral_Section& g, const std::filesystem::path& fileParGen)
{
    const auto raw = Read_ParGen_Raw(fileParGen);
    if (raw)
        Apply_General_Parameters(g, *raw);
    else
        Throw_If_Present(fileParGen); // only a missing file keeps the initial values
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

#pragma once

// The communication parameters of a project and their file ParGen.xml: the
// 41 values with their defaults, reading, writing and the checks the Set
// Communication window runs on OK.

#include "common/Project_Rules.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

inline constexpr int ParGen_Count = 41;
inline constexpr const char* ParGen_Root_Name = "Par_Gen";
inline constexpr const char* ParGen_Default_Version = "1.007";

// The parameters under their key names, holding their defaults. Address parts
// and byte counts stay texts exactly as typed ("010" is not "10"); only the
// flags are booleans.
struct TParGen {
    // Ethernet connection
    std::string Eth_Conn_Device_Name;
    bool Eth_Conn_DHCP_Cable = false;
    bool Eth_Conn_DHCP_WiFi = false;
    bool Eth_Conn_Enable_DNS = false;
    std::string Eth_Conn_Primary_DNS1 = "8";
    std::string Eth_Conn_Primary_DNS2 = "8";
    std::string Eth_Conn_Primary_DNS3 = "8";
    std::string Eth_Conn_Primary_DNS4 = "8";
    std::string Eth_Conn_Secondary_DNS1 = "8";
    std::string Eth_Conn_Secondary_DNS2 = "8";
    std::string Eth_Conn_Secondary_DNS3 = "4";
    std::string Eth_Conn_Secondary_DNS4 = "4";
    // PROFINET Master
    std::string PROFINET_Master_IP1 = "192";
    std::string PROFINET_Master_IP2 = "168";
    std::string PROFINET_Master_IP3 = "0";
    std::string PROFINET_Master_IP4 = "10";
    std::string PROFINET_Master_SM1 = "255";
    std::string PROFINET_Master_SM2 = "255";
    std::string PROFINET_Master_SM3 = "255";
    std::string PROFINET_Master_SM4 = "0";
    std::string PROFINET_Master_GAT1 = "192";
    std::string PROFINET_Master_GAT2 = "168";
    std::string PROFINET_Master_GAT3 = "0";
    std::string PROFINET_Master_GAT4 = "1";
    bool PROFINET_Master_EN_GAT = false;
    std::string PROFINET_Master_NAME_STA = "devicename1";
    // EtherNet/IP
    std::string EtherNetIP_IP1 = "192";
    std::string EtherNetIP_IP2 = "168";
    std::string EtherNetIP_IP3 = "0";
    std::string EtherNetIP_IP4 = "10";
    std::string EtherNetIP_SM1 = "255";
    std::string EtherNetIP_SM2 = "255";
    std::string EtherNetIP_SM3 = "255";
    std::string EtherNetIP_SM4 = "0";
    std::string EtherNetIP_GAT1 = "192";
    std::string EtherNetIP_GAT2 = "168";
    std::string EtherNetIP_GAT3 = "0";
    std::string EtherNetIP_GAT4 = "1";
    bool EtherNetIP_EN_GAT = false;
    std::string EtherNetIP_NB_Input = "496";
    std::string EtherNetIP_NB_Output = "496";

    bool operator==(const TParGen&) const = default;
};

// One row of the key table, in file order. Exactly one of Text and Flag is set.
struct TParGen_Key {
    const char* Name;
    std::string TParGen::*Text;
    bool TParGen::*Flag;
};
const std::array<TParGen_Key, ParGen_Count>& ParGen_Keys();

// Position of a key in file order, or -1 for a name that is not a key.
int ParGen_Key_Index(std::string_view name);

// The value of key `index` as the file holds it (flags "1" or "0").
std::string ParGen_Text(const TParGen& p, int index);
// Sets key `index` from a file text: a flag is set only by exactly "1".
void Set_ParGen_Text(TParGen& p, int index, std::string_view text);

// What a ParGen.xml holds, key by key, before any default: std::nullopt for a
// key whose element is missing. Readers with defaults of their own (the image
// compiler) start from this.
struct TParGen_Raw {
    std::array<std::optional<std::string>, ParGen_Count> Values;
    // Keys whose element stands more than once under the root (the first is
    // read), and elements after the root at the top of the document (never
    // read): a hand-edited file may mean another value than the one taken.
    std::vector<std::string> Repeated_Keys;
    std::vector<std::string> Extra_Roots;
    // The value of `key`; std::nullopt also for a name that is not a key.
    const std::optional<std::string>& operator[](std::string_view key) const;
};

// Reads the file. std::nullopt when it does not exist; throws XmlParseError
// when it is not well-formed and QuildorError when it is there but cannot be
// read. The root is the document's first element
// whatever its name; each key is the first direct child of that name.
std::optional<TParGen_Raw> Read_ParGen_Raw(const std::filesystem::path& path);
TParGen_Raw ParGen_Raw_From_Xml(std::string_view xml, const std::string& name = "ParGen.xml");

// Missing keys take their defaults; a missing file gives all defaults.
TParGen ParGen_From_Raw(const TParGen_Raw& raw);
TParGen Read_ParGen(const std::filesystem::path& path);

// The whole file: root Par_Gen, the 41 elements in order, then the comment
// "SW_VERSION = <version>"; no declaration, no indentation.
std::string ParGen_To_Xml(const TParGen& p, std::string_view version = ParGen_Default_Version);
// Replaces the file atomically. Throws QuildorError when it cannot be written.
void Write_ParGen(const std::filesystem::path& path, const TParGen& p,
                  std::string_view version = ParGen_Default_Version);

// The checks run on OK, in their order; the text index of the first that
// fails, or std::nullopt when every check passes.
std::optional<int> Controllo_Dati(const TParGen& p);

// An address part as validation sees it: an integer from 0 to 255.
bool Is_Address_Part(std::string_view text);
// The name-of-station check: not empty (785), only "0".."9", "a".."z", "-"
// and "." (786). The 15-character limit is the edit's.
std::optional<int> Check_Name_Of_Station(std::string_view name);

// The project rules of the communication parameters (beyond the checks of
// Controllo_Dati): EtherNet/IP byte counts and address parts, gateways in
// use inside their subnets, the two interfaces on one address (a warning).
// Each finding names the keys (file order) of the fields it is about.
struct TParGen_Finding {
    std::vector<int> Keys;
    TRule_Finding Finding;
};
std::vector<TParGen_Finding> ParGen_Rules(const TParGen& p);

} // namespace quildor

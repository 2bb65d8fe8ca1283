#pragma once

// The rules a project must keep for the converter and its devices to run,
// in one place: the windows call them as a value is typed, the compile
// (Step 4 and quildor-compile) reports what they find with the same text and
// severity. A rule never changes a value; it says what is wrong and how bad
// it is. Texts are Lang_Table indexes with "%1".."%9" for the arguments, so
// each caller words them in its language (the compile in English).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

// Error: the converter or the device cannot run it. Warning: merely unusual.
enum class TSeverity { Warning = 0, Error = 1 };

struct TRule_Finding {
    TSeverity Severity = TSeverity::Error;
    int Text = 0; // Lang_Table index of the pattern
    std::vector<std::string> Args;
    bool operator==(const TRule_Finding&) const = default;
};
using TRule_Findings = std::vector<TRule_Finding>;

// The pattern with "%1".."%9" replaced by the arguments ("%%" is one "%").
std::string Fill_Rule_Text(std::string_view pattern, const std::vector<std::string>& args);
bool Has_Error(const TRule_Findings& findings);
// The worst of the findings; std::nullopt when there is none.
std::optional<TSeverity> Worst(const TRule_Findings& findings);

// Text indexes of the rules (see LangDefaults.cpp for the English).
namespace rule_text {
// network window block
inline constexpr int Name_Empty = 1147;
inline constexpr int Name_Too_Long_Protocol = 1148;
inline constexpr int Name_Empty_Label = 1149;
inline constexpr int Name_Long_Label = 1150;
inline constexpr int Name_Bad_Char = 1151;
inline constexpr int Name_Hyphen_End = 1152;
inline constexpr int Name_IP_Form = 1153;
inline constexpr int Name_Port_Form = 1154;
inline constexpr int Name_Duplicate = 1155;
inline constexpr int Name_Of_Master = 1156;
inline constexpr int Name_Too_Long = 1131; // the 31 characters the image field holds
inline constexpr int IP_Empty = 1157;
inline constexpr int IP_Invalid = 1158;
inline constexpr int IP_Outside_Subnet = 1159;
inline constexpr int IP_Of_Master = 1160;
inline constexpr int IP_Duplicate = 1161;
inline constexpr int IP_Not_Host = 1162;
inline constexpr int Update_Time_Unsupported = 1163;
inline constexpr int Update_Time_Below_Minimum = 1164;
inline constexpr int Answer_Time_Too_Long = 1165;
// Set Communication block
inline constexpr int EIP_Input_Bytes = 456;
inline constexpr int EIP_Output_Bytes = 457;
inline constexpr int Master_Gateway_Outside = 458;
inline constexpr int EIP_Gateway_Outside = 459;
inline constexpr int Same_Interface_Address = 460;
inline constexpr int EIP_Address_Part = 461;
// module definition block
inline constexpr int Param_Outside_Allowed = 1232;
inline constexpr int Param_Not_Number = 1233;
inline constexpr int Param_Not_Named = 1234;
inline constexpr int Param_Text_Too_Long = 1235;
inline constexpr int Param_Too_Many_Bytes = 1236;
inline constexpr int Param_Not_Bytes = 1237;
} // namespace rule_text

// --- names of station ---------------------------------------------------------

// A device's name of station: not empty, at most 31 characters (the image
// keeps 32 bytes of it), the PROFINET naming rules, not the converter's own
// name, not the name of another device (`others`: the names of the other
// devices, in network order; the device's number in a finding is its
// position there, shifted past `self`).
struct TName_Context {
    std::vector<std::string> Others; // every device's name, in network order
    int Self = -1;                   // this device's position in Others (skipped)
    std::string Master_Name;         // the converter's own name of station
};
TRule_Findings Check_Device_Name(std::string_view name, const TName_Context& context);

// --- addresses ----------------------------------------------------------------

using TIPv4 = std::array<uint8_t, 4>;
// A dotted address (blanks around parts allowed); std::nullopt when it is not one.
std::optional<TIPv4> Parse_IPv4(std::string_view text);
std::string IPv4_Text(const TIPv4& a);
bool Same_Subnet(const TIPv4& a, const TIPv4& b, const TIPv4& mask);

struct TAddress_Context {
    TIPv4 Master_IP{};
    TIPv4 Master_Mask{};
    std::vector<std::string> Others; // every device's address, in network order
    int Self = -1;
};
// A device's IP address: present, valid, a host address inside the
// PROFINET Master's subnet, not the master's own, not another device's.
TRule_Findings Check_Device_Address(std::string_view ip, const TAddress_Context& context);

// The first host address of the master's subnet, from the bottom, that is
// neither the master's nor in `used` (texts as stored); std::nullopt when
// the subnet is full. A mask wider than /16 is searched in its first 65536
// addresses.
std::optional<std::string> Next_Free_Address(const TIPv4& masterIP, const TIPv4& masterMask,
                                             const std::vector<std::string>& used);

// --- communication parameters ---------------------------------------------------

// An EtherNet/IP byte count: a whole number from 0 to 496.
inline constexpr int EIP_Max_Bytes = 496;
TRule_Findings Check_EIP_Byte_Count(std::string_view text, bool input);
// An address part of the EtherNet/IP interface: a number from 0 to 255.
TRule_Findings Check_EIP_Address_Part(std::string_view text);
// A gateway in use must lie inside its interface's subnet. Nothing is said
// while a part is no address (the part checks say that).
TRule_Findings Check_Gateway(std::string_view ip, std::string_view mask, std::string_view gateway,
                             bool master);
// Both interfaces on one address: a warning (the defaults do it).
TRule_Findings Check_Interfaces_Apart(std::string_view masterIP, std::string_view eipIP);

// --- timing ---------------------------------------------------------------------

// One update time the device can run.
struct TUpdate_Time {
    int32_t Send_Clock = 0;
    int32_t Reduction_Ratio = 0;
    int Index = -1;   // position in the send clock x ratio list (the stored "UpdateTime")
    std::string Text; // milliseconds, general format
    int64_t Cycle() const { return int64_t{Send_Clock} * Reduction_Ratio; }
};
// Every update time the device can run, each once, ascending: the products
// of its send clocks and reduction ratios at or above its minimum interval
// (units of 31.25 us). Where several pairs give one time the pair with send
// clock 32 is taken, else the one with the largest send clock.
std::vector<TUpdate_Time> Update_Time_Choices(const std::vector<int32_t>& sendClocks,
                                              const std::vector<int32_t>& ratios, int32_t minInterval);
// The update time a device stored as send clock and ratio: an error when the
// device does not list the pair, or it lies below the minimum.
TRule_Findings Check_Update_Time(int32_t sendClock, int32_t ratio, const std::vector<int32_t>& sendClocks,
                                 const std::vector<int32_t>& ratios, int32_t minInterval);
std::string Milliseconds_Text(int64_t units); // units of 31.25 us, general format

// --- parameter values -----------------------------------------------------------

// A parameter as its GSDML definition gives it.
struct TParam_Definition {
    std::string Name;
    std::string Data_Type;
    int32_t Bit_Length = 0;
    int32_t Length = 0;
    std::string Allowed_Values;        // "0..100 200"; empty: the type's range
    std::vector<int64_t> Named_Values; // the numbers of its value list; empty: none
};

// What a number parameter may hold: the ranges of AllowedValues, cut to the
// type's range (the type's range alone when there are none). Empty for a
// type that is no number.
struct TValue_Span {
    double Lo, Hi;
};
std::vector<TValue_Span> Allowed_Number_Spans(const TParam_Definition& p);
// The allowed values in words: AllowedValues as the GSDML file writes them,
// else the type's range ("0..255"); empty for a type that is no number.
std::string Allowed_Values_Text(const TParam_Definition& p);
// The whole-number limits of the data type (Bit 0..1, BitArea by its
// length, Unsigned8 0..255 ...); std::nullopt for a type that is no integer.
std::optional<std::pair<int64_t, int64_t>> Integer_Type_Range(const TParam_Definition& p);
bool Is_Float_Type(std::string_view dataType);

// A value (trimmed, as the compiler reads it) against its definition: an
// empty value applies the default and is fine; a number outside the type's
// range or AllowedValues, a text the compiler cannot read for the type, a
// number that is none of its named values, a text or octet string longer
// than the parameter, are errors.
TRule_Findings Check_Param_Rule(const TParam_Definition& p, std::string_view value);

} // namespace quildor

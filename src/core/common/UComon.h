#pragma once

// Small routines shared by every layer: the one integer conversion with a
// default, trimming, dotted IPv4 texts, boolean texts, atomic file writing
// and wildcard listing of a folder.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quildor {

// --- integers -------------------------------------------------------------
// Leading blanks skipped, optional sign, then decimal digits or hexadecimal
// digits after "0x", "0X", "$", "x" or "X". Anything else (empty text, trailing
// characters including trailing blanks, a value beyond 32 bits) is "no value".
// Decimal must fit a signed 32-bit integer; hexadecimal may use all 32 bits
// and is then taken as the signed value of those bits (0xFFFFFFFF is -1).
std::optional<int32_t> Str_To_Int(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t def);

// True when the text has the form of an integer by these rules, whatever
// its number of digits: a reader told "no value" by the functions above
// uses it to refuse a number too wide for it as it refuses one outside its
// field, instead of taking its default.
bool Is_Integer_Text(std::string_view text);

// The same rules with 64 bits, for parameter values.
std::optional<int64_t> Str_To_Int64(std::string_view text);
int64_t StrToInt64Def(std::string_view text, int64_t def);

// --- texts ----------------------------------------------------------------
// Blanks are every character up to and including the space (control
// characters too), as the classic Trim removes them.
std::string_view Trim_View(std::string_view s);
std::string Trim(std::string_view s);
std::string Trim_Left(std::string_view s);
std::string Trim_Right(std::string_view s);
std::string Upper_Ascii(std::string_view s);
std::string Lower_Ascii(std::string_view s);
bool Same_Text(std::string_view a, std::string_view b); // ASCII letters without case

// A value taken from a file, as a message repeats it: at most `max` bytes
// (cut at a character boundary), followed by
// "... (N bytes)" when it was cut, so a 50 MB attribute never makes a 50 MB
// line of an error or a warning.
inline constexpr std::size_t Max_Message_Value = 200;
std::string Message_Value(std::string_view value, std::size_t max = Max_Message_Value);

// A name that stays inside the folder it is joined to: not empty, at most
// 255 bytes (a file name's limit), not "." or "..", without "/", "\\" and
// control characters. Names read from files (the last project and language
// in Quildor.xml) must be such names before they are joined to a folder.
bool Is_Plain_Name(std::string_view name);

// `text` cut to at most `max` bytes at a character boundary (no "..."
// added); whole when it fits.
std::string_view Cut_Utf8(std::string_view text, std::size_t max);

// Trimmed text equals "TRUE" in any letter case.
bool Is_True_Text(std::string_view text);

// --- dotted IPv4 ----------------------------------------------------------
struct Split_IP_Result {
    bool valid = false;
    std::array<std::string, 4> parts;
};
// Checks an address typed or stored as text. `parts` starts from `initial`
// so parts not reached keep what the caller passed.
Split_IP_Result Split_IP(std::string_view text, const std::array<std::string, 4>& initial = {});

struct IP_Bytes_Result {
    std::array<uint8_t, 4> bytes{0, 0, 0, 0};
    bool error = false;
    bool written = false; // false only for an empty text: no byte was produced
};
// Turns an address into the four image bytes; never rejects the text as a
// whole. Blanks around a part are ignored, so an address typed as
// "192. 168 .2.1" gives the bytes the engineer meant.
IP_Bytes_Result IP_To_Bytes(std::string_view text);

// --- files ----------------------------------------------------------------
// Writes the whole content to a new temporary file in the same folder
// (created exclusively under a random name, never through an existing name
// or link) and renames it over `path`, so a crash or a full disk never leaves
// a half-written file. Temporaries of `path` that a killed run left behind
// are removed first. Throws QuildorError naming the file when anything fails.
void Write_File_Atomic(const std::filesystem::path& path, std::string_view content);

// Writers of one folder take turns (an advisory lock on the folder). One
// that finds the folder taken by another program waits at most `limit`
// (Default_Lock_Wait_Limit unless set) and then fails with an error naming
// the folder, instead of hanging without a word; `notice`, when set, is
// called once as the wait begins (the command-line tool says it waits).
using Lock_Wait_Notice = std::function<void(const std::filesystem::path& folder)>;
inline constexpr std::chrono::milliseconds Default_Lock_Wait_Limit{30000};
void Set_Lock_Wait(std::chrono::milliseconds limit, Lock_Wait_Notice notice = {});

// Several files of one folder that belong together (the two image files):
// replaced all or none. After any failure the old files are all there and
// the call throws; a process killed at any point leaves a journal that the
// next call (or Recover_Files) completes before anything else, so from then
// on the folder holds either all old or all new files, never a mix.
void Write_Files_Atomic(const std::vector<std::pair<std::filesystem::path, std::string_view>>& files);
// Completes what a killed Write_Files_Atomic of the same files left, and
// removes its temporaries. Throws QuildorError when that fails.
void Recover_Files(const std::vector<std::filesystem::path>& files);

// Reads a whole file our own program wrote or a test made; std::nullopt when
// it cannot be opened or is no regular file. Files from outside are read
// with Read_Outside_File and the limit of their kind.
std::optional<std::string> Read_File(const std::filesystem::path& path);

// On POSIX a file counts as read-only when its owner-write bit is clear.
bool Is_Read_Only(const std::filesystem::path& path);

// Wildcard match with '*' and '?', ASCII letters without regard to case.
bool Wildcard_Match(std::string_view pattern, std::string_view name);

struct Listed_File {
    std::string name; // file name without folder
    bool is_directory = false;
    bool read_only = false;
};
// Entries of `folder` whose names match `pattern` (case-insensitive), in the
// order the file system lists them. A missing folder gives an empty list.
std::vector<Listed_File> List_Folder(const std::filesystem::path& folder, std::string_view pattern);

// Text of a path as UTF-8, with the platform's separator.
std::string Path_Text(const std::filesystem::path& p);

// Length of the valid UTF-8 sequence at s[i], or 0 when the byte there does
// not start one (overlong forms, surrogates and values past U+10FFFF count
// as invalid).
std::size_t Utf8_Length_At(std::string_view s, std::size_t i);

} // namespace quildor

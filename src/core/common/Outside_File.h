#pragma once

// The one way the program reads a file it did not just write itself (GSDML
// files, ParGen.xml, the network file, language files, Quildor.xml, the
// journal of an image pair): opened without waiting, so a FIFO or device
// put in a file's place never blocks; its type checked on the open file, so
// nothing can be swapped in between the check and the read; and at most a
// limit of bytes per kind read, so a file of gigabytes is refused before
// memory is spent on it. A refusal comes with a reason in a few words.

#include <cstdint>
#include <filesystem>
#include <string>

namespace quildor {

// Largest files of each kind. Real ones stay far below: GSDML files a few
// megabytes, a network file of ten devices well below one, the others a
// few kilobytes.
inline constexpr std::uintmax_t kMax_GSDML_Bytes = std::uintmax_t{256} << 20;
inline constexpr std::uintmax_t kMax_Network_File_Bytes = std::uintmax_t{64} << 20;
inline constexpr std::uintmax_t kMax_ParGen_Bytes = std::uintmax_t{1} << 20;
inline constexpr std::uintmax_t kMax_Language_File_Bytes = std::uintmax_t{16} << 20;
inline constexpr std::uintmax_t kMax_Settings_Bytes = std::uintmax_t{1} << 20;
inline constexpr std::uintmax_t kMax_Journal_Bytes = std::uintmax_t{64} << 10;

enum class Source_Status {
    Ok,
    Missing,      // nothing under that name
    Not_A_File,   // a directory, FIFO, socket or device
    Too_Large,    // above the limit
    Not_Readable, // exists but cannot be opened or read
};

// "the file is too large (N bytes; at most L bytes are read)"
std::string Too_Large_Text(std::uintmax_t size, std::uintmax_t limit);

// Reads the whole file into `data` when it is a regular file of at most
// `limit` bytes; otherwise `data` is empty and `why` says why ("is a
// directory, not a file", "the file cannot be read: Permission denied",
// ...). A file that grows past the limit while it is read is refused too.
Source_Status Read_Outside_File(const std::filesystem::path& path, std::uintmax_t limit, std::string& data,
                                std::string& why);

} // namespace quildor

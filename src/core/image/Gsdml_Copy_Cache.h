#pragma once

// Decoded GSDML copies kept from one compile to the next. Whoever compiles
// the same project again and again (the process-image map of unsaved edits,
// a fuzzer) decodes each copy once instead of once per compile.
//
// A copy is reused only while its bytes are the ones decoded: every Get
// reads the file and compares a keyed hash of its content (and its size)
// with those of the decoded bytes. Size and modification time alone would
// not do: a file copied in with its time kept (cp -p, rsync -t, unzip), a
// time set back with touch, or an edit within one tick of a coarse clock
// keeps both, and the compile would send the converter the old contents.
// Reading and hashing costs a small part of decoding (see the compile
// benchmarks).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace quildor {

class TGSDML;

class TGSDML_Copy_Cache {
public:
    // As Decode_Gsdml_Copy: null when the copy does not decode (remembered
    // too), XmlParseError when it is not well-formed (not remembered).
    std::shared_ptr<const TGSDML> Get(const std::filesystem::path& folderGsdml, std::string_view fileName);
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::uintmax_t Size = 0;
        uint64_t Hash = 0; // Keyed_Hash of the bytes decoded
        std::shared_ptr<const TGSDML> Document;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace quildor

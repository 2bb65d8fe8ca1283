#pragma once

// Decoded GSDML copies kept from one compile to the next. Whoever compiles
// the same project again and again (the process-image map of unsaved edits,
// a fuzzer) decodes each copy once instead of once per compile. A copy is
// decoded again when its size or modification time changed, so an edited or
// replaced file is never compiled from its old contents.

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
        std::filesystem::file_time_type Written;
        std::shared_ptr<const TGSDML> Document;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace quildor

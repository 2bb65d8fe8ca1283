#include "image/Gsdml_Copy_Cache.h"

#include "image/Network_Build.h"

namespace quildor {

std::shared_ptr<const TGSDML> TGSDML_Copy_Cache::Get(const std::filesystem::path& folderGsdml,
                                                     std::string_view fileName)
{
    const std::filesystem::path copy = folderGsdml / fileName;
    std::error_code sizeError, timeError;
    const std::uintmax_t size = std::filesystem::file_size(copy, sizeError);
    const auto written = std::filesystem::last_write_time(copy, timeError);
    const std::string key = copy.string();
    // A copy whose size or time cannot be read is decoded every time:
    // nothing says it is still the file that was decoded.
    if (sizeError || timeError) {
        entries_.erase(key);
        return Decode_Gsdml_Copy(folderGsdml, fileName);
    }
    if (auto known = entries_.find(key);
        known != entries_.end() && known->second.Size == size && known->second.Written == written)
        return known->second.Document;
    entries_.erase(key);
    std::shared_ptr<const TGSDML> document = Decode_Gsdml_Copy(folderGsdml, fileName);
    entries_[key] = Entry{size, written, document};
    return document;
}

} // namespace quildor

#include "image/Gsdml_Copy_Cache.h"

#include "common/UComon.h"
#include "gsdml/GSDML_Source.h"
#include "gsdml/Keyed_Hash.h"
#include "gsdml/TGSDML.h"
#include "image/Network_Build.h"

namespace quildor {

std::shared_ptr<const TGSDML> TGSDML_Copy_Cache::Get(const std::filesystem::path& folderGsdml,
                                                     std::string_view fileName)
{
    const std::filesystem::path copy = folderGsdml / fileName;
    const std::string key = copy.string();
    std::string data, why;
    // A copy that cannot be read is not kept: the uncached path says why
    // (or drops the device) exactly as a compile without the cache would.
    if (Read_GSDML_Source(copy, data, why) != Source_Status::Ok) {
        entries_.erase(key);
        return Decode_Gsdml_Copy(folderGsdml, fileName);
    }
    // The bytes hashed are the bytes decoded below, so a file replaced
    // between the two cannot slip in.
    const uint64_t hash = Keyed_Hash(data);
    if (auto known = entries_.find(key);
        known != entries_.end() && known->second.Size == data.size() && known->second.Hash == hash)
        return known->second.Document;
    entries_.erase(key);
    const std::uintmax_t size = data.size();
    auto doc = std::make_shared<TGSDML>();
    std::shared_ptr<const TGSDML> document;
    if (doc->Decode_GSDML_Data(data, Path_Text(folderGsdml) + "/", std::string(fileName)))
        document = std::move(doc);
    entries_[key] = Entry{size, hash, document};
    return document;
}

} // namespace quildor

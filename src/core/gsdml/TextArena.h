#pragma once

// Storage for every text of one decoded GSDML document. Texts are copied
// once into large chunks and handed out as std::string_view, so the model
// pays neither a heap block nor a string header per value; the views stay
// valid for as long as the arena (that is, the document) lives.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace quildor {

class TextArena {
public:
    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // Size of the next chunk to allocate; a decoder that knows the input
    // size sets it so most documents need one chunk.
    void Set_Next_Chunk(std::size_t bytes) { FNextChunk = bytes < kMinChunk ? kMinChunk : bytes; }

    // A stable copy of `s` (an empty text needs no storage).
    std::string_view Store(std::string_view s)
    {
        if (s.empty())
            return {};
        if (s.size() > FLeft)
            New_Chunk(s.size());
        char* p = FPos;
        std::memcpy(p, s.data(), s.size());
        FPos += s.size();
        FLeft -= s.size();
        return {p, s.size()};
    }

    std::size_t Bytes_Reserved() const { return FReserved; }
    std::size_t Bytes_Used() const { return FReserved - FLeft - FWasted; }

private:
    static constexpr std::size_t kMinChunk = 4096;
    void New_Chunk(std::size_t need)
    {
        std::size_t size = need > FNextChunk ? need : FNextChunk;
        FWasted += FLeft;
        FChunks.push_back(std::make_unique_for_overwrite<char[]>(size));
        FPos = FChunks.back().get();
        FLeft = size;
        FReserved += size;
        // Later chunks are small next to the first, so the unused tail of
        // the last one stays a small part of the document.
        FNextChunk = std::max(kMinChunk, FNextChunk / 8);
    }

    std::vector<std::unique_ptr<char[]>> FChunks;
    char* FPos = nullptr;
    std::size_t FLeft = 0;
    std::size_t FReserved = 0;
    std::size_t FWasted = 0;
    std::size_t FNextChunk = kMinChunk;
};

} // namespace quildor

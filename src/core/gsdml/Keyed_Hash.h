#pragma once

// A keyed hash for the decoder's indexes of names taken from the file.
//
// A fixed, public hash lets whoever writes a GSDML file choose names that all
// land in one chain, which turns every lookup into a walk of the whole index
// (seconds for a few megabytes). SipHash-1-3 with a key drawn once per
// process at random makes such names impossible to choose in advance; it is
// still a few nanoseconds for the short IDs of a GSDML file.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quildor {

struct Hash_Key {
    uint64_t k0 = 0;
    uint64_t k1 = 0;
};

// The process's key: random, drawn on first use (thread-safe).
const Hash_Key& Process_Hash_Key();

// SipHash-1-3 of `s` under `key`.
inline uint64_t Keyed_Hash(std::string_view s, const Hash_Key& key)
{
    auto rotl = [](uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
    uint64_t v0 = 0x736f6d6570736575ULL ^ key.k0;
    uint64_t v1 = 0x646f72616e646f6dULL ^ key.k1;
    uint64_t v2 = 0x6c7967656e657261ULL ^ key.k0;
    uint64_t v3 = 0x7465646279746573ULL ^ key.k1;
    auto round = [&] {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    };
    const char* p = s.data();
    const std::size_t n = s.size();
    const char* end = p + (n & ~std::size_t{7});
    for (; p != end; p += 8) {
        uint64_t m;
        std::memcpy(&m, p, 8); // little-endian hosts only, as the image code assumes
        v3 ^= m;
        round();
        v0 ^= m;
    }
    uint64_t b = static_cast<uint64_t>(n) << 56;
    for (std::size_t i = 0; i < (n & 7); ++i)
        b |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    v3 ^= b;
    round();
    v0 ^= b;
    v2 ^= 0xff;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
}

inline uint64_t Keyed_Hash(std::string_view s)
{
    return Keyed_Hash(s, Process_Hash_Key());
}

// For the standard unordered containers keyed by names from a file.
struct Keyed_Hasher {
    std::size_t operator()(std::string_view s) const noexcept
    {
        return static_cast<std::size_t>(Keyed_Hash(s));
    }
};

} // namespace quildor

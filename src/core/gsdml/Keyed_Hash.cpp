#include "gsdml/Keyed_Hash.h"

#include <chrono>
#include <random>

namespace quildor {

namespace {
Hash_Key Draw_Key()
{
    Hash_Key key;
    try {
        std::random_device rd;
        key.k0 = (uint64_t{rd()} << 32) ^ rd();
        key.k1 = (uint64_t{rd()} << 32) ^ rd();
    } catch (...) {
        // No entropy source: the clock and an address still differ per run.
        const auto t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        key.k0 = t * 0x9E3779B97F4A7C15ULL;
        key.k1 = reinterpret_cast<uintptr_t>(&key) ^ (t >> 17);
    }
    return key;
}
} // namespace

const Hash_Key& Process_Hash_Key()
{
    static const Hash_Key key = Draw_Key();
    return key;
}

} // namespace quildor

// Text IDs chosen to collide: the decoder's cost on a file whose 100,000
// primary-language text IDs all have the same std::hash (the hash the text
// index used to take), next to an ordinary file of the same size.
//
//   Decode/colliding-ids   TGSDML::Decode_GSDML_Text on the hostile file
//   Decode/ordinary-ids    the same on a file of the same size and shape
//   FixedHashIndex/...     the former index (std::hash, linear probing)
//                          built and searched over the same IDs, to show
//                          the IDs do collide for it
//
// The two Decode figures must stay within a small factor of each other.

#include "gsdml/TGSDML.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using namespace quildor;

namespace {

constexpr int kTexts = 100000;
constexpr uint64_t kMul = (uint64_t{0xc6a4a793} << 32) + 0x5bd1e995;

uint64_t Shift_Mix(uint64_t v)
{
    return v ^ (v >> 47);
}

uint64_t Load8(const char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// Inverse of kMul modulo 2^64 (Newton's iteration).
uint64_t Inverse(uint64_t a)
{
    uint64_t x = a;
    for (int i = 0; i < 6; ++i)
        x *= 2 - a * x;
    return x;
}

bool Usable(unsigned char c)
{
    // Any byte the parser keeps unchanged inside a quoted attribute.
    return c != 0 && c != '"' && c != '&' && c != '<' && c != '\t' && c != '\n' && c != '\r';
}

// 16-byte IDs whose libstdc++ std::hash (64-bit MurmurHash variant with a
// fixed seed) is the same: the first 8 bytes are free, the last 8 are chosen
// so that the state after them is a fixed value, whatever came before.
std::vector<std::string> Colliding_Ids(int count)
{
    const uint64_t inv = Inverse(kMul);
    const uint64_t seed = 0xc70f6907UL;
    const uint64_t h0 = seed ^ (16 * kMul);
    const uint64_t target = 0x0123456789abcdefULL;
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-";
    std::vector<std::string> ids;
    ids.reserve(static_cast<std::size_t>(count));
    for (uint64_t n = 0; static_cast<int>(ids.size()) < count; ++n) {
        char id[16];
        uint64_t v = n;
        for (int i = 0; i < 8; ++i, v >>= 6)
            id[i] = kDigits[v & 63];
        const uint64_t h1 = (h0 ^ (Shift_Mix(Load8(id) * kMul) * kMul)) * kMul;
        // Want h1 ^ data2 == target, with data2 = Shift_Mix(k * kMul) * kMul.
        const uint64_t data2 = h1 ^ target;
        const uint64_t k = Shift_Mix(data2 * inv) * inv;
        bool ok = true;
        for (int i = 0; i < 8; ++i) {
            id[8 + i] = static_cast<char>((k >> (8 * i)) & 0xFF);
            ok = ok && Usable(static_cast<unsigned char>(id[8 + i]));
        }
        if (ok)
            ids.emplace_back(id, 16);
    }
    const std::size_t h = std::hash<std::string_view>{}(ids[0]);
    for (const std::string& s : ids)
        if (std::hash<std::string_view>{}(s) != h) {
            std::fprintf(stderr, "generated IDs do not collide for this std::hash\n");
            std::abort();
        }
    return ids;
}

std::vector<std::string> Ordinary_Ids(int count)
{
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        // 16 characters, like the colliding ones; room for any int keeps
        // GCC's truncation check quiet.
        char id[24];
        std::snprintf(id, sizeof id, "T_Text_%09d", i);
        ids.emplace_back(id);
    }
    return ids;
}

// A small valid document whose primary language holds `ids`; the access
// point names the last one, so a lookup walks the index too.
std::string Document(const std::vector<std::string>& ids)
{
    std::string x;
    x.reserve(ids.size() * 40 + 2000);
    x += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ISO15745Profile><ProfileHeader/><ProfileBody>"
         "<DeviceIdentity VendorID=\"1\" DeviceID=\"1\"><VendorName Value=\"V\"/></DeviceIdentity>"
         "<DeviceFunction><Family MainFamily=\"I/O\" ProductFamily=\"P\"/></DeviceFunction>"
         "<ApplicationProcess><DeviceAccessPointList><DeviceAccessPointItem ID=\"DAP\"><ModuleInfo><Name "
         "TextId=\"";
    x += ids.back();
    x += "\"/><InfoText TextId=\"T\"/></ModuleInfo><IOConfigData/></DeviceAccessPointItem></DeviceAccessPointList>"
         "<ExternalTextList><PrimaryLanguage>\n";
    for (const std::string& id : ids) {
        x += "<Text TextId=\"";
        x += id;
        x += "\" Value=\"t\"/>\n";
    }
    x += "</PrimaryLanguage></ExternalTextList></ApplicationProcess></ProfileBody></ISO15745Profile>\n";
    return x;
}

void BM_Decode(benchmark::State& state, const std::string& xml)
{
    for (auto _ : state) {
        TGSDML doc;
        if (!doc.Decode_GSDML_Text(xml)) {
            state.SkipWithError(doc.Last_Error().c_str());
            break;
        }
        benchmark::DoNotOptimize(doc.GetString_ExternalTextList("T_Text_000000000"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

// The former text index: std::hash and linear probing, built over `ids`
// and then searched for each.
void BM_Fixed_Hash_Index(benchmark::State& state, const std::vector<std::string>& ids)
{
    for (auto _ : state) {
        std::size_t cap = 16;
        while (cap < ids.size() * 2)
            cap *= 2;
        std::vector<uint32_t> index(cap, 0);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            std::size_t slot = std::hash<std::string_view>{}(ids[i]) & (cap - 1);
            while (index[slot] != 0 && ids[index[slot] - 1] != ids[i])
                slot = (slot + 1) & (cap - 1);
            if (index[slot] == 0)
                index[slot] = static_cast<uint32_t>(i + 1);
        }
        benchmark::DoNotOptimize(index.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * ids.size()));
}

} // namespace

int main(int argc, char** argv)
{
    static const std::vector<std::string> colliding = Colliding_Ids(kTexts);
    static const std::vector<std::string> ordinary = Ordinary_Ids(kTexts);
    static const std::string hostile = Document(colliding);
    static const std::string normal = Document(ordinary);
    std::printf("colliding-ids file: %zu bytes, ordinary-ids file: %zu bytes, %d text IDs each\n",
                hostile.size(), normal.size(), kTexts);

    benchmark::RegisterBenchmark("Decode/colliding-ids", BM_Decode, hostile)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Decode/ordinary-ids", BM_Decode, normal)->Unit(benchmark::kMillisecond);
    // One pass is enough to see it: it is quadratic.
    benchmark::RegisterBenchmark("FixedHashIndex/colliding-ids", BM_Fixed_Hash_Index, colliding)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("FixedHashIndex/ordinary-ids", BM_Fixed_Hash_Index, ordinary)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

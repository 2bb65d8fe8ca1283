// Inputs whose cost used to grow with the square of their size, each of
// which must now take well under a second:
// - a compile of a device with 40,000 unused slots against a GSDML copy of
//   40,000 modules (every slot searched the module list: 7 s);
// - the network window's load of the golden project whose copy gives one
//   module PhysicalSubslots="1..65535" (each subslot number searched the
//   module's subslots: minutes);
// - a device whose access point offers 5000 send clocks and 5000 reduction
//   ratios (25 million update-time texts, 1.9 GB).

#include "common/UComon.h"
#include "gsdml/TGSDML.h"
#include "image/Gsdml_Copy_Cache.h"
#include "image/USaveBincc.h"
#include "network/TPROFINET_Device.h"
#include "network/UPROFINET_Network_Access.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quildor;

namespace {

const fs::path Golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";
const char* Gsdml_Name = "GSDML-V2.35-Brennholt-BHIO-20260101.xml";

std::string Golden_Gsdml()
{
    return *Read_File(Golden / "GSDML" / Gsdml_Name);
}

void Replace(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos) {
        std::fprintf(stderr, "benchmark fixture: \"%s\" not found\n", from.c_str());
        std::abort();
    }
    text.replace(at, from.size(), to);
}

// A project folder holding the golden ParGen.xml, `gsdml` as the copy and
// `network` as the network file.
fs::path Project(const std::string& name, const std::string& gsdml, const std::string& network)
{
    const fs::path d =
        fs::temp_directory_path() / ("quildor_bench_hostile_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "bin");
    fs::create_directories(d / "GSDML");
    fs::copy_file(Golden / "ParGen.xml", d / "ParGen.xml");
    Write_File_Atomic(d / "GSDML" / Gsdml_Name, gsdml);
    Write_File_Atomic(d / "PROFINET_Master_Network.xml", network);
    return d;
}

void BM_Compile_40000_Unused_Slots_40000_Modules(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::string gsdml = Golden_Gsdml();
    std::string modules;
    for (int i = 0; i < n; ++i)
        modules += "<ModuleItem ID=\"MOD_X" + std::to_string(i) +
                   "\" ModuleIdentNumber=\"0x00000100\"><ModuleInfo><Name TextId=\"T_DI8\"/><InfoText "
                   "TextId=\"T_DI8_Info\"/></ModuleInfo>"
                   "</ModuleItem>";
    Replace(gsdml, "<ModuleItem ID=\"MOD_DI8\"", modules + "<ModuleItem ID=\"MOD_DI8\"");
    std::string slots;
    for (int i = 1; i <= n; ++i)
        slots += "<Slot Module_ID=\"\" ModuleIdentNumber=\"0\" SlotNumber=\"" + std::to_string(i) + "\"/>";
    const std::string network =
        "<PROFINET_Master_Network><Network><Device GSDML_FileName=\"" + std::string(Gsdml_Name) +
        "\" DeviceName=\"BH-IO 100\" DeviceNameID=\"\" DeviceCategoryRef=\"\" NameOfStation=\"io-1\" "
        "ObjectUUID_LocalIndex=\"1\" IPAddress=\"192.168.0.21\" SendClock=\"32\" ReductionRadio=\"1\"><Slots>"
        "<Slot Module_ID=\"DAP_100\" ModuleIdentNumber=\"65792\" SlotNumber=\"0\"><Subslots>"
        "<Subslot SubslotNumber=\"1\" Submodule_ID=\"DAP_100_VSM\" Submodule_IdentNumber=\"1\" "
        "Submodule_LenIN=\"0\" Submodule_LenOUT=\"0\" API=\"0\"/></Subslots></Slot>" +
        slots + "</Slots></Device></Network></PROFINET_Master_Network>";
    const fs::path dir = Project("slots", gsdml, network);
    const auto input = Compile_Input::For_Project(dir);
    for (auto _ : state) {
        const auto image = Compile_Bin_Files(input);
        if (image.Device_Count != 1)
            state.SkipWithError("the device was not compiled");
        benchmark::DoNotOptimize(image.Network_Image.data());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_Compile_40000_Unused_Slots_40000_Modules)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_Network_Load_PhysicalSubslots_1_To_65535(benchmark::State& state)
{
    std::string gsdml = Golden_Gsdml();
    Replace(gsdml, "PhysicalSubslots=\"1..3\"", "PhysicalSubslots=\"1..65535\"");
    const fs::path dir = Project("subslots", gsdml, *Read_File(Golden / "PROFINET_Master_Network.xml"));
    size_t subslots = 0;
    for (auto _ : state) {
        TPROFINET_Device_List devices;
        Load_PROFINET_Network_Project(devices, dir, dir / "PROFINET_Master_Network.xml");
        subslots = 0;
        for (const auto& d : devices)
            for (const auto& m : d->ModulesList)
                subslots += m->SubslotsList.size();
        benchmark::DoNotOptimize(devices.data());
    }
    state.counters["template_subslots"] = static_cast<double>(subslots);
    fs::remove_all(dir);
}
BENCHMARK(BM_Network_Load_PhysicalSubslots_1_To_65535)->Unit(benchmark::kMillisecond);

void BM_Device_With_5000_Send_Clocks_And_5000_Ratios(benchmark::State& state)
{
    std::string clocks, ratios;
    // Appended piece by piece: GCC 12 at -O3 sees a false overlap in
    // "literal" + std::string.
    for (int i = 1; i <= 5000; ++i) {
        if (i > 1) {
            clocks += ' ';
            ratios += ' ';
        }
        clocks += std::to_string(i);
        ratios += std::to_string(i);
    }
    std::string gsdml = Golden_Gsdml();
    Replace(
        gsdml,
        "<TimingProperties SendClock=\"8 16 32 64 128\" ReductionRatio=\"1 2 4 8 16 32 64 128 256 512\"/>",
        "<TimingProperties SendClock=\"" + clocks + "\" ReductionRatio=\"" + ratios + "\"/>");
    const fs::path dir =
        Project("timing", gsdml, "<PROFINET_Master_Network><Network/></PROFINET_Master_Network>");
    TGSDML catalog;
    catalog.Decode_GSDML(Path_Text(dir / "GSDML") + "/", Gsdml_Name);
    size_t times = 0;
    for (auto _ : state) {
        auto dev = Add_PROFINET_Device(dir, catalog, "", "BH-IO 100", "");
        times = dev ? dev->UpdateTimeVal.size() : 0;
        benchmark::DoNotOptimize(dev.get());
    }
    state.counters["update_times"] = static_cast<double>(times);
    fs::remove_all(dir);
}
BENCHMARK(BM_Device_With_5000_Send_Clocks_And_5000_Ratios)->Unit(benchmark::kMillisecond);

// What the decode cache's check costs: a Get on an unchanged copy reads the
// file and hashes its bytes, against decoding the copy afresh. Arg: the
// number of extra modules in the copy (0: the 19.5 KB golden file; 40000:
// about 4 MB).
std::string Gsdml_With_Modules(int n)
{
    std::string gsdml = Golden_Gsdml();
    std::string modules;
    for (int i = 0; i < n; ++i)
        modules += "<ModuleItem ID=\"MOD_X" + std::to_string(i) +
                   "\" ModuleIdentNumber=\"0x00000100\"><ModuleInfo><Name TextId=\"T_DI8\"/><InfoText "
                   "TextId=\"T_DI8_Info\"/></ModuleInfo>"
                   "</ModuleItem>";
    Replace(gsdml, "<ModuleItem ID=\"MOD_DI8\"", modules + "<ModuleItem ID=\"MOD_DI8\"");
    return gsdml;
}

void BM_Copy_Cache_Hit(benchmark::State& state)
{
    const std::string gsdml = Gsdml_With_Modules(static_cast<int>(state.range(0)));
    const fs::path dir = Project("cache", gsdml, "<PROFINET_Master_Network/>");
    TGSDML_Copy_Cache cache;
    cache.Get(dir / "GSDML", Gsdml_Name);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.Get(dir / "GSDML", Gsdml_Name).get());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(gsdml.size()));
    fs::remove_all(dir);
}
BENCHMARK(BM_Copy_Cache_Hit)->Arg(0)->Arg(40000)->Unit(benchmark::kMicrosecond);

void BM_Copy_Decode(benchmark::State& state)
{
    const std::string gsdml = Gsdml_With_Modules(static_cast<int>(state.range(0)));
    const fs::path dir = Project("decode", gsdml, "<PROFINET_Master_Network/>");
    for (auto _ : state) {
        TGSDML doc;
        benchmark::DoNotOptimize(doc.Decode_GSDML(Path_Text(dir / "GSDML") + "/", Gsdml_Name));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(gsdml.size()));
    fs::remove_all(dir);
}
BENCHMARK(BM_Copy_Decode)->Arg(0)->Arg(40000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

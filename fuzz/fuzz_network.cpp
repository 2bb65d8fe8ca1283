// The network-file reader: the bytes as PROFINET_Master_Network.xml of a
// project whose GSDML folder holds the test device descriptions, loaded and
// written back as the network window does; then edited and undone as the
// window's undo does it, which must give the saved text back to the byte.

#include "Fuzz_Support.h"
#include "common/Errors.h"
#include "network/UPROFINET_Network_Access.h"

#include <algorithm>

using namespace quildor;
namespace fs = std::filesystem;

namespace {
const fs::path& Project()
{
    static const fs::path folder = [] {
        const fs::path p = fuzz::Scratch() / "project";
        fs::create_directories(p / "GSDML");
        for (const char* f : {"/network/GSDML-V2.4-Quildor-NetTest-20260101.xml",
                              "/image/golden/GSDML/GSDML-V2.35-Brennholt-BHIO-20260101.xml"}) {
            const fs::path from = fs::path(QUILDOR_FIXTURES_DIR + std::string(f));
            fs::copy_file(from, p / "GSDML" / from.filename(), fs::copy_options::overwrite_existing);
        }
        return p;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path file = Project() / "PROFINET_Master_Network.xml";
    fuzz::Write(file, fuzz::View(data, size));
    TPROFINET_Device_List devices;
    try {
        const TNetwork_Load_Result r = Load_PROFINET_Network_Project(devices, Project(), file);
        const std::string saved = PROFINET_Network_Text(devices);
        fuzz::Sink(r.Dropped.size() + saved.size());
        if (devices.empty())
            return 0;
        // An edit of the first device (name, its first free slot emptied),
        // the last one deleted, the order turned round; then the undo.
        TPROFINET_Device_List spare;
        TPROFINET_Device& first = *devices.front();
        first.FNameOfStation += "-x";
        for (auto& slot : first.SlotList)
            if (!slot->FFixed && slot->Selected_Module) {
                slot->Select_Module(nullptr);
                break;
            }
        spare.push_back(std::move(devices.back()));
        devices.pop_back();
        std::reverse(devices.begin(), devices.end());
        Restore_PROFINET_Network(devices, spare, saved, Project());
        if (PROFINET_Network_Text(devices) != saved)
            __builtin_trap();
    } catch (const QuildorError&) {
        // Not well-formed, or a device without its numbers: the window says so.
    }
    return 0;
}

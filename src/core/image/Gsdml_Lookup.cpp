// The only part of the image compiler that reads the GSDML model: the
// decoded copy of a device's file, and the identity of the slots that
// expected-submodule descriptions are built for.

#include "common/Errors.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"
#include "image/Network_Build.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace quildor {

namespace {

// Distinct APIs in order of first appearance. A file may list tens of
// thousands; the ordered set keeps that from costing the square.
class TAPI_List {
public:
    void Add(uint32_t api)
    {
        if (FSeen.insert(api).second)
            FList.push_back(api);
    }
    void Add_Virtuals(const TVirtualSubmoduleList* virtuals)
    {
        if (!virtuals)
            return;
        for (const auto& v : virtuals->VirtualSubmoduleItelList)
            Add(v->FAPI);
    }
    bool Empty() const { return FList.empty(); }
    std::vector<uint32_t> Take() { return std::move(FList); }

private:
    std::vector<uint32_t> FList;
    std::set<uint32_t> FSeen;
};

} // namespace

std::shared_ptr<const TGSDML> Decode_Gsdml_Copy(const std::filesystem::path& folderGsdml,
                                                std::string_view fileName)
{
    auto doc = std::make_shared<TGSDML>();
    if (!doc->Decode_GSDML(Path_Text(folderGsdml) + "/", std::string(fileName))) {
        // A copy that is there but cannot be opened did not fail to decode;
        // skipping it would drop its device from the image without a word.
        const std::filesystem::path copy = folderGsdml / fileName;
        if (!std::ifstream(copy, std::ios::binary).is_open())
            Throw_If_Present(copy);
        return nullptr;
    }
    return doc;
}

std::optional<TSlot_Identity> Access_Point_Identity(const TGSDML& gsdml, const TDevice_View& dev)
{
    const auto* list = gsdml.ProfileBody->ApplicationProcess->DeviceAccessPointList.get();
    if (!list)
        return std::nullopt;
    const TDeviceAccessPointItem* dap =
        !dev.Device_Name_ID.empty()
            ? list->Get_DeviceAccessPointItemByID(dev.Device_Name_ID, dev.Category_Ref, &gsdml)
            : list->Get_DeviceAccessPointItem(dev.Device_Name, dev.Category_Ref, &gsdml);
    if (!dap)
        return std::nullopt;
    TSlot_Identity id;
    TAPI_List apis;
    apis.Add_Virtuals(dap->VirtualSubmoduleList.get());
    // Interface and port submodules live in API 0.
    if (dap->SystemDefinedSubmoduleList)
        apis.Add(0);
    id.APIs = apis.Take();
    const int32_t fixedIn = StrToIntDef(dap->FFixedInSlots, 0);
    if (fixedIn < 0 || fixedIn > 0xFFFF) {
        TWhere where = dev.Where();
        where.Slot = 0;
        throw QuildorError("Cannot compile the PROFINET network: " + where.Text() +
                           ": the access point's FixedInSlots in the GSDML copy is " +
                           std::to_string(fixedIn) + ", which the image cannot hold (it takes 0 to 65535).");
    }
    id.Slot_Number = static_cast<uint16_t>(fixedIn);
    id.Module_Ident = dap->FModuleIdentNumber;
    return id;
}

std::optional<std::vector<uint32_t>> Module_API_List(const TGSDML& gsdml, const TSlot_View& slot)
{
    const auto& ap = *gsdml.ProfileBody->ApplicationProcess;
    const TModuleItem* module = ap.ModuleList ? ap.ModuleList->Get_ModuleItem(slot.Module_ID) : nullptr;
    if (!module)
        return std::nullopt;
    TAPI_List apis;
    apis.Add_Virtuals(module->VirtualSubmoduleList.get());
    if (ap.SubmoduleList && slot.Used_Subslot_Count() > 0) {
        for (const TSubslot_View& sub : slot.Subslots) {
            const auto* entry =
                ap.SubmoduleList->Get_SubmoduleItem(sub.Node.attribute("Submodule_ID").value());
            if (entry)
                apis.Add(entry->Is_Port() ? 0 : entry->SubmoduleItem->FAPI);
        }
    }
    if (apis.Empty())
        apis.Add(0);
    return apis.Take();
}

} // namespace quildor

/*
 * Turns a decoded GSDML file into a PROFINET_Master_Network document inside a freshly built
 * project folder. Write_Corpus_Project decodes the file, rebuilds the folder with bin and GSDML
 * subfolders and a copy of the file, then calls Add_Device once per device, handing out the access
 * points in turn. Add_Device writes the device attributes, a head slot for the access point, and
 * module slots it resolves through the file's ApplicationProcess module and submodule lists. Every
 * subslot goes through Add_Subslot, its records through Add_Records, and every attribute through
 * Set, which only formats values as text.
 */
#pragma once

// Networks built from real GSDML files, for the corpus tests and the
// compile benchmark: a device takes one access point of the file with its
// own submodules, interface and ports, and up to six of its usable modules
// with their parameter records at their default values.

#include "common/UComon.h"
#include "common/XmlFile.h"
#include "gsdml/TGSDML.h"

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <type_traits>

namespace quildor::corpus {

// Returns the first run of decimal digits in the list, converted by StrToIntDef, or def when the
// text holds no digit at all. Signs and separators count as non-digits and are skipped, so "3 4 5"
// gives 3 and "-5" gives 5.
inline int First_Number(std::string_view list, int def)
{
    size_t i = 0;
    while (i < list.size() && !(list[i] >= '0' && list[i] <= '9'))
        ++i;
    size_t j = i;
    while (j < list.size() && list[j] >= '0' && list[j] <= '9')
        ++j;
    return i < j ? StrToIntDef(list.substr(i, j - i), def) : def;
}

// Arithmetic values go through std::to_string, so integers are written in decimal and a bool would
// come out as 1 or 0. Any other value must convert to std::string, which covers literals,
// std::string and std::string_view. This is why callers pass "true" and "false" as literals.
template <typename T> inline void Set(pugi::xml_node n, const char* name, const T& v)
{
    if constexpr (std::is_arithmetic_v<T>)
        n.append_attribute(name) = std::to_string(v).c_str();
    else
        n.append_attribute(name) = std::string(v).c_str();
}

// Writes nothing at all when the list is null or empty, not even an empty Parameters element.
// Otherwise it writes one ParamGroup per record, always with DataByteOffset 0, and one Param per
// data reference. Value is left empty, and the file's default goes in DefaultValue.
inline void Add_Records(pugi::xml_node subslot, const TRecordDataList* records)
{
    if (!records || records->ParameterRecordDataItemList.Empty())
        return;
    pugi::xml_node params = subslot.append_child("Parameters");
    for (const auto& rec : records->ParameterRecordDataItemList) {
        pugi::xml_node g = params.append_child("ParamGroup");
        Set(g, "Index", rec->FIndex_);
        Set(g, "DataConst", rec->GetConstData());
        Set(g, "DataByteOffset", 0);
        Set(g, "Length", rec->FLen);
        for (const auto& ref : rec->RecordDataReferenceList) {
            pugi::xml_node p = g.append_child("Param");
            Set(p, "Value", "");
            Set(p, "ByteOffset", ref->FByteOffset);
            Set(p, "BitOffset", ref->FBitOffset);
            Set(p, "BitLength", ref->FBitLength);
            Set(p, "Length", ref->FLength);
            Set(p, "DataType", ref->FDataType);
            Set(p, "DefaultValue", ref->FDefaultValue);
        }
    }
}

// Every subslot gets Status and Word_Pos "N". The new element is returned so that callers can hang
// the Parameters element from Add_Records beneath it.
inline pugi::xml_node Add_Subslot(pugi::xml_node subslots, int number, std::string_view id, uint32_t ident,
                                  int lenIn, int lenOut, uint32_t api, bool disallowed)
{
    pugi::xml_node s = subslots.append_child("Subslot");
    Set(s, "SubslotNumber", number);
    Set(s, "Submodule_ID", id);
    Set(s, "Submodule_IdentNumber", ident);
    Set(s, "Submodule_LenIN", lenIn);
    Set(s, "Submodule_LenOUT", lenOut);
    Set(s, "API", api);
    Set(s, "ParameterizationDisallowed", disallowed ? "true" : "false");
    Set(s, "Status", "N");
    Set(s, "Word_Pos", "N");
    return s;
}

// The subslot number is the first number of FixedInSubslots, or 1 when it has none. The lengths
// come from IOData, which is read without a check, so every item in the list must carry it.
inline void Add_Virtuals(pugi::xml_node subslots, const TVirtualSubmoduleList* list)
{
    if (!list)
        return;
    for (const auto& v : list->VirtualSubmoduleItelList) {
        auto s = Add_Subslot(subslots, First_Number(v->FFixedInSubslots, 1), v->FID, v->FSubmoduleIdentNumber,
                             v->IOData->Get_Input(), v->IOData->Get_Output(), v->FAPI, false);
        Add_Records(s, v->RecordDataList.get());
    }
}

// The interface submodule comes first, followed by each port in list order. All of them get zero
// lengths and API 0. InterfaceSubmoduleItem is dereferenced without a check, so any list passed in
// must hold one.
inline void Add_System_Defined(pugi::xml_node subslots, const TSystemDefinedSubmoduleList* list)
{
    if (!list)
        return;
    const auto& itf = *list->InterfaceSubmoduleItem;
    auto s = Add_Subslot(subslots, itf.FSubslotNumber, itf.FID, itf.FSubmoduleIdentNumber, 0, 0, 0,
                         itf.FParameterizationDisallowed);
    Add_Records(s, itf.RecordDataList.get());
    for (const auto& port : list->PortSubmoduleItemList) {
        auto p = Add_Subslot(subslots, port->FSubslotNumber, port->FID, port->FSubmoduleIdentNumber, 0, 0, 0,
                             port->FParameterizationDisallowed);
        Add_Records(p, port->RecordDataList.get());
    }
}

// The index d varies the device between calls. For example, d = 5 gives the name device-5, address
// part 15, NewSessionSPI 1, ReductionRadio 1 << 1 = 2 and UpdateTime 1. ReductionRadio cycles
// through 1, 2, 4 and 8.
inline void Add_Device(pugi::xml_node network, const TGSDML& g, const std::string& file, int d,
                       const TDeviceAccessPointItem& dap)
{
    pugi::xml_node dev = network.append_child("Device");
    Set(dev, "GSDML_FileName", file);
    Set(dev, "NameOfStation", "device-" + std::to_string(d));
    Set(dev, "DeviceName", g.GetString_ExternalTextList(dap.ModuleInfo->FName));
    Set(dev, "DeviceNameID", dap.ModuleInfo->FName);
    Set(dev, "DeviceCategoryRef", "");
    Set(dev, "IPAddress", "192.168.0." + std::to_string(10 + d));
    Set(dev, "NewSessionSPI", d % 2);
    Set(dev, "SendClock", 32);
    Set(dev, "ReductionRadio", 1 << (d % 4));
    Set(dev, "UpdateTime", d % 4);
    Set(dev, "AnswerTime", 0);
    Set(dev, "ObjectUUID_LocalIndex", dap.FObjectUUID_LocalIndex);
    pugi::xml_node slots = dev.append_child("Slots");

    pugi::xml_node head = slots.append_child("Slot");
    Set(head, "Module_ID", dap.FID);
    Set(head, "ModuleIdentNumber", dap.FModuleIdentNumber);
    // Unlike the subslot numbers, the slot number is taken with StrToIntDef on the whole
    // FixedInSlots text, with 0 as its default.
    Set(head, "SlotNumber", StrToIntDef(dap.FFixedInSlots, 0));
    pugi::xml_node headSubs = head.append_child("Subslots");
    Add_Virtuals(headSubs, dap.VirtualSubmoduleList.get());
    Add_System_Defined(headSubs, dap.SystemDefinedSubmoduleList.get());

    const auto& ap = *g.ProfileBody->ApplicationProcess;
    // Returning here leaves a device that holds only the access point slot.
    if (!dap.UseableModules || !ap.ModuleList)
        return;
    // Only slots that were actually added are counted. A reference whose module is not found is
    // skipped without using up a number, so the module slots are numbered 1 to 6 with no gaps.
    int slotNumber = 0;
    for (const auto& ref : dap.UseableModules->ModuleItemRefList) {
        if (slotNumber == 6)
            break;
        const TModuleItem* module = ap.ModuleList->Get_ModuleItem(ref->FModuleItemTarget);
        if (!module)
            continue;
        pugi::xml_node slot = slots.append_child("Slot");
        Set(slot, "Module_ID", module->FID);
        Set(slot, "ModuleIdentNumber", module->FModuleIdentNumber);
        Set(slot, "SlotNumber", ++slotNumber);
        pugi::xml_node subs = slot.append_child("Subslots");
        Add_Virtuals(subs, module->VirtualSubmoduleList.get());
        Add_System_Defined(subs, module->SystemDefinedSubmoduleList.get());
        // Only the first usable submodule reference is placed. Port submodules are left out. Its
        // subslot number is the first number of AllowedInSubslots, or 1 when it has none.
        if (module->UseableSubmodules && ap.SubmoduleList &&
            !module->UseableSubmodules->SubmoduleItemRefList.Empty()) {
            const auto& sref = *module->UseableSubmodules->SubmoduleItemRefList[0];
            const auto* entry = ap.SubmoduleList->Get_SubmoduleItem(sref.FSubmoduleItemTarget);
            if (entry && !entry->Is_Port()) {
                const auto& sm = *entry->SubmoduleItem;
                auto s = Add_Subslot(subs, First_Number(sref.FAllowedInSubslots, 1), sm.FID,
                                     sm.FSubmoduleIdentNumber, sm.IOData->Get_Input(),
                                     sm.IOData->Get_Output(), sm.FAPI, false);
                Add_Records(s, sm.RecordDataList.get());
            }
        }
    }
}

// A project folder (bin and GSDML folders, network file, no ParGen.xml) of
// `count` devices of one GSDML file, its access points in turn. False when
// the file does not decode.
inline bool Write_Corpus_Project(const std::filesystem::path& project, const std::filesystem::path& file,
                                 int count)
{
    TGSDML g;
    // Decode_GSDML takes the folder, with a trailing slash, and the file name as separate
    // arguments.
    if (!g.Decode_GSDML(Path_Text(file.parent_path()) + "/", file.filename().string()))
        return false;
    const auto* daps = g.ProfileBody->ApplicationProcess->DeviceAccessPointList.get();
    if (!daps || daps->DevAccPointItemList.Empty())
        return false;
    // The old folder is wiped first because copy_file with default options throws when the target
    // already exists.
    std::filesystem::remove_all(project);
    std::filesystem::create_directories(project / "bin");
    std::filesystem::create_directories(project / "GSDML");
    std::filesystem::copy_file(file, project / "GSDML" / file.filename());
    pugi::xml_document doc;
    pugi::xml_node network = doc.append_child("PROFINET_Master_Network").append_child("Network");
    // The access points are used in turn. With 3 access points and count 7, the devices use access
    // points 0, 1, 2, 0, 1, 2, 0. A count of zero or less writes a network with no devices.
    const size_t n = daps->DevAccPointItemList.Count();
    for (int d = 0; d < count; ++d)
        Add_Device(network, g, file.filename().string(), d,
                   *daps->DevAccPointItemList[static_cast<size_t>(d) % n]);
    // The network file is saved only after all devices are built. No ParGen.xml is written here.
    Save_Xml_File_Atomic(doc, project / "PROFINET_Master_Network.xml");
    return true;
}

} // namespace quildor::corpus

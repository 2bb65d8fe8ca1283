#pragma once

// The PROFINET network model: one IO device as the engineer configures it,
// built from its GSDML document for the chosen access point.
//
// Ownership
// - A device owns its slots (SlotList), every module of the document
//   (ModulesList) and one submodule per entry of the document's submodule
//   list (SubmoduleList). It shares ownership of its decoded document
//   (FGSDML) with the other devices built from the same GSDML copy at one
//   load: the document lives until the last of them is destroyed. Nothing
//   changes a document after decoding except the scratch list of
//   GetValuesFromValueList, which is read right after the call on the same
//   thread, so sharing it between devices is safe.
// - The access point's module is owned by the access point's slot
//   (OwnedModules); the submodules made for built-in subslots (virtual,
//   interface and port submodules) are owned by the module whose template
//   subslot first holds them (OwnedSubmodules).
// - Selected_Module, Selected_SubModule, Slot.ModulesList and
//   Subslot.SubmodulesList hold plain, non-owning pointers.
// - Model objects copy their texts out of the document; none keeps a view
//   into it. The document is kept only for lookups (access point, texts).
// - The module definition window's working copy refers to the device's own
//   modules and submodules (it never changes them) and copies only the
//   slots' selections and working subslots. An object from elsewhere that a
//   device comes to refer to when a working copy is applied is handed over
//   with Adopt_*; the device keeps it while it refers to it, so no reference
//   dangles and repeated applies do not pile up objects.

#include "network/TPROFINET_Params.h"

#include "gsdml/Keyed_Hash.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quildor {

class TGSDML;
class TSubmoduleItem;
class TPortSubmoduleItem;
class TModuleItem;
class TDeviceAccessPointItem;
class TSubslotList;
class TModulesItemRef;
class TSubmoduleItemRef;
class TVirtualSubmoduleItem;
class TInterfaceSubmoduleItem;

class TPROFINET_Submodule;
class TPROFINET_Subslot;
class TPROFINET_Module;
class TPROFINET_Slot;

using TSubmoduleOwnList = std::vector<std::unique_ptr<TPROFINET_Submodule>>;
using TSubslotOwnList = std::vector<std::unique_ptr<TPROFINET_Subslot>>;

// The numbers of a GSDML slot or subslot list ("0..3 7"), in list order:
// blank-separated items, each a number or a rising range "a..b". Items that
// are not numbers, falling ranges and numbers beyond 65535 (no slot or
// subslot can have them) are ignored; a number given again is taken once.
// At most Max_Slot_List_Numbers numbers are taken: real lists hold a few
// hundred, and "1..65535" made every module of a device hold 65535
// subslots, copied into every slot that takes it.
inline constexpr std::size_t Max_Slot_List_Numbers = 4096;
std::vector<int32_t> Parse_Slot_List(std::string_view text);

// The most send clocks, and the most reduction ratios, a device offers; the
// update times are every pair of them.
inline constexpr std::size_t Max_Timing_Values = 256;

// Positions of the device's modules or submodules by ID, so each reference
// of the document is found at once rather than by a walk of the list.
using TID_Positions = std::unordered_map<std::string_view, size_t, Keyed_Hasher>;

// "General" number format: at most 12 significant digits, trailing zeros
// dropped, "." as decimal separator whatever the locale ("0.5", "128").
std::string Format_General(double value);

class TPROFINET_Submodule {
public:
    TPROFINET_Submodule() = default;
    TPROFINET_Submodule(const TPROFINET_Submodule&) = delete;
    TPROFINET_Submodule& operator=(const TPROFINET_Submodule&) = delete;

    std::string FID;
    std::string FName;
    std::string FInfo;
    std::string FOrderNumber; // from the submodule's module info; may be empty
    uint32_t FIdentNumber = 0;
    uint32_t FAPI = 0;
    bool FParameterizationDisallowed = false;
    int32_t FDataLenIn = 0;
    int32_t FDataLenOut = 0;
    TParamGroupList ParametersList; // the records with their default values

    bool Read_SubmoduleItem(TGSDML& GSDML, const TSubmoduleItem& SubmoduleItem);
    // A port entry of the document's submodule list, from its own fields.
    bool Read_PortSubmoduleItem(TGSDML& GSDML, const TPortSubmoduleItem& PortItem);
    bool Get_ParametersGroup(TGSDML& GSDML, const TRecordDataList& RecordDataList);
    void Clear_SubmoduleParamGroup_List() { ParametersList.clear(); }
    void CopySubmoduleParamGroupList(const TParamGroupList& PGL)
    {
        Copy_Param_Group_List(ParametersList, PGL);
    }

    // All fields and a deep copy of the records.
    std::unique_ptr<TPROFINET_Submodule> Copy() const;
};

class TPROFINET_Subslot {
public:
    TPROFINET_Subslot() = default;
    TPROFINET_Subslot(const TPROFINET_Subslot&) = delete;
    TPROFINET_Subslot& operator=(const TPROFINET_Subslot&) = delete;

    bool FFixed = false;
    int32_t FSubslotNum = 1;
    std::string FSubSlotName;
    int32_t FStartAddIn = 0;
    int32_t FQuantityIn = 0;
    int32_t FStartAddOut = 0;
    int32_t FQuantityOut = 0;
    bool FStatus = false;   // "Map Only Data"
    bool FWord_Pos = false; // "Different Word"
    std::string FMnemonic;
    TPROFINET_Submodule* Selected_SubModule = nullptr; // not owned
    std::vector<TPROFINET_Submodule*> SubmodulesList;  // not owned
    std::vector<std::string> SubModNameList;           // their FNames
    TParamGroupList ParametersList;                    // the engineer's values

    void Clear_SubmoduleParamGroup_List() { ParametersList.clear(); }
    void CopySubmoduleParamGroupList(const TParamGroupList& PGL)
    {
        Copy_Param_Group_List(ParametersList, PGL);
    }
    // Position of the first submodule with this FName; -1 when none.
    int GetIndexSubmodule(std::string_view NameSubmodule) const;

    // Same fields and references, copied name list, deep-copied records.
    std::unique_ptr<TPROFINET_Subslot> Copy() const;
    // Selects `sub` (may be null) and copies its records into the subslot
    // (frees them for null).
    void Select_Submodule(TPROFINET_Submodule* sub);
};

class TPROFINET_Module {
public:
    TPROFINET_Module() = default;
    TPROFINET_Module(const TPROFINET_Module&) = delete;
    TPROFINET_Module& operator=(const TPROFINET_Module&) = delete;

    std::string FID;
    std::string FName;
    std::string FInfo;
    uint32_t FModuleIdentNumber = 0;
    std::string FOrderNumber;
    TSubslotOwnList SubslotsList;      // the subslot template
    TSubmoduleOwnList OwnedSubmodules; // submodules of built-in subslots

    // FName + " (" + FOrderNumber + ")", as lists and combo boxes show it.
    std::string Display_Name() const { return FName + " (" + FOrderNumber + ")"; }

    bool Read_ModuleItem(TGSDML& GSDML, const TModuleItem& app_ModuleItem,
                         const TDeviceAccessPointItem& app_DeviceAccessPointItem,
                         TSubmoduleOwnList& SubmoduleList, const TID_Positions* submoduleIds = nullptr);
    void Create_Subslots(std::string_view PhysicalSubslots, const TSubslotList* SubslotListDesc,
                         TGSDML& GSDML);
    // `submoduleIds`, when given, holds the positions in SubmoduleList by ID.
    void Import_Submodule(const TSubmoduleItemRef& SubmoduleItemRef, TSubmoduleOwnList& SubmoduleList,
                          TGSDML& GSDML, const TSubslotList* SubslotList,
                          const TID_Positions* submoduleIds = nullptr);
    void Import_FixedinSubslot(size_t index, std::string_view FixedInSubslots,
                               TSubmoduleOwnList& SubmoduleList, TGSDML& GSDML,
                               const TSubslotList* SubslotList);
    void Import_AllowinSubslot(size_t index, std::string_view AllowedInSubslots,
                               TSubmoduleOwnList& SubmoduleList, TGSDML& GSDML,
                               const TSubslotList* SubslotList);
    void Import_UsedinSubslot(size_t index, std::string_view UsedInSubslots, TSubmoduleOwnList& SubmoduleList,
                              TGSDML& GSDML, const TSubslotList* SubslotList);

    // Built-in subslot holding a submodule this module owns; it becomes the
    // subslot's only and selected submodule, its records copied in.
    TPROFINET_Subslot* Add_BuiltIn_Subslot(int32_t number, std::string name,
                                           std::unique_ptr<TPROFINET_Submodule> sub);
    TPROFINET_Subslot* Find_Subslot(int32_t number) const;
};

class TPROFINET_Slot {
public:
    TPROFINET_Slot() = default;
    TPROFINET_Slot(const TPROFINET_Slot&) = delete;
    TPROFINET_Slot& operator=(const TPROFINET_Slot&) = delete;

    bool FFixed = false; // the access point's slot
    int32_t FSlotNum = 0;
    std::string FMnemonic;
    TPROFINET_Module* Selected_Module = nullptr;                 // not owned
    std::vector<TPROFINET_Module*> ModulesList;                  // not owned
    std::vector<std::string> ModNameList;                        // module display names
    TSubslotOwnList SubSlotList;                                 // working subslots
    std::vector<std::unique_ptr<TPROFINET_Module>> OwnedModules; // e.g. the access point module

    void Clear_SubSlot_List() { SubSlotList.clear(); }
    // Frees the working subslots and appends a copy of each source subslot
    // (the source may be this slot's own list).
    void Copy_SubSlot_List(const TSubslotOwnList& SubSList);
    // Position of the first module whose display name is NameModule; -1 when none.
    int GetIndexModule(std::string_view NameModule) const;
    // Selects `module` (may be null) and copies its template subslots as the
    // working subslots (frees them for null).
    void Select_Module(TPROFINET_Module* module);
};

// A copy of working slots, as the module definition window edits them: per
// slot the fixed flag, number, mnemonic, module names, the selected module
// and the module list (the same modules: a working copy only reads them) and
// copies of the working subslots with their records. Modules a slot owns
// are not copied: a copy refers to them and must not outlive their owner.
// The working copy of a device's slots is made this way, and so are the
// window's undo steps.
std::vector<std::unique_ptr<TPROFINET_Slot>>
Copy_Working_Slots(const std::vector<std::unique_ptr<TPROFINET_Slot>>& slots);

class TPROFINET_Device {
public:
    TPROFINET_Device();
    ~TPROFINET_Device();
    TPROFINET_Device(const TPROFINET_Device&) = delete;
    TPROFINET_Device& operator=(const TPROFINET_Device&) = delete;

    std::shared_ptr<TGSDML> FGSDML;
    std::string FNameOfStation;
    std::string FIPAddress;
    bool FNewSessionSPI = false;
    int32_t FUpdateTime = 0;   // index into UpdateTimeVal
    int32_t FAnswerTime = 0;   // answer timeout factor minus 3
    int32_t FFixedInSlots = 0; // slot number of the access point
    std::string FDeviceNameID;
    std::string FDeviceName;
    std::string FDeviceCategoryRef;
    int32_t FMinDevInterval = 0; // units of 31.25 us
    int32_t FSendClock = 32;
    int32_t FReductionRadio = 2;
    std::vector<int32_t> Values_SendClock;
    std::vector<int32_t> Values_ReductionRadio;
    std::vector<std::unique_ptr<TPROFINET_Slot>> SlotList;
    std::vector<std::unique_ptr<TPROFINET_Module>> ModulesList;
    TSubmoduleOwnList SubmoduleList;
    std::vector<std::string> UpdateTimeVal;

    // Objects adopted from outside (see the header comment).
    std::vector<std::unique_ptr<TPROFINET_Module>> AdoptedModules;
    TSubmoduleOwnList AdoptedSubmodules;

    TGSDML* GSDML() const { return FGSDML.get(); }
    // The document shared, to build more devices from one decoding.
    const std::shared_ptr<TGSDML>& GSDML_Shared() const { return FGSDML; }
    // Takes the document and sets the default name of station: the
    // DNS-compatible name of the last access point whose name is FDeviceName.
    // A unique_ptr converts; pass a shared one to build several devices
    // from one decoding.
    void Set_GSDML(std::shared_ptr<TGSDML> doc);

    // Builds slots, modules, submodules and the timing lists from the document
    // for the access point named by FDeviceNameID / FDeviceName and
    // FDeviceCategoryRef. Called once, right after Set_GSDML.
    void ReadInfoFromGSDML();
    // The access point this device stands for, or null.
    const TDeviceAccessPointItem* Find_Access_Point() const;

    void Create_Slots(std::string_view PhysicalSlots);
    // `moduleIds`, when given, holds the positions in ModulesList by ID.
    void Import_Module(const TModulesItemRef& ModulesItemRef, const TID_Positions* moduleIds = nullptr);
    void Import_Module_FixedinSlot(size_t index, std::string_view FixedInSlots);
    void Import_Module_AllowinSlot(size_t index, std::string_view AllowedInSlots);
    void Import_Module_UsedinSlot(size_t index, std::string_view UsedInSlots);
    TPROFINET_Slot* Find_Slot(int32_t slotNum) const;

    // Sets FSendClock and FReductionRadio for update time `Index`; true when
    // the device can run it (send clock x ratio >= FMinDevInterval). False,
    // changing nothing, for an index that names no update time.
    bool CheckUpdateTime(int Index);
    // Answer timeout for factor Index + 3 at the stored update time, in ms;
    // true when it is at most 1920 ms.
    bool CheckAnswerTime(int Index, double& AnsTime) const;

    // The module definition window's working copy of the slots
    // (Copy_Working_Slots of SlotList): the module lists refer to the
    // device's modules.
    std::vector<std::unique_ptr<TPROFINET_Slot>> Make_Working_Slots() const;
    // Applies a working copy after OK: per slot the chosen module and copies
    // of the working subslots. Nothing is applied unless the counts match and
    // the device has slots. A module or submodule that the working slots own
    // and the device now refers to is adopted; adopted objects the device no
    // longer refers to are freed.
    bool Apply_Working_Slots(std::vector<std::unique_ptr<TPROFINET_Slot>> working);

    TPROFINET_Module* Adopt_Module(std::unique_ptr<TPROFINET_Module> module);
    TPROFINET_Submodule* Adopt_Submodule(std::unique_ptr<TPROFINET_Submodule> sub);
    // Modules and submodules held only because the device adopted them
    // (with the submodules an adopted module owns).
    size_t Adopted_Object_Count() const;

private:
    void Build_Update_Times();
    void Keep_Referenced_Objects(std::vector<std::unique_ptr<TPROFINET_Slot>>& working);
};

} // namespace quildor

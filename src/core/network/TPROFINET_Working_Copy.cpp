// The module definition window's working copy of a device's slots: made
// from the device, edited by the window, applied to the device after OK.
//
// The copy holds what the window edits: per slot the chosen module and the
// working subslots with their flags, mnemonics and parameter records. The
// modules and submodules themselves are only ever read by the window, so the
// copy refers to the device's own objects instead of copying every module of
// every slot (tens of thousands of objects for a large modular station).

#include "network/TPROFINET_Device.h"

#include <algorithm>
#include <unordered_set>

namespace quildor {

std::vector<std::unique_ptr<TPROFINET_Slot>>
Copy_Working_Slots(const std::vector<std::unique_ptr<TPROFINET_Slot>>& slots)
{
    std::vector<std::unique_ptr<TPROFINET_Slot>> out;
    out.reserve(slots.size());
    for (const auto& src : slots) {
        auto w = std::make_unique<TPROFINET_Slot>();
        w->FFixed = src->FFixed;
        w->FSlotNum = src->FSlotNum;
        w->FMnemonic = src->FMnemonic;
        w->ModNameList = src->ModNameList;
        w->Selected_Module = src->Selected_Module;
        w->ModulesList = src->ModulesList;
        w->Copy_SubSlot_List(src->SubSlotList);
        out.push_back(std::move(w));
    }
    return out;
}

std::vector<std::unique_ptr<TPROFINET_Slot>> TPROFINET_Device::Make_Working_Slots() const
{
    return Copy_Working_Slots(SlotList);
}

bool TPROFINET_Device::Apply_Working_Slots(std::vector<std::unique_ptr<TPROFINET_Slot>> working)
{
    if (SlotList.empty() || SlotList.size() != working.size())
        return false;

    for (size_t i = 0; i < SlotList.size(); ++i) {
        SlotList[i]->Selected_Module = working[i]->Selected_Module;
        SlotList[i]->Copy_SubSlot_List(working[i]->SubSlotList);
    }
    Keep_Referenced_Objects(working);
    return true;
}

void TPROFINET_Device::Keep_Referenced_Objects(std::vector<std::unique_ptr<TPROFINET_Slot>>& working)
{
    // What the device refers to now.
    std::unordered_set<const TPROFINET_Module*> usedModules;
    std::unordered_set<const TPROFINET_Submodule*> usedSubs;
    for (const auto& s : SlotList) {
        if (s->Selected_Module)
            usedModules.insert(s->Selected_Module);
        for (const auto& ss : s->SubSlotList) {
            if (ss->Selected_SubModule)
                usedSubs.insert(ss->Selected_SubModule);
            usedSubs.insert(ss->SubmodulesList.begin(), ss->SubmodulesList.end());
        }
    }
    // A placed module's template refers to submodules too (the next working
    // copy is made from it).
    for (const TPROFINET_Module* m : usedModules)
        for (const auto& ss : m->SubslotsList) {
            if (ss->Selected_SubModule)
                usedSubs.insert(ss->Selected_SubModule);
            usedSubs.insert(ss->SubmodulesList.begin(), ss->SubmodulesList.end());
        }

    // Adopt what the working slots own and the device still needs: a module
    // with everything it owns, or a single submodule of a module left behind.
    for (auto& w : working) {
        for (auto& m : w->OwnedModules) {
            if (!m)
                continue;
            if (usedModules.count(m.get())) {
                Adopt_Module(std::move(m));
                continue;
            }
            for (auto& sub : m->OwnedSubmodules)
                if (usedSubs.count(sub.get()))
                    Adopt_Submodule(std::move(sub));
        }
    }

    // Drop earlier adoptions that nothing refers to any more. An adopted
    // module stays while it or one of its submodules is in use.
    std::erase_if(AdoptedModules, [&](const std::unique_ptr<TPROFINET_Module>& m) {
        if (usedModules.count(m.get()))
            return false;
        return std::none_of(m->OwnedSubmodules.begin(), m->OwnedSubmodules.end(),
                            [&](const auto& sub) { return usedSubs.count(sub.get()) > 0; });
    });
    std::erase_if(AdoptedSubmodules, [&](const std::unique_ptr<TPROFINET_Submodule>& sub) {
        return usedSubs.count(sub.get()) == 0;
    });
}

TPROFINET_Module* TPROFINET_Device::Adopt_Module(std::unique_ptr<TPROFINET_Module> module)
{
    AdoptedModules.push_back(std::move(module));
    return AdoptedModules.back().get();
}

TPROFINET_Submodule* TPROFINET_Device::Adopt_Submodule(std::unique_ptr<TPROFINET_Submodule> sub)
{
    AdoptedSubmodules.push_back(std::move(sub));
    return AdoptedSubmodules.back().get();
}

size_t TPROFINET_Device::Adopted_Object_Count() const
{
    size_t n = AdoptedSubmodules.size();
    for (const auto& m : AdoptedModules)
        n += 1 + m->OwnedSubmodules.size();
    return n;
}

} // namespace quildor

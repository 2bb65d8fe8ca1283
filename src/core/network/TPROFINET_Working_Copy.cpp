// The module definition window's working copy of a device's slots: made
// from the device, edited by the window, applied to the device after OK.

#include "network/TPROFINET_Device.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace quildor {

namespace {

using Module_Map = std::unordered_map<const TPROFINET_Module*, TPROFINET_Module*>;
using Submodule_Map = std::unordered_map<const TPROFINET_Submodule*, TPROFINET_Submodule*>;

// Pairs a working-copy module with the device module it was copied from,
// together with their template subslots' submodules. Copy_For_Editing keeps
// every order, so the pairing is by position; anything that does not line up
// (a hand-made working slot) is left unpaired and adopted instead.
void Pair_Module(const TPROFINET_Module& copy, TPROFINET_Module& original, Module_Map& modules,
                 Submodule_Map& submodules)
{
    if (copy.FID != original.FID || copy.SubslotsList.size() != original.SubslotsList.size())
        return;
    for (size_t t = 0; t < copy.SubslotsList.size(); ++t) {
        const auto& cs = copy.SubslotsList[t]->SubmodulesList;
        const auto& os = original.SubslotsList[t]->SubmodulesList;
        if (cs.size() != os.size())
            return;
        for (size_t j = 0; j < cs.size(); ++j)
            if (cs[j]->FID != os[j]->FID)
                return;
    }
    modules.emplace(&copy, &original);
    for (size_t t = 0; t < copy.SubslotsList.size(); ++t) {
        const auto& cs = copy.SubslotsList[t]->SubmodulesList;
        const auto& os = original.SubslotsList[t]->SubmodulesList;
        for (size_t j = 0; j < cs.size(); ++j)
            submodules.emplace(cs[j], os[j]);
    }
}

template <class T, class Map> T* Original(T* p, const Map& map)
{
    const auto it = map.find(p);
    return it == map.end() ? p : it->second;
}

} // namespace

std::vector<std::unique_ptr<TPROFINET_Slot>> TPROFINET_Device::Make_Working_Slots() const
{
    std::vector<std::unique_ptr<TPROFINET_Slot>> out;
    out.reserve(SlotList.size());
    for (const auto& src : SlotList) {
        auto w = std::make_unique<TPROFINET_Slot>();
        w->FFixed = src->FFixed;
        w->FSlotNum = src->FSlotNum;
        w->FMnemonic = src->FMnemonic;
        w->ModNameList = src->ModNameList;
        w->Selected_Module = src->Selected_Module;
        for (const TPROFINET_Module* m : src->ModulesList) {
            w->OwnedModules.push_back(m->Copy_For_Editing());
            w->ModulesList.push_back(w->OwnedModules.back().get());
        }
        w->Copy_SubSlot_List(src->SubSlotList);
        out.push_back(std::move(w));
    }
    return out;
}

bool TPROFINET_Device::Apply_Working_Slots(std::vector<std::unique_ptr<TPROFINET_Slot>> working)
{
    if (SlotList.empty() || SlotList.size() != working.size())
        return false;

    Module_Map modules;
    Submodule_Map submodules;
    for (size_t i = 0; i < SlotList.size(); ++i) {
        const TPROFINET_Slot& w = *working[i];
        TPROFINET_Slot& d = *SlotList[i];
        if (w.ModulesList.size() != d.ModulesList.size())
            continue;
        for (size_t k = 0; k < w.ModulesList.size(); ++k)
            if (w.ModulesList[k] != d.ModulesList[k])
                Pair_Module(*w.ModulesList[k], *d.ModulesList[k], modules, submodules);
    }

    for (size_t i = 0; i < SlotList.size(); ++i) {
        TPROFINET_Slot& d = *SlotList[i];
        d.Selected_Module = Original(working[i]->Selected_Module, modules);
        d.Copy_SubSlot_List(working[i]->SubSlotList);
        for (auto& ss : d.SubSlotList) {
            ss->Selected_SubModule = Original(ss->Selected_SubModule, submodules);
            for (auto*& sub : ss->SubmodulesList)
                sub = Original(sub, submodules);
        }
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

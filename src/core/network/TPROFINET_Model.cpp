// The parts of the network model that do not read the GSDML document:
// copies, lookups, list parsing, number formatting and timing.

#include "network/TPROFINET_Device.h"

#include "common/UComon.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace quildor {

// --- parameters ---------------------------------------------------------------

std::string TParam::GetDiscreteByValue(int32_t Value) const
{
    // A linear scan in insertion order; DiscreteSL is not consulted, so only Add_Discrete and
    // Clear_DiscreteList keep the two lists in step.
    for (const auto& d : DiscreteList)
        if (d->FValue == Value)
            return d->FText;
    return {};
}

int32_t TParam::GetValueByDiscrete(std::string_view Discrete) const
{
    for (const auto& d : DiscreteList)
        if (d->FText == Discrete)
            return d->FValue;
    // The not-found -1 equals the default FValue of a TDiscreteItem, so a missing text and an item
    // of value -1 look alike to the caller.
    return -1;
}

void TParam::Clear_DiscreteList()
{
    DiscreteList.clear();
    DiscreteSL.clear();
}

void TParam::Add_Discrete(int32_t value, std::string text)
{
    auto d = std::make_unique<TDiscreteItem>();
    d->FValue = value;
    d->FText = std::move(text);
    // The name comes from d->FText, not from text, because text was moved from on the line above;
    // DiscreteSL gets its entry before d is handed to DiscreteList.
    DiscreteSL.push_back(d->FText);
    DiscreteList.push_back(std::move(d));
}

std::unique_ptr<TParam> TParam::Copy() const
{
    auto p = std::make_unique<TParam>();
    p->FByteOffset = FByteOffset;
    p->FBitOffset = FBitOffset;
    p->FBitLength = FBitLength;
    p->FName = FName;
    p->FLength = FLength;
    p->FDataType = FDataType;
    p->FDefaultValue = FDefaultValue;
    p->FAllowedValues = FAllowedValues;
    p->FValue = FValue;
    p->FMomentaryValue = FMomentaryValue;
    p->FMnemonic = FMnemonic;
    p->FMomentaryMnemonic = FMomentaryMnemonic;
    // Add_Discrete makes fresh items and rebuilds DiscreteSL in the same order, so the copy shares
    // no item with this parameter.
    for (const auto& d : DiscreteList)
        p->Add_Discrete(d->FValue, d->FText);
    return p;
}

void TParametersGroup::Clear_Parameters_List()
{
    Parameters_List.clear();
}

std::unique_ptr<TParametersGroup> TParametersGroup::Copy() const
{
    auto g = std::make_unique<TParametersGroup>();
    g->FGroupName = FGroupName;
    g->FInd = FInd;
    g->FDataConst = FDataConst;
    g->FDataByteOffset = FDataByteOffset;
    g->FLength = FLength;
    g->Parameters_List.reserve(Parameters_List.size());
    for (const auto& p : Parameters_List)
        g->Parameters_List.push_back(p->Copy());
    return g;
}

void Copy_Param_Group_List(TParamGroupList& dst, const TParamGroupList& src)
{
    // Copies are built aside and moved into dst only at the end: when dst and src are one list,
    // its groups stay alive while being copied and are freed only by the move assignment.
    TParamGroupList copy;
    copy.reserve(src.size());
    for (const auto& g : src)
        copy.push_back(g->Copy());
    dst = std::move(copy);
}

// --- submodules and subslots ----------------------------------------------------

std::unique_ptr<TPROFINET_Submodule> TPROFINET_Submodule::Copy() const
{
    auto s = std::make_unique<TPROFINET_Submodule>();
    s->FID = FID;
    s->FName = FName;
    s->FInfo = FInfo;
    s->FOrderNumber = FOrderNumber;
    s->FIdentNumber = FIdentNumber;
    s->FAPI = FAPI;
    s->FParameterizationDisallowed = FParameterizationDisallowed;
    s->FDataLenIn = FDataLenIn;
    s->FDataLenOut = FDataLenOut;
    Copy_Param_Group_List(s->ParametersList, ParametersList);
    return s;
}

int TPROFINET_Subslot::GetIndexSubmodule(std::string_view NameSubmodule) const
{
    for (size_t i = 0; i < SubmodulesList.size(); ++i)
        if (SubmodulesList[i]->FName == NameSubmodule)
            return static_cast<int>(i);
    return -1;
}

std::unique_ptr<TPROFINET_Subslot> TPROFINET_Subslot::Copy() const
{
    auto s = std::make_unique<TPROFINET_Subslot>();
    s->FFixed = FFixed;
    s->FSubslotNum = FSubslotNum;
    s->FSubSlotName = FSubSlotName;
    s->FStartAddIn = FStartAddIn;
    s->FQuantityIn = FQuantityIn;
    s->FStartAddOut = FStartAddOut;
    s->FQuantityOut = FQuantityOut;
    s->FMnemonic = FMnemonic;
    s->FStatus = FStatus;
    s->FWord_Pos = FWord_Pos;
    // These are raw pointers, so the copy shares the submodule objects with this subslot; only
    // ParametersList is deep-copied.
    s->Selected_SubModule = Selected_SubModule;
    s->SubmodulesList = SubmodulesList;
    s->SubModNameList = SubModNameList;
    Copy_Param_Group_List(s->ParametersList, ParametersList);
    return s;
}

void TPROFINET_Subslot::Select_Submodule(TPROFINET_Submodule* sub)
{
    // The pointer is stored first; a submodule's records then go to CopySubmoduleParamGroupList,
    // and null clears the subslot's records instead.
    Selected_SubModule = sub;
    if (sub)
        CopySubmoduleParamGroupList(sub->ParametersList);
    else
        Clear_SubmoduleParamGroup_List();
}

// --- modules and slots ----------------------------------------------------------

TPROFINET_Subslot* TPROFINET_Module::Add_BuiltIn_Subslot(int32_t number, std::string name,
                                                         std::unique_ptr<TPROFINET_Submodule> sub)
{
    // The new subslot is fixed and offers exactly one submodule, selected at once; the module owns
    // it through OwnedSubmodules, the subslot holds only its pointer.
    auto ss = std::make_unique<TPROFINET_Subslot>();
    ss->FFixed = true;
    ss->FSubslotNum = number;
    ss->FSubSlotName = std::move(name);
    // Moving the unique_ptr into OwnedSubmodules does not move the object, so raw stays valid
    // while the module keeps it.
    TPROFINET_Submodule* raw = sub.get();
    OwnedSubmodules.push_back(std::move(sub));
    ss->SubmodulesList.push_back(raw);
    ss->SubModNameList.push_back(raw->FName);
    ss->Select_Submodule(raw);
    SubslotsList.push_back(std::move(ss));
    return SubslotsList.back().get();
}

TPROFINET_Subslot* TPROFINET_Module::Find_Subslot(int32_t number) const
{
    for (const auto& ss : SubslotsList)
        if (ss->FSubslotNum == number)
            return ss.get();
    return nullptr;
}

void TPROFINET_Slot::Copy_SubSlot_List(const TSubslotOwnList& SubSList)
{
    TSubslotOwnList copy;
    copy.reserve(SubSList.size());
    for (const auto& ss : SubSList)
        copy.push_back(ss->Copy());
    SubSlotList = std::move(copy);
}

int TPROFINET_Slot::GetIndexModule(std::string_view NameModule) const
{
    for (size_t i = 0; i < ModulesList.size(); ++i)
        if (ModulesList[i]->Display_Name() == NameModule)
            return static_cast<int>(i);
    return -1;
}

void TPROFINET_Slot::Select_Module(TPROFINET_Module* module)
{
    // With a module the slot's subslots become deep copies of its template subslots, so edits in
    // the slot never reach the module; null clears them.
    Selected_Module = module;
    if (module)
        Copy_SubSlot_List(module->SubslotsList);
    else
        Clear_SubSlot_List();
}

// --- slot lists and numbers -----------------------------------------------------

std::vector<int32_t> Parse_Slot_List(std::string_view text)
{
    // Slot and subslot numbers are 16-bit; a wider range is a broken file and
    // would otherwise make millions of slots.
    constexpr int32_t max_number = 65535;
    // Example: "1 3..5 4 70000 6..2" gives 1, 3, 4, 5: 4 is already seen, 70000 exceeds max_number
    // and 6..2 is inverted. The input order is kept, not sorted.
    std::vector<int32_t> out;
    std::vector<bool> seen(max_number + 1, false);
    std::string_view rest = Trim_View(text);
    // Max_Slot_List_Numbers bounds the output here and inside the range loop, so one huge range
    // cannot fill memory.
    while (!rest.empty() && out.size() < Max_Slot_List_Numbers) {
        std::string_view item;
        const size_t blank = rest.find(' ');
        if (blank == std::string_view::npos) {
            item = rest;
            rest = {};
        } else {
            item = Trim_View(rest.substr(0, blank));
            rest = Trim_View(rest.substr(blank + 1));
        }
        int32_t lower, upper;
        const size_t dots = item.find("..");
        if (dots != std::string_view::npos) {
            lower = StrToIntDef(Trim_View(item.substr(0, dots)), -1);
            upper = StrToIntDef(Trim_View(item.substr(dots + 2)), -1);
        } else {
            lower = upper = StrToIntDef(item, -1);
        }
        // A negative bound, including the -1 default, an inverted range or a bound past max_number
        // skips the whole item.
        if (lower < 0 || upper < 0 || upper < lower || upper > max_number)
            continue;
        for (int32_t n = lower; n <= upper && out.size() < Max_Slot_List_Numbers; ++n) {
            if (!seen[static_cast<size_t>(n)]) {
                seen[static_cast<size_t>(n)] = true;
                out.push_back(n);
            }
        }
    }
    return out;
}

std::string Format_General(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    if (value == 0)
        return "0";
    constexpr int digits = 12;
    // Round to 12 significant digits first, then decide between fixed and
    // scientific notation on the rounded value, as the classic general
    // format does. std::to_chars never looks at the locale.
    char sci[64];
    // Scientific form with 11 digits after the point is 12 significant digits: 1234.5 becomes
    // 1.23450000000e+03.
    const auto r =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, digits - 1);
    const std::string_view s(sci, static_cast<size_t>(r.ptr - sci));
    const size_t e = s.find('e');
    // The exponent belongs to the rounded value: 999999999999.7 rounds to 1.00000000000e+12 and
    // takes exponent 12.
    const int exp = StrToIntDef(s.substr(e + 1), 0);
    std::string mant; // significant digits without the point or trailing zeros
    for (char c : s.substr(0, e))
        if (c != '.')
            mant.push_back(c);
    while (mant.size() > 1 && mant.back() == '0')
        mant.pop_back();

    std::string out;
    if (value < 0)
        out.push_back('-');
    // 1e12 gives "1E12" through the rounded exponent, and 0.000001 gives "1E-6" through the
    // unrounded magnitude.
    if (exp >= digits || std::fabs(value) < 0.00001) {
        out.push_back(mant[0]);
        if (mant.size() > 1) {
            out.push_back('.');
            out.append(mant, 1);
        }
        out.push_back('E');
        out.append(std::to_string(exp));
    } else if (exp < 0) {
        out.append("0.");
        // Example: 0.000123 has exponent -4, so three zeros follow the point, giving "0.000123".
        out.append(static_cast<size_t>(-exp - 1), '0');
        out.append(mant);
    } else {
        const size_t intDigits = static_cast<size_t>(exp) + 1;
        // Example: 1500 has digits "15" and exponent 3, padded to 4 digits as "1500"; 1234.5
        // splits after 4 digits into "1234.5".
        if (mant.size() <= intDigits) {
            out.append(mant);
            out.append(intDigits - mant.size(), '0');
        } else {
            out.append(mant, 0, intDigits);
            out.push_back('.');
            out.append(mant, intDigits);
        }
    }
    return out;
}

// --- device: slots and timing ----------------------------------------

TPROFINET_Slot* TPROFINET_Device::Find_Slot(int32_t slotNum) const
{
    for (const auto& s : SlotList)
        if (s->FSlotNum == slotNum)
            return s.get();
    return nullptr;
}

void TPROFINET_Device::Create_Slots(std::string_view PhysicalSlots)
{
    // Numbers already present are skipped, so a second call with the same list adds nothing; new
    // slots follow the existing ones.
    std::unordered_set<int32_t> present;
    for (const auto& s : SlotList)
        present.insert(s->FSlotNum);
    for (int32_t n : Parse_Slot_List(PhysicalSlots)) {
        if (!present.insert(n).second)
            continue;
        auto slot = std::make_unique<TPROFINET_Slot>();
        slot->FSlotNum = n;
        SlotList.push_back(std::move(slot));
    }
}

namespace {

// The device's slots by number (the first of a number counts), for the
// lookups of one slot list.
std::unordered_map<int32_t, TPROFINET_Slot*>
Slots_By_Number(const std::vector<std::unique_ptr<TPROFINET_Slot>>& list)
{
    std::unordered_map<int32_t, TPROFINET_Slot*> map;
    map.reserve(list.size());
    for (const auto& s : list)
        map.emplace(s->FSlotNum, s.get());
    return map;
}

} // namespace

void TPROFINET_Device::Import_Module_FixedinSlot(size_t index, std::string_view FixedInSlots)
{
    TPROFINET_Module* m = ModulesList[index].get();
    auto byNumber = Slots_By_Number(SlotList);
    for (int32_t n : Parse_Slot_List(FixedInSlots)) {
        // operator[] inserts a null entry for a new number, which is then filled through the
        // reference; unordered_map references survive rehashing, so it stays valid.
        TPROFINET_Slot*& slot = byNumber[n];
        if (slot) {
            // The existing slot's choices are replaced by this module alone.
            slot->ModulesList.assign(1, m);
        } else {
            auto s = std::make_unique<TPROFINET_Slot>();
            s->FSlotNum = n;
            s->ModulesList.push_back(m);
            s->ModNameList.push_back(m->Display_Name());
            slot = s.get();
            SlotList.push_back(std::move(s));
        }
        slot->Select_Module(m);
    }
}

void TPROFINET_Device::Import_Module_AllowinSlot(size_t index, std::string_view AllowedInSlots)
{
    TPROFINET_Module* m = ModulesList[index].get();
    auto byNumber = Slots_By_Number(SlotList);
    for (int32_t n : Parse_Slot_List(AllowedInSlots)) {
        TPROFINET_Slot*& slot = byNumber[n];
        // A missing slot is created; the module joins its choices unselected, and a second call
        // for the same module lists it twice.
        if (!slot) {
            auto s = std::make_unique<TPROFINET_Slot>();
            s->FSlotNum = n;
            slot = s.get();
            SlotList.push_back(std::move(s));
        }
        slot->ModulesList.push_back(m);
        slot->ModNameList.push_back(m->Display_Name());
    }
}

void TPROFINET_Device::Import_Module_UsedinSlot(size_t index, std::string_view UsedInSlots)
{
    TPROFINET_Module* m = ModulesList[index].get();
    const auto byNumber = Slots_By_Number(SlotList);
    // Only existing slots are touched, and the module is selected without joining ModulesList.
    for (int32_t n : Parse_Slot_List(UsedInSlots))
        if (const auto it = byNumber.find(n); it != byNumber.end())
            it->second->Select_Module(m);
}

void TPROFINET_Device::Build_Update_Times()
{
    UpdateTimeVal.clear();
    // Row-major: entry i has send clock index i / n and ratio index i % n, as CheckUpdateTime
    // reads it; send clock 32 and ratio 4 give 32 * 4 * 0.03125 = 4, shown as "4".
    for (int32_t sc : Values_SendClock)
        for (int32_t rr : Values_ReductionRadio)
            UpdateTimeVal.push_back(Format_General(static_cast<double>(sc) * rr * 0.03125));
}

bool TPROFINET_Device::CheckUpdateTime(int Index)
{
    const size_t n = Values_ReductionRadio.size();
    // Example: send clocks {8, 16, 32} and ratios {1, 2, 4, 8}: Index 5 gives 16 and 2, while
    // Index 12 fails since 12 / 4 = 3.
    if (Index < 0 || n == 0 || static_cast<size_t>(Index) / n >= Values_SendClock.size())
        return false;
    FSendClock = Values_SendClock[static_cast<size_t>(Index) / n];
    FReductionRadio = Values_ReductionRadio[static_cast<size_t>(Index) % n];
    // Both fields are already set even when this is false; the 64-bit product cannot overflow.
    return static_cast<int64_t>(FSendClock) * FReductionRadio >= FMinDevInterval;
}

bool TPROFINET_Device::CheckAnswerTime(int Index, double& AnsTime) const
{
    AnsTime = 0;
    const size_t n = Values_ReductionRadio.size();
    // The cycle comes from FUpdateTime, not Index; a bad FUpdateTime returns false with AnsTime
    // left at 0.
    if (FUpdateTime < 0 || n == 0 || static_cast<size_t>(FUpdateTime) / n >= Values_SendClock.size())
        return false;
    const double sc = Values_SendClock[static_cast<size_t>(FUpdateTime) / n];
    const double rr = Values_ReductionRadio[static_cast<size_t>(FUpdateTime) % n];
    // Send clock 32 and ratio 1 give 1 per cycle, so Index 0 gives 3, within the 1920 limit.
    AnsTime = sc * rr * 0.03125 * (static_cast<double>(Index) + 3);
    return AnsTime <= 1920;
}

} // namespace quildor

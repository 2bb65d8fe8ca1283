/*
 * Builds, as big-endian bytes, the expected-submodule description of each used slot of a device.
 * The size is first worked out from the slot's used subslots and its number of APIs, so a
 * description too big for its 16-bit length is refused by exception before any bytes are written.
 * Build_Expected_Submodules finds each used slot's identity in the GSDML document (the access
 * point at position 0, the module otherwise), notes and skips the slots it cannot identify,
 * charges each description to the size budget and collects the descriptions in slot order.
 */
#include "common/Errors.h"
#include "common/UComon.h"
#include "image/Network_Build.h"

namespace quildor {

namespace {

// Type, data length, IOCS length 1, IOPS length 1.
void Put_Data_Description(std::vector<uint8_t>& data, uint16_t type, int32_t length)
{
    // Six bytes in all, the 6 that Expected_Submodule_Size counts per data description.
    Put_BE16(data, type);
    Put_BE16(data, static_cast<uint32_t>(length));
    data.push_back(1);
    data.push_back(1);
}

uint64_t Expected_Submodule_Size(const TSlot_View& slot, const TSlot_Identity& id)
{
    // 14 bytes per API (API 4, slot 2, module ident 4, properties 2, count 2), 8 per used subslot,
    // and 6 per data description. A subslot without data still gets an input description. With 2
    // APIs and three subslots (input, output, both): 14 + 14 + 14 + 20 = 62 per API, 124 in all.
    uint64_t perApi = 14;
    for (const TSubslot_View& sub : slot.Subslots)
        if (sub.Used)
            perApi += 8 + ((sub.Has_Input() || sub.Has_No_Data()) ? 6 : 0) + (sub.Has_Output() ? 6 : 0);
    return perApi * id.APIs.size();
}

// Empty when the description fits its 16-bit length.
std::string Size_Problem(const TSlot_View& slot, const TSlot_Identity& id)
{
    const uint64_t size = Expected_Submodule_Size(slot, id);
    // Since every API takes at least 14 bytes, passing this bound also keeps the API count well
    // below 65536.
    if (size <= 0xFFFF)
        return {};
    return "its expected-submodule description would hold " + std::to_string(size) + " bytes (" +
           std::to_string(id.APIs.size()) + " APIs times " + std::to_string(slot.Used_Subslot_Count()) +
           " submodules); the image holds at most 65535.";
}

} // namespace

TESMB_API_Description Expected_Submodule_Description(const TSlot_View& slot, const TSlot_Identity& id)
{
    // Measured before anything is built: a hostile file multiplying APIs by
    // subslots fails here instead of exhausting memory.
    if (const std::string problem = Size_Problem(slot, id); !problem.empty())
        throw QuildorError("Cannot compile the PROFINET network: " + problem);
    TESMB_API_Description d;
    d.NumerofApi = static_cast<uint16_t>(id.APIs.size());
    const int n = slot.Used_Subslot_Count();
    // The same submodules are listed under every API of the slot.
    for (uint32_t api : id.APIs) {
        Put_BE32(d.Data, api);
        Put_BE16(d.Data, id.Slot_Number);
        Put_BE32(d.Data, id.Module_Ident);
        Put_BE16(d.Data, 0); // module properties
        Put_BE16(d.Data, static_cast<uint32_t>(n));
        for (const TSubslot_View& sub : slot.Subslots) {
            if (!sub.Used)
                continue;
            Put_BE16(d.Data, sub.Subslot_Number);
            Put_BE32(d.Data, sub.Ident_Number);
            // Bit 0 marks input and bit 1 output; a subslot without data gets 0 here, yet still
            // gets an input description with LenIN.
            Put_BE16(d.Data, (sub.Has_Input() ? 1u : 0u) | (sub.Has_Output() ? 2u : 0u));
            if (sub.Has_Input() || sub.Has_No_Data())
                Put_Data_Description(d.Data, 1, sub.LenIN);
            if (sub.Has_Output())
                Put_Data_Description(d.Data, 2, sub.LenOUT);
        }
    }
    // Len matches the size computed beforehand, byte for byte, so it stays at most 65535.
    d.Len = static_cast<uint16_t>(d.Data.size());
    return d;
}

void Build_Expected_Submodules(TDevice_ESMB& esmb, const TDevice_View& dev, const TGSDML& gsdml,
                               TSize_Budget& budget)
{
    // Cleared first, so building again replaces the earlier descriptions.
    esmb.Device_ESMB.clear();
    for (const TSlot_View& slot : dev.Slots) {
        if (!slot.Used)
            continue;
        std::optional<TSlot_Identity> id;
        if (slot.Position == 0) {
            id = Access_Point_Identity(gsdml, dev);
        } else if (auto apis = Module_API_List(gsdml, slot)) {
            id = TSlot_Identity{std::move(*apis), slot.Slot_Number, slot.Module_Ident};
        }
        // A slot whose access point or module the document does not know
        // cannot be described; its data placement and IOCR entries stay.
        TWhere where = dev.Where();
        where.Slot = slot.Position;
        if (!id) {
            dev.Note(TCompile_Diagnostic::Kind::Value_Changed, where,
                     slot.Position == 0 ? "the GSDML copy has no access point named \"" +
                                              std::string(dev.Device_Name_ID.empty() ? dev.Device_Name
                                                                                     : dev.Device_Name_ID) +
                                              "\"; the slot gets no expected-submodule description."
                                        : "the GSDML copy has no module \"" + Message_Value(slot.Module_ID) +
                                              "\"; the slot gets no expected-submodule description.");
            continue;
        }
        // Checked here as well so that the error names the slot's place; the check inside
        // Expected_Submodule_Description gives no place.
        if (const std::string problem = Size_Problem(slot, *id); !problem.empty())
            throw QuildorError("Cannot compile the PROFINET network: " + where.Text() + ": " + problem);
        // The budget is charged before the bytes are built, with 8 bytes beyond the description
        // itself.
        budget.Add(4 + 4 + Expected_Submodule_Size(slot, *id));
        TESMB_API_Description d = Expected_Submodule_Description(slot, *id);
        esmb.Device_ESMB.push_back(std::move(d));
    }
}

} // namespace quildor

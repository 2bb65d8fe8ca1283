/*
 * Turns one Device element of the network file into a TDevice_View, and from it builds the
 * converter's master rule and the device's two IOCR descriptions. Read_Device_View must run first:
 * it range-checks the numbers the image stores and marks which subslots are used, and every
 * builder after it skips unused ones. Build_Device_Rule and Build_IOCR_Descriptions walk slots and
 * subslots in the same order and charge one shared TSize_Budget, which throws once bank2.bin would
 * pass Network_Image_Capacity. Substituted values are reported through Note into the view's
 * diagnostics list, with a place that Place maps from TWhere positions back to numbers and names.
 */
#include "image/Network_Build.h"

#include "common/Errors.h"
#include "common/UComon.h"

#include <algorithm>

namespace quildor {

int TSlot_View::Used_Subslot_Count() const
{
    return static_cast<int>(
        std::count_if(Subslots.begin(), Subslots.end(), [](const auto& s) { return s.Used; }));
}

TWhere TDevice_View::Where() const
{
    TWhere w;
    w.Device = Number;
    w.Device_Name = Device_Name;
    return w;
}

// The total carries across every call for the whole network. It is raised before the check, so it
// stays over the limit after the throw.
void TSize_Budget::Add(uint64_t bytes)
{
    FUsed += bytes;
    if (FUsed > Network_Image_Capacity)
        throw QuildorError("Cannot compile the PROFINET network: bank2.bin would need more than " +
                           std::to_string(Network_Image_Capacity) +
                           " bytes, the room the converter has for it. Remove devices, modules or "
                           "parameter records.");
}

// Fills the place as deep as the positions allow and stops at the first negative or out-of-range
// one. A slot or subslot number that is not a number falls back to the element's position; for
// example, where.Slot 2 with SlotNumber "5" gives 5. A parameter name is set only when both Record
// and Param are valid.
TFinding_Place TDevice_View::Place(const TWhere& where) const
{
    TFinding_Place p;
    p.Device = Number;
    p.Name_Of_Station = Trim(Node.attribute("NameOfStation").value());
    if (where.Slot < 0 || static_cast<size_t>(where.Slot) >= Slots.size())
        return p;
    const TSlot_View& slot = Slots[static_cast<size_t>(where.Slot)];
    p.What = TFinding_Place::Field::Slot;
    p.Slot = StrToIntDef(Trim_View(slot.Node.attribute("SlotNumber").value()), where.Slot);
    p.Module = slot.Module_Name.empty() ? std::string(Trim_View(slot.Module_ID)) : slot.Module_Name;
    if (where.Subslot < 0 || static_cast<size_t>(where.Subslot) >= slot.Subslots.size())
        return p;
    const TSubslot_View& sub = slot.Subslots[static_cast<size_t>(where.Subslot)];
    p.Subslot = StrToIntDef(Trim_View(sub.Node.attribute("SubslotNumber").value()), where.Subslot);
    p.Submodule = !sub.Submodule_Name.empty() ? sub.Submodule_Name
                                              : std::string(Trim_View(sub.Node.attribute("Submodule_ID").value()));
    if (where.Record < 0 || where.Param < 0)
        return p;
    const auto records = Element_Children(sub.Node.child("Parameters"));
    if (static_cast<size_t>(where.Record) >= records.size())
        return p;
    const auto params = Element_Children(records[static_cast<size_t>(where.Record)]);
    if (static_cast<size_t>(where.Param) < params.size()) {
        p.What = TFinding_Place::Field::Parameter;
        p.Parameter = params[static_cast<size_t>(where.Param)].attribute("Name").value();
    }
    return p;
}

// The message is prefixed with the place text, so each line names where it arises.
void TDevice_View::Note(TCompile_Diagnostic::Kind kind, const TWhere& where, const std::string& text) const
{
    TCompile_Diagnostic d;
    d.What = kind;
    d.Device = Number;
    d.Place = Place(where);
    d.Text = d.Place.Text() + ": " + text;
    Add_Diagnostic(Diagnostics, std::move(d));
}

namespace {

// An identification number: unsigned 32 bits; 0 when missing or not a number
// (older files may lack one), refused when it is a number out of range.
uint32_t Ident_Number(const TDevice_View& dev, pugi::xml_node element, const char* attribute,
                      const TWhere& where)
{
    // An out-of-range number throws inside Optional_In_Range; only a missing or non-numeric value
    // reaches the note and becomes 0.
    const auto v = Optional_In_Range(element, attribute, where, 0, 0xFFFFFFFFLL);
    if (!v)
        dev.Note(TCompile_Diagnostic::Kind::Value_Changed, where,
                 std::string("the attribute \"") + attribute +
                     "\" is missing or not a number; 0 is written.");
    return static_cast<uint32_t>(v.value_or(0));
}

} // namespace

// `where` follows the loops, so every error names the slot and subslot element being read. A slot
// is used only with a nonblank Module_ID. An unused slot skips SlotNumber and the ident, and all
// its subslots count as unused.
TDevice_View Read_Device_View(pugi::xml_node device, int number, TCompile_Diagnostics* diagnostics)
{
    TDevice_View dev;
    dev.Number = number;
    dev.Node = device;
    dev.Diagnostics = diagnostics;
    dev.File_Name = device.attribute("GSDML_FileName").value();
    dev.Device_Name = device.attribute("DeviceName").value();
    dev.Device_Name_ID = device.attribute("DeviceNameID").value();
    dev.Category_Ref = device.attribute("DeviceCategoryRef").value();
    TWhere where = dev.Where();
    // Both are 16-bit fields of the IOCRs and halves of the rule's Time_Poll.
    dev.Reduction_Ratio = static_cast<int32_t>(Required_In_Range(device, "ReductionRadio", where, 0, 0xFFFF));
    dev.Send_Clock = static_cast<int32_t>(Required_In_Range(device, "SendClock", where, 0, 0xFFFF));

    const auto slotNodes = Element_Children(device.child("Slots"));
    dev.Slots.reserve(slotNodes.size());
    for (size_t i = 0; i < slotNodes.size(); ++i) {
        TSlot_View slot;
        slot.Node = slotNodes[i];
        slot.Position = static_cast<int>(i);
        slot.Module_ID = slot.Node.attribute("Module_ID").value();
        slot.Used = !Trim_View(slot.Module_ID).empty();
        where.Slot = slot.Position;
        if (slot.Used) {
            slot.Slot_Number =
                static_cast<uint16_t>(Required_In_Range(slot.Node, "SlotNumber", where, 0, 0xFFFF));
            slot.Module_Ident = Ident_Number(dev, slot.Node, "ModuleIdentNumber", where);
        }
        const auto subNodes = Element_Children(slot.Node.child("Subslots"));
        slot.Subslots.reserve(subNodes.size());
        for (size_t j = 0; j < subNodes.size(); ++j) {
            TSubslot_View sub;
            sub.Node = subNodes[j];
            sub.Position = static_cast<int>(j);
            where.Subslot = sub.Position;
            // Only exactly "true" excludes a subslot; the network window
            // writes nothing else for a set flag.
            sub.Used = slot.Used && !Trim_View(sub.Node.attribute("Submodule_ID").value()).empty() &&
                       std::string_view(sub.Node.attribute("ParameterizationDisallowed").value()) != "true";
            // The lengths of used subslots reach 16-bit fields (data
            // descriptions, frame offsets, the rule's totals); a length that
            // is not a number counts as 0, as before.
            if (sub.Used) {
                // Each pair carries a pointer into `sub`, so one loop fills both LenIN and LenOUT.
                for (auto [attribute, length] :
                     {std::pair{"Submodule_LenIN", &sub.LenIN}, std::pair{"Submodule_LenOUT", &sub.LenOUT}}) {
                    const auto v = Optional_In_Range(sub.Node, attribute, where, 0, 0xFFFF);
                    if (!v)
                        dev.Note(TCompile_Diagnostic::Kind::Value_Changed, where,
                                 std::string("the attribute \"") + attribute +
                                     "\" is missing or not a number; the length 0 is used.");
                    *length = static_cast<int32_t>(v.value_or(0));
                }
            }
            // Status "Y" sets bit 0 and Word_Pos "Y" sets bit 1; for example, both give 3. This is
            // computed even for unused subslots.
            sub.Flags = (std::string_view(sub.Node.attribute("Status").value()) == "Y" ? 1 : 0) +
                        (std::string_view(sub.Node.attribute("Word_Pos").value()) == "Y" ? 2 : 0);
            if (sub.Used) {
                sub.Subslot_Number =
                    static_cast<uint16_t>(Required_In_Range(sub.Node, "SubslotNumber", where, 0, 0xFFFF));
                // A missing or non-numeric API throws, and an out-of-range one throws a range
                // error inside Optional_In_Range.
                if (const auto api = Optional_In_Range(sub.Node, "API", where, 0, 0xFFFFFFFFLL))
                    sub.API = static_cast<uint32_t>(*api);
                else
                    Throw_Attribute_Error(where, sub.Node, "API");
                sub.Ident_Number = Ident_Number(dev, sub.Node, "Submodule_IdentNumber", where);
            }
            // Unused subslots are kept too, so positions in Slots and Subslots match the elements
            // for Place.
            slot.Subslots.push_back(sub);
        }
        where.Subslot = -1;
        dev.Slots.push_back(std::move(slot));
    }
    return dev;
}

void Build_Device_Rule(TPROFINET_Master_Rule& rule, const TDevice_View& dev, TArea_Offsets& areas,
                       TSize_Budget& budget)
{
    // A written address with a part that is no byte throws; with no address, the rule's IP_Address
    // is not assigned and a note is added.
    const std::string_view ipText = Trim_View(dev.Node.attribute("IPAddress").value());
    const auto ip = IP_To_Bytes(ipText);
    // A new device has no address until the engineer sets one; an address
    // with a part that is no byte is a hand-edited file's.
    if (ip.written && ip.error)
        throw QuildorError("Cannot compile the PROFINET network: " + dev.Where().Text() +
                           ": the attribute \"IPAddress\" of element \"Device\" is \"" +
                           Message_Value(ipText) + "\", which is not an IPv4 address the image can hold.");
    if (ip.written)
        rule.IP_Address = ip.bytes;
    else
        dev.Note(TCompile_Diagnostic::Kind::Value_Changed, dev.Where(),
                 "the device has no IP address; 0.0.0.0 is written.");

    // lenIn and lenOut are this device's totals, while `areas` runs across all devices, so each
    // offset is global in the converter's area.
    uint32_t lenIn = 0, lenOut = 0;
    TWhere where = dev.Where();
    for (const TSlot_View& slot : dev.Slots) {
        where.Slot = slot.Position;
        for (const TSubslot_View& sub : slot.Subslots) {
            if (!sub.Used)
                continue;
            where.Subslot = sub.Position;
            // Each block holds the submodule's data with its provider status
            // byte, plus one consumer status byte for the other direction.
            uint32_t in = 1, out = 1;
            // For inputs only with LenIN 8, in = 9 and out = 1. For both directions with LenIN 4
            // and LenOUT 2, in = 6 and out = 4. Without data, both stay 1.
            if (!sub.Has_No_Data()) {
                in =
                    (sub.Has_Input() ? static_cast<uint32_t>(sub.LenIN) + 1 : 0) + (sub.Has_Output() ? 1 : 0);
                out = (sub.Has_Input() ? 1 : 0) +
                      (sub.Has_Output() ? static_cast<uint32_t>(sub.LenOUT) + 1 : 0);
            }
            // Charged per used subslot, matching the two 16-byte position entries pushed next.
            budget.Add(32);
            // Each entry is start 0, the quantity, the offset in the area, and the flags.
            rule.Pos_In_Arr.push_back(
                {0, static_cast<int32_t>(in), static_cast<int32_t>(areas.In), sub.Flags});
            rule.Pos_Out_Arr.push_back(
                {0, static_cast<int32_t>(out), static_cast<int32_t>(areas.Out), sub.Flags});
            rule.Pos_Origin.push_back({slot.Slot_Number,
                                       sub.Subslot_Number,
                                       std::string(Trim_View(sub.Node.attribute("Submodule_ID").value())),
                                       {}});
            areas.In += in;
            areas.Out += out;
            lenIn += in;
            lenOut += out;
            // The rule's totals are 16-bit; beyond them the rule and its
            // position lists would disagree.
            if (lenIn > 0xFFFF || lenOut > 0xFFFF)
                throw QuildorError("Cannot compile the PROFINET network: " + where.Text() +
                                   ": with this submodule the device's data would take " +
                                   std::to_string(std::max(lenIn, lenOut)) + " bytes in the converter's " +
                                   (lenIn > 0xFFFF ? "input" : "output") +
                                   " area; the image holds at most 65535 per device.");
        }
    }
    rule.PROFINET_Len_In = static_cast<uint16_t>(lenIn);
    rule.PROFINET_Len_Out = static_cast<uint16_t>(lenOut);

    const std::string name = Utf16_Low_Bytes(Trim_View(dev.Node.attribute("NameOfStation").value()));
    // The length is counted in converter bytes after conversion, not in UTF-8 bytes.
    if (name.size() > rule.PROFINET_Device_Name.size())
        dev.Note(TCompile_Diagnostic::Kind::Value_Changed, dev.Where(),
                 "the name of station has " + std::to_string(name.size()) + " characters; only the first " +
                     std::to_string(rule.PROFINET_Device_Name.size()) + " are written.");
    // Zero-filling first leaves a shorter name zero-ended within the array.
    rule.PROFINET_Device_Name.fill(0);
    std::copy_n(name.begin(), std::min(name.size(), rule.PROFINET_Device_Name.size()),
                rule.PROFINET_Device_Name.begin());

    // The ratio takes the high half and the clock the low half; for example, ratio 2 and clock 32
    // give 0x00020020. Both were checked to be at most 0xFFFF, so the sum cannot overflow.
    rule.Time_Poll =
        static_cast<uint32_t>(dev.Reduction_Ratio) * 65536u + static_cast<uint32_t>(dev.Send_Clock);
    // Only the exact text "1" sets the option.
    rule.Options = std::string_view(dev.Node.attribute("NewSessionSPI").value()) == "1" ? 1 : 0;
    const pugi::xml_attribute localIndex = dev.Node.attribute("ObjectUUID_LocalIndex");
    // The same width check as Required_In_Range, but a missing or non-numeric value defaults to 1
    // instead of throwing.
    const auto index = localIndex ? Str_To_Int(localIndex.value()) : std::nullopt;
    if (!index && localIndex && Is_Integer_Text(localIndex.value()))
        Throw_Range_Error(dev.Where(), dev.Node, "ObjectUUID_LocalIndex", Trim_View(localIndex.value()), 0,
                          0xFFFF);
    if (index && (*index < 0 || *index > 0xFFFF))
        Throw_Range_Error(dev.Where(), dev.Node, "ObjectUUID_LocalIndex", *index, 0, 0xFFFF);
    if (!index)
        dev.Note(TCompile_Diagnostic::Kind::Default_Used, dev.Where(),
                 "the attribute \"ObjectUUID_LocalIndex\" is missing or not a number; 1 is written.");
    rule.LocalIndex = static_cast<uint16_t>(index.value_or(1));
    rule.spare = 0;
}

// Lists, for one API, where each used subslot's data and status bytes sit in the two frames. `o`
// is reset on each call, but both offsets carry over from the caller, so APIs follow one another
// in each frame. For example, a subslot with only 4 input bytes at offsets 0 gives In_Data at 0
// (input offset moves to 5) and Out_IOCS at 0 (output offset moves to 1).
void Collect_IO_Objects(const TDevice_View& dev, uint32_t api, int32_t& inOffset, int32_t& outOffset,
                        TIO_Objects& o)
{
    o = {};
    // Offsets wrap like the converter's 32-bit counters would.
    auto advance = [](int32_t& off, int64_t by) {
        // Adding as unsigned wraps modulo 2^32 without signed overflow.
        off = static_cast<int32_t>(static_cast<uint32_t>(off) + static_cast<uint32_t>(by));
    };
    for (const TSlot_View& slot : dev.Slots) {
        for (const TSubslot_View& sub : slot.Subslots) {
            if (!sub.Used || sub.API != api)
                continue;
            const int32_t s = slot.Slot_Number, ss = sub.Subslot_Number;
            // Input IOCR: the submodule's inputs (or its empty data object),
            // then the consumer status of its outputs.
            if (sub.Has_Input() || sub.Has_No_Data()) {
                o.In_Data.push_back({s, ss, inOffset});
                advance(inOffset, int64_t{sub.LenIN} + 1);
            }
            if (sub.Has_Output()) {
                o.In_IOCS.push_back({s, ss, inOffset});
                advance(inOffset, 1);
            }
            // Output IOCR mirrors it.
            if (sub.Has_Input() && sub.Has_Output()) {
                o.Out_IOCS.push_back({s, ss, outOffset});
                advance(outOffset, 1);
            }
            if (sub.Has_Output()) {
                o.Out_Data.push_back({s, ss, outOffset});
                advance(outOffset, int64_t{sub.LenOUT} + 1);
            } else {
                // A subslot without outputs still gets one consumer status byte in the output
                // frame.
                o.Out_IOCS.push_back({s, ss, outOffset});
                advance(outOffset, 1);
            }
        }
    }
}

namespace {

// A big-endian count is followed by 6 bytes per entry, the layout List_Objects reads back; each
// value keeps only its low 16 bits.
void Put_Objects(std::vector<uint8_t>& data, const std::vector<TSubModDef>& list)
{
    Put_BE16(data, static_cast<uint32_t>(list.size()));
    for (const TSubModDef& d : list) {
        Put_BE16(data, static_cast<uint32_t>(d.Slot));
        Put_BE16(data, static_cast<uint32_t>(d.Subslot));
        Put_BE16(data, static_cast<uint32_t>(d.offset));
    }
}

uint16_t Description_Length(size_t size, const TDevice_View& dev, const char* what)
{
    if (size > 0xFFFF)
        throw QuildorError("Cannot compile the PROFINET network: " + dev.Where().Text() + ": its " + what +
                           " would hold more than 65535 bytes.");
    return static_cast<uint16_t>(size);
}

} // namespace

// APIs are collected once each, in first-seen order. A device with no used subslot gets no IOCR.
// Otherwise it gets exactly two, the input (type 1, frame 0x8000) and then the output (type 2,
// frame 0xFFFF).
void Build_IOCR_Descriptions(TDevice_IOCR& iocr, const TDevice_View& dev, TSize_Budget& budget)
{
    iocr.Device_IOCR.clear();
    std::vector<uint32_t> apis;
    for (const TSlot_View& slot : dev.Slots)
        for (const TSubslot_View& sub : slot.Subslots)
            if (sub.Used && std::find(apis.begin(), apis.end(), sub.API) == apis.end())
                apis.push_back(sub.API);
    if (apis.empty())
        return;

    TIOCR_API_Description in, out;
    in.IOCR = 1;
    in.FrameID = 0x8000;
    out.IOCR = 2;
    out.FrameID = 0xFFFF;
    for (TIOCR_API_Description* d : {&in, &out}) {
        d->SendClockFactor = static_cast<uint16_t>(dev.Send_Clock);
        d->ReductionRate = static_cast<uint16_t>(dev.Reduction_Ratio);
        d->WatchDogRatio = 3;
        d->DataHoldFactor = 3;
        d->IOCRTagHeader = 0xC000;
        d->Num_Api = static_cast<uint16_t>(apis.size());
    }
    // The offsets are shared across APIs, so one API's objects start where the previous API's
    // ended.
    int32_t inOffset = 0, outOffset = 0;
    TIO_Objects o;
    for (uint32_t api : apis) {
        Collect_IO_Objects(dev, api, inOffset, outOffset, o);
        Put_BE32(in.Data, api);
        Put_Objects(in.Data, o.In_Data);
        Put_Objects(in.Data, o.In_IOCS);
        Put_BE32(out.Data, api);
        Put_Objects(out.Data, o.Out_Data);
        Put_Objects(out.Data, o.Out_IOCS);
    }
    // The length check comes before the budget charge, so an oversized description throws its own
    // message.
    in.Len = Description_Length(in.Data.size(), dev, "input IOCR");
    out.Len = Description_Length(out.Data.size(), dev, "output IOCR");
    // Each description is charged 22 bytes (4 plus its 18-byte header) on top of its data.
    budget.Add(2 * (4 + 18) + in.Data.size() + out.Data.size());
    iocr.Device_IOCR.push_back(std::move(in));
    iocr.Device_IOCR.push_back(std::move(out));
}

} // namespace quildor

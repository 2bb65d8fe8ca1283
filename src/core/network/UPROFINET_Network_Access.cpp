/*
 * Reads and writes the PROFINET network file, an XML document handled with pugixml. Loading
 * decodes each device's GSDML copy from the project's GSDML folder and builds the device from it.
 * It then lays the stored settings and the slot, subslot and parameter choices over that device,
 * matching by ID and by position, and applies them only where the counts agree; a device that
 * cannot be built is reported as dropped instead. Saving writes the same elements back. One device
 * in that format serves as a snapshot text: Restore_PROFINET_Network reuses devices whose text is
 * unchanged, then restores others in place, then builds the rest afresh, sharing decoded documents
 * by file name.
 */
#include "network/UPROFINET_Network_Access.h"

#include "common/Errors.h"
#include "common/UComon.h"
#include "common/XmlFile.h"
#include "gsdml/GSDML_Source.h"
#include "gsdml/TGSDML.h"

#include <map>
#include <memory>
#include <pugixml.hpp>

namespace quildor {

namespace {

// Only element children count, so text and comment nodes never shift the positions that slots,
// subslots and parameters are matched by.
std::vector<pugi::xml_node> Elements(pugi::xml_node parent)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            out.push_back(c);
    return out;
}

// A missing attribute gives an empty string, so every absent text field loads as empty.
std::string Attr(pugi::xml_node n, const char* name)
{
    return n.attribute(name).value();
}

// The error names the device by its 0-based position among the Network element's children.
int32_t Required_Int(pugi::xml_node device, int position, const char* name)
{
    const auto v = Str_To_Int(device.attribute(name).value());
    if (!v)
        throw QuildorError("PROFINET network file: device " + std::to_string(position) +
                           " has no integer \"" + name + "\" attribute");
    return *v;
}

// A stored GSDML file name must name a file inside the project's GSDML
// folder, never one elsewhere.
bool Plain_File_Name(const std::string& name)
{
    // Rejecting both separators keeps the name from reaching outside the GSDML folder on either
    // platform.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// The submodule is matched by FID among the subslot's own choices only; a non-empty ID that
// matches none leaves the current selection as it is.
void Load_Subslot(TPROFINET_Subslot& ss, pugi::xml_node e)
{
    const std::string id = Attr(e, "Submodule_ID");
    TPROFINET_Submodule* match = nullptr;
    for (TPROFINET_Submodule* sub : ss.SubmodulesList) {
        if (sub->FID == id) {
            match = sub;
            break;
        }
    }
    if (match) {
        ss.Select_Submodule(match);
    } else if (id.empty()) {
        // Written for a subslot without submodule: keep it empty, or the
        // next opening would put back a submodule the engineer removed.
        // (Some old files describe ports without an ID; those match above.)
        ss.Select_Submodule(nullptr);
    }
    // Unreadable or missing numbers load as 0.
    ss.FStartAddIn = StrToIntDef(e.attribute("StartAddIn").value(), 0);
    ss.FQuantityIn = StrToIntDef(e.attribute("QuantityIn").value(), 0);
    ss.FStartAddOut = StrToIntDef(e.attribute("StartAddOut").value(), 0);
    ss.FQuantityOut = StrToIntDef(e.attribute("QuantityOut").value(), 0);
    // Any text other than exactly "Y" reads as false.
    ss.FStatus = Attr(e, "Status") == "Y";
    ss.FWord_Pos = Attr(e, "Word_Pos") == "Y";
    ss.FMnemonic = Attr(e, "Mnemonic");

    // Parameters are applied after Select_Submodule on purpose, because selecting replaces the
    // subslot's records and would overwrite values set before it.
    const pugi::xml_node params = e.child("Parameters");
    if (!params)
        return;
    const auto groups = Elements(params);
    // The groups are lined up by position, so a count that differs means the records cannot be
    // paired and all of them keep their fresh values.
    if (groups.size() != ss.ParametersList.size())
        return;
    for (size_t k = 0; k < groups.size(); ++k) {
        TParametersGroup& g = *ss.ParametersList[k];
        const auto items = Elements(groups[k]);
        // A group whose parameter count differs is skipped alone; the other groups still get their
        // stored values.
        if (items.size() != g.Parameters_List.size())
            continue;
        for (size_t m = 0; m < items.size(); ++m) {
            // An empty or missing Value attribute stores an empty FValue.
            g.Parameters_List[m]->FValue = Attr(items[m], "Value");
            g.Parameters_List[m]->FMnemonic = Attr(items[m], "Mnemonic");
        }
    }
}

// Slots are paired with SlotList by position, and the whole Slots element is ignored when the
// counts differ, e.g. a file of 5 slots against a device of 6.
void Load_Slots(TPROFINET_Device& dev, pugi::xml_node deviceElement)
{
    const pugi::xml_node slots = deviceElement.child("Slots");
    if (!slots)
        return;
    const auto slotElements = Elements(slots);
    if (slotElements.size() != dev.SlotList.size())
        return;
    for (size_t i = 0; i < slotElements.size(); ++i) {
        TPROFINET_Slot& slot = *dev.SlotList[i];
        const pugi::xml_node se = slotElements[i];
        const std::string moduleId = Attr(se, "Module_ID");
        // An empty Module_ID clears the slot; an ID that matches no offered module leaves the
        // earlier selection, which the check below then sees.
        if (moduleId.empty()) {
            slot.Select_Module(nullptr);
        } else {
            for (TPROFINET_Module* m : slot.ModulesList) {
                if (m->FID == moduleId) {
                    slot.Select_Module(m);
                    break;
                }
            }
        }
        if (!slot.Selected_Module)
            continue;
        const pugi::xml_node subslots = se.child("Subslots");
        if (!subslots)
            continue;
        const auto subElements = Elements(subslots);
        // Subslots are loaded only after Select_Module has copied fresh subslots, and only when
        // their count matches.
        if (subElements.size() != slot.SubSlotList.size())
            continue;
        for (size_t j = 0; j < subElements.size(); ++j)
            Load_Subslot(*slot.SubSlotList[j], subElements[j]);
    }
}

// append_attribute adds a new attribute each call, so each name is written once per element here.
void Set(pugi::xml_node n, const char* name, const std::string& value)
{
    n.append_attribute(name).set_value(value.c_str());
}

void Set(pugi::xml_node n, const char* name, int64_t value)
{
    n.append_attribute(name).set_value(std::to_string(value).c_str());
}

// With no submodule an empty ID and zeros are written, which Load_Subslot reads back as a subslot
// without submodule.
void Save_Subslot(pugi::xml_node parent, const TPROFINET_Subslot& ss)
{
    pugi::xml_node e = parent.append_child("Subslot");
    const TPROFINET_Submodule* sub = ss.Selected_SubModule;
    Set(e, "SubslotNumber", ss.FSubslotNum);
    Set(e, "Submodule_ID", sub ? sub->FID : std::string());
    Set(e, "Submodule_IdentNumber", sub ? sub->FIdentNumber : 0);
    Set(e, "Submodule_LenIN", sub ? sub->FDataLenIn : 0);
    Set(e, "Submodule_LenOUT", sub ? sub->FDataLenOut : 0);
    Set(e, "API", sub ? sub->FAPI : 0);
    Set(e, "ParameterizationDisallowed",
        std::string(sub && sub->FParameterizationDisallowed ? "true" : "false"));
    Set(e, "StartAddIn", ss.FStartAddIn);
    Set(e, "QuantityIn", ss.FQuantityIn);
    Set(e, "StartAddOut", ss.FStartAddOut);
    Set(e, "QuantityOut", ss.FQuantityOut);
    Set(e, "Status", std::string(ss.FStatus ? "Y" : "N"));
    Set(e, "Word_Pos", std::string(ss.FWord_Pos ? "Y" : "N"));
    Set(e, "Mnemonic", ss.FMnemonic);
    // No Parameters element is written for an empty list; Load_Subslot then leaves the records as
    // selection made them.
    if (ss.ParametersList.empty())
        return;
    pugi::xml_node params = e.append_child("Parameters");
    for (const auto& g : ss.ParametersList) {
        pugi::xml_node ge = params.append_child("ParamGroup");
        Set(ge, "GroupName", g->FGroupName);
        Set(ge, "Index", g->FInd);
        Set(ge, "DataConst", g->FDataConst);
        Set(ge, "DataByteOffset", g->FDataByteOffset);
        Set(ge, "Length", g->FLength);
        for (const auto& p : g->Parameters_List) {
            pugi::xml_node pe = ge.append_child("Param");
            // Only Value and Mnemonic are read back by Load_Subslot; the other attributes are
            // written but a load takes them from the GSDML document.
            Set(pe, "Value", p->FValue);
            Set(pe, "Mnemonic", p->FMnemonic);
            Set(pe, "ByteOffset", p->FByteOffset);
            Set(pe, "BitOffset", p->FBitOffset);
            Set(pe, "BitLength", p->FBitLength);
            Set(pe, "Name", p->FName);
            Set(pe, "Length", p->FLength);
            Set(pe, "DataType", p->FDataType);
            Set(pe, "DefaultValue", p->FDefaultValue);
        }
    }
}

void Save_Slots(pugi::xml_node d, const std::vector<std::unique_ptr<TPROFINET_Slot>>& slotList)
{
    // With no slots no Slots element is written, and Load_Slots then returns at once.
    if (slotList.empty())
        return;
    pugi::xml_node slots = d.append_child("Slots");
    for (const auto& slot : slotList) {
        pugi::xml_node se = slots.append_child("Slot");
        const TPROFINET_Module* m = slot->Selected_Module;
        Set(se, "Module_ID", m ? m->FID : std::string());
        Set(se, "ModuleIdentNumber", m ? m->FModuleIdentNumber : 0);
        Set(se, "SlotNumber", slot->FSlotNum);
        // A slot without module or subslots gets no Subslots element.
        if (!m || slot->SubSlotList.empty())
            continue;
        pugi::xml_node subslots = se.append_child("Subslots");
        for (const auto& ss : slot->SubSlotList)
            Save_Subslot(subslots, *ss);
    }
}

void Save_Device(pugi::xml_node network, const TPROFINET_Device& dev)
{
    pugi::xml_node d = network.append_child("Device");
    const TDeviceAccessPointItem* ap = dev.Find_Access_Point();
    Set(d, "GSDML_FileName", Device_GSDML_FileName(dev));
    Set(d, "NameOfStation", dev.FNameOfStation);
    Set(d, "DeviceName", dev.FDeviceName);
    Set(d, "DeviceNameID", dev.FDeviceNameID);
    Set(d, "DeviceCategoryRef", dev.FDeviceCategoryRef);
    Set(d, "IPAddress", dev.FIPAddress);
    Set(d, "NewSessionSPI", std::string(dev.FNewSessionSPI ? "1" : "0"));
    Set(d, "UpdateTime", dev.FUpdateTime);
    Set(d, "SendClock", dev.FSendClock);
    Set(d, "ReductionRadio", dev.FReductionRadio);
    Set(d, "AnswerTime", dev.FAnswerTime);
    // Without an access point the local index is written as 1.
    Set(d, "ObjectUUID_LocalIndex", ap ? static_cast<int64_t>(ap->FObjectUUID_LocalIndex) : 1);
    Save_Slots(d, dev.SlotList);
}

} // namespace

std::string Device_GSDML_FileName(const TPROFINET_Device& device)
{
    // Empty when the device has no GSDML document.
    return device.GSDML() ? std::string(device.GSDML()->FGSDML_FileName) : std::string();
}

namespace {

// The devices of a parsed network file, appended to `devices`.
TNetwork_Load_Result Load_Network(TPROFINET_Device_List& devices, const pugi::xml_document& xml,
                                  const std::filesystem::path& folderProject, TGSDML_Documents& decoded)
{
    TNetwork_Load_Result result;
    result.File_Found = true;
    // A missing root or Network element gives a null node, whose element list is empty, so the
    // load yields no devices.
    const pugi::xml_node network = xml.child("PROFINET_Master_Network").child("Network");

    // Devices are built aside and handed over only when the whole file has
    // loaded, so an error never leaves half a network behind.
    TPROFINET_Device_List loaded;
    const std::filesystem::path gsdmlFolder = folderProject / "GSDML";
    int position = 0;
    // position counts every element, dropped ones too, so Position is the device's place in the
    // file.
    for (pugi::xml_node e : Elements(network)) {
        const int pos = position++;
        TDropped_Device dropped;
        dropped.Position = pos;
        dropped.GSDML_FileName = Attr(e, "GSDML_FileName");
        dropped.DeviceName = Attr(e, "DeviceName");
        dropped.NameOfStation = Attr(e, "NameOfStation");
        std::error_code ec;
        // The checks run in order name, file, decoding, and the first that fails gives the reason.
        if (!Plain_File_Name(dropped.GSDML_FileName)) {
            dropped.Reason = TDropped_Device::Why::Invalid_Name;
            result.Dropped.push_back(std::move(dropped));
            continue;
        }
        // The error_code form never throws; an error reads as false and counts as a missing copy.
        if (!std::filesystem::is_regular_file(gsdmlFolder / dropped.GSDML_FileName, ec)) {
            dropped.Reason = TDropped_Device::Why::Missing_Copy;
            result.Dropped.push_back(std::move(dropped));
            continue;
        }
        // Devices of one file share one decoding of it (see the ownership
        // rules of TPROFINET_Device); a copy that failed fails once.
        auto known = decoded.find(dropped.GSDML_FileName);
        if (known == decoded.end()) {
            auto doc = std::make_shared<TGSDML>();
            // A failed decoding is stored as null, so later devices of the same file skip decoding
            // and are dropped at once.
            if (!doc->Decode_GSDML(Path_Text(gsdmlFolder) + "/", dropped.GSDML_FileName))
                doc.reset();
            known = decoded.emplace(dropped.GSDML_FileName, std::move(doc)).first;
        }
        std::shared_ptr<TGSDML> doc = known->second;
        if (!doc) {
            dropped.Reason = TDropped_Device::Why::Not_Decoded;
            result.Dropped.push_back(std::move(dropped));
            continue;
        }

        auto dev = std::make_unique<TPROFINET_Device>();
        dev->FDeviceName = dropped.DeviceName;
        dev->FDeviceNameID = Attr(e, "DeviceNameID");
        dev->FDeviceCategoryRef = Attr(e, "DeviceCategoryRef");
        // The document is set before ReadInfoFromGSDML, and Load_Slots comes after it, because the
        // slots it fills come from the document.
        dev->Set_GSDML(std::move(doc));
        dev->ReadInfoFromGSDML();

        dev->FNameOfStation = dropped.NameOfStation;
        dev->FIPAddress = Attr(e, "IPAddress");
        dev->FNewSessionSPI = Attr(e, "NewSessionSPI") == "1";
        // A missing number throws before anything reaches devices; decoded keeps the documents
        // added so far.
        dev->FUpdateTime = Required_Int(e, pos, "UpdateTime");
        dev->FSendClock = Required_Int(e, pos, "SendClock");
        dev->FReductionRadio = Required_Int(e, pos, "ReductionRadio");
        dev->FAnswerTime = Required_Int(e, pos, "AnswerTime");
        Load_Slots(*dev, e);
        loaded.push_back(std::move(dev));
    }
    // Devices where the file is never read (a second Network element, a
    // second root): a save would drop them without a word, so they are
    // listed with the others left out.
    for (pugi::xml_node list : Unread_Network_Lists(xml)) {
        for (pugi::xml_node e : Elements(list)) {
            TDropped_Device dropped;
            // Numbering goes on after the read list, so these positions follow every read device.
            dropped.Position = position++;
            dropped.GSDML_FileName = Attr(e, "GSDML_FileName");
            dropped.DeviceName = Attr(e, "DeviceName");
            dropped.NameOfStation = Attr(e, "NameOfStation");
            dropped.Reason = TDropped_Device::Why::Unread_List;
            result.Dropped.push_back(std::move(dropped));
        }
    }
    // Devices reach the caller's list only here, appended after any it already holds.
    for (auto& d : loaded)
        devices.push_back(std::move(d));
    return result;
}

} // namespace

// For two devices of one file name, emplace keeps the first device's document.
TGSDML_Documents Documents_Of(const TPROFINET_Device_List& devices)
{
    TGSDML_Documents documents;
    for (const auto& dev : devices)
        if (dev->GSDML_Shared())
            documents.emplace(Device_GSDML_FileName(*dev), dev->GSDML_Shared());
    return documents;
}

TNetwork_Load_Result Load_PROFINET_Network_Project(TPROFINET_Device_List& devices,
                                                   const std::filesystem::path& folderProject,
                                                   const std::filesystem::path& networkFile)
{
    pugi::xml_document xml;
    // A file that cannot be loaded gives a default result and adds no device.
    if (!Load_Xml_File(xml, networkFile))
        return {};
    // Each project load starts with its own empty document cache.
    TGSDML_Documents decoded;
    return Load_Network(devices, xml, folderProject, decoded);
}

TNetwork_Load_Result Load_PROFINET_Network_Text(TPROFINET_Device_List& devices, std::string_view text,
                                                const std::filesystem::path& folderProject,
                                                TGSDML_Documents& documents)
{
    pugi::xml_document xml;
    // The caller's cache is used and extended, so repeated builds share one decoding per file
    // name.
    Load_Xml_Buffer(xml, text, "PROFINET_Master_Network.xml");
    return Load_Network(devices, xml, folderProject, documents);
}

std::unique_ptr<TPROFINET_Device>
Add_PROFINET_Device(const std::filesystem::path& folderProject, const TGSDML& catalogDocument,
                    const std::string& Selected_Device_ID, const std::string& Selected_Device,
                    const std::string& Selected_CategoryRef, std::string* whyNotDecoded)
{
    // The source is first copied into the project's GSDML folder and the device is decoded from
    // that copy, so the device refers to the project's file.
    const std::filesystem::path gsdmlFolder = folderProject / "GSDML";
    const std::string name = catalogDocument.FGSDML_FileName;
    const std::filesystem::path source = std::filesystem::path(catalogDocument.FGSDML_Path) / name;
    std::error_code ec;
    std::filesystem::create_directories(gsdmlFolder, ec);
    if (ec)
        throw QuildorError("Cannot create the folder " + Path_Text(gsdmlFolder) + ": " + ec.message());
    std::string content, why;
    // Folder and read failures throw, while a copy that fails to decode returns null with the
    // reason in whyNotDecoded and the copy stays written.
    if (Read_GSDML_Source(source, content, why) != Source_Status::Ok)
        throw QuildorError("Cannot read " + Path_Text(source) + ": " + why);
    Write_File_Atomic(gsdmlFolder / name, content);

    auto doc = std::make_unique<TGSDML>();
    if (!doc->Decode_GSDML(Path_Text(gsdmlFolder) + "/", name)) {
        if (whyNotDecoded)
            *whyNotDecoded = doc->Last_Error();
        return nullptr;
    }
    auto dev = std::make_unique<TPROFINET_Device>();
    dev->FDeviceNameID = Selected_Device_ID;
    dev->FDeviceName = Selected_Device;
    dev->FDeviceCategoryRef = Selected_CategoryRef;
    dev->Set_GSDML(std::move(doc));
    dev->ReadInfoFromGSDML();
    return dev;
}

std::string PROFINET_Device_Text(const TPROFINET_Device& device, const std::string& swVersion)
{
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("PROFINET_Master_Network");
    // The comment is added at document level after the root; Device_Texts_Of puts its comments in
    // the same place, so their texts have the same shape.
    xml.append_child(pugi::node_comment).set_value(("SW_VERSION = " + swVersion).c_str());
    Save_Device(root.append_child("Network"), device);
    return Xml_To_String(xml);
}

std::vector<std::string> Device_Texts_Of(std::string_view networkText)
{
    pugi::xml_document xml;
    // With its comments: the version line is part of each device's text.
    Load_Xml_Buffer(xml, networkText, "PROFINET_Master_Network.xml", pugi::parse_default | pugi::parse_comments);
    std::vector<std::string> texts;
    for (pugi::xml_node e : Elements(xml.child("PROFINET_Master_Network").child("Network"))) {
        pugi::xml_document one;
        pugi::xml_node root = one.append_child("PROFINET_Master_Network");
        // Every top-level comment is copied into each device's text, after the root as in
        // PROFINET_Device_Text.
        for (pugi::xml_node n : xml.children())
            if (n.type() == pugi::node_comment)
                one.append_copy(n);
        root.append_child("Network").append_copy(e);
        texts.push_back(Xml_To_String(one));
    }
    return texts;
}

namespace {

// The identity a restore in place needs: the GSDML copy and access point.
bool Same_Kind(const TPROFINET_Device& device, pugi::xml_node e)
{
    // All four attributes must equal the device's own; a device without a document never matches.
    return device.GSDML() && Attr(e, "GSDML_FileName") == Device_GSDML_FileName(device) &&
           Attr(e, "DeviceNameID") == device.FDeviceNameID && Attr(e, "DeviceName") == device.FDeviceName &&
           Attr(e, "DeviceCategoryRef") == device.FDeviceCategoryRef;
}

pugi::xml_node Only_Device(const pugi::xml_document& xml)
{
    const auto elements = Elements(xml.child("PROFINET_Master_Network").child("Network"));
    // Zero or several devices give a null node, which Restore_From treats as another kind.
    return elements.size() == 1 ? elements[0] : pugi::xml_node();
}

} // namespace

namespace {

// Restore_PROFINET_Device on the text's parsed device element `e`.
TDevice_Restore Restore_From(TPROFINET_Device& device, pugi::xml_node e, std::string_view deviceText,
                             const std::string& swVersion)
{
    // Another copy or access point has other slots and modules: only a
    // build from the document gives those.
    if (!e || !Same_Kind(device, e))
        return TDevice_Restore::Other_Kind;
    const auto number = [&](const char* name) { return Str_To_Int(e.attribute(name).value()); };
    const auto update = number("UpdateTime"), clock = number("SendClock"), ratio = number("ReductionRadio"),
               answer = number("AnswerTime");
    // Other_Kind is returned before any field changes, so the device is left untouched.
    if (!update || !clock || !ratio || !answer)
        return TDevice_Restore::Other_Kind;
    // From here on the device is changed, so a Spoilt result leaves it differing from both its
    // earlier state and the text.
    device.FNameOfStation = Attr(e, "NameOfStation");
    device.FIPAddress = Attr(e, "IPAddress");
    device.FNewSessionSPI = Attr(e, "NewSessionSPI") == "1";
    device.FUpdateTime = *update;
    device.FSendClock = *clock;
    device.FReductionRadio = *ratio;
    device.FAnswerTime = *answer;
    // Every slot's module is selected again (which copies its subslots
    // afresh), so nothing of the device's earlier edits survives in them.
    Load_Slots(device, e);
    // What a fresh build would not give back (a module or submodule the
    // device no longer offers, lists of another length) shows here.
    return PROFINET_Device_Text(device, swVersion) == deviceText ? TDevice_Restore::Restored
                                                                  : TDevice_Restore::Spoilt;
}

} // namespace

TDevice_Restore Restore_PROFINET_Device(TPROFINET_Device& device, std::string_view deviceText,
                                        const std::string& swVersion)
{
    pugi::xml_document xml;
    try {
        Load_Xml_Buffer(xml, deviceText, "PROFINET_Master_Network.xml");
    } catch (const std::exception&) {
        // A text that does not parse counts as another kind and leaves the device untouched.
        return TDevice_Restore::Other_Kind;
    }
    return Restore_From(device, Only_Device(xml), deviceText, swVersion);
}

void Restore_PROFINET_Network(TPROFINET_Device_List& devices, TPROFINET_Device_List& spare,
                              std::string_view networkText, const std::filesystem::path& folderProject,
                              const std::string& swVersion, size_t maxSpare)
{
    const std::vector<std::string> targets = Device_Texts_Of(networkText); // may throw: nothing moved yet
    // Documents of the network's devices come first, and emplace keeps them when a spare has the
    // same file name.
    TGSDML_Documents documents = Documents_Of(devices);
    for (const auto& [name, doc] : Documents_Of(spare))
        documents.emplace(name, doc);

    // Every device at hand with its own text; the network's first, so an
    // unchanged network keeps its very objects.
    TPROFINET_Device_List pool;
    pool.reserve(devices.size() + spare.size());
    // The pool holds the network's devices first, then the spares, so the first match below
    // prefers a network device.
    for (auto* list : {&devices, &spare})
        for (auto& dev : *list)
            pool.push_back(std::move(dev));
    devices.clear();
    spare.clear();
    // One empty place per target; each stays null until some device fills it.
    TPROFINET_Device_List result(targets.size());
    try {
        std::vector<std::string> poolTexts;
        poolTexts.reserve(pool.size());
        for (const auto& dev : pool)
            poolTexts.push_back(PROFINET_Device_Text(*dev, swVersion));

        // Unchanged devices first, so none of them is spent on a restore.
        for (size_t t = 0; t < targets.size(); ++t) {
            for (size_t p = 0; p < pool.size(); ++p) {
                // A device already taken is null and skipped, so two equal targets take two
                // different devices.
                if (pool[p] && poolTexts[p] == targets[t]) {
                    result[t] = std::move(pool[p]);
                    break;
                }
            }
        }
        for (size_t t = 0; t < targets.size(); ++t) {
            if (result[t])
                continue;
            pugi::xml_document xml;
            // A parse error here lands in the catch below.
            Load_Xml_Buffer(xml, targets[t], "PROFINET_Master_Network.xml");
            const pugi::xml_node e = Only_Device(xml);
            for (size_t p = 0; p < pool.size() && !result[t]; ++p) {
                if (!pool[p])
                    continue;
                // Other_Kind leaves the device for the next try; Spoilt discards it, because it
                // was changed partway and matches neither state.
                switch (Restore_From(*pool[p], e, targets[t], swVersion)) {
                case TDevice_Restore::Restored:
                    result[t] = std::move(pool[p]);
                    break;
                case TDevice_Restore::Spoilt:
                    pool[p].reset();
                    break;
                case TDevice_Restore::Other_Kind:
                    break;
                }
            }
            // A fresh build shares documents; if the load drops the device, the place stays null
            // and that target is left out.
            if (!result[t]) {
                TPROFINET_Device_List built;
                Load_PROFINET_Network_Text(built, targets[t], folderProject, documents);
                if (built.size() == 1)
                    result[t] = std::move(built[0]);
            }
        }
    } catch (...) {
        // A device that could not be built (its copy no longer decodes, say):
        // the network keeps every device at hand, the caller tells why.
        for (auto* list : {&result, &pool})
            for (auto& dev : *list)
                if (dev)
                    devices.push_back(std::move(dev));
        // The error is rethrown after every device has gone back into devices, result first; spare
        // stays empty in that case.
        throw;
    }
    // A device whose copy is gone is left out, as a load leaves it out.
    for (auto& dev : result)
        if (dev)
            devices.push_back(std::move(dev));
    // Devices no target used become spares, network leftovers before earlier spares.
    for (auto& dev : pool)
        if (dev)
            spare.push_back(std::move(dev));
    if (spare.size() > maxSpare)
        spare.erase(spare.begin(), spare.begin() + static_cast<std::ptrdiff_t>(spare.size() - maxSpare));
}

std::string Slots_Text(const std::vector<std::unique_ptr<TPROFINET_Slot>>& slots)
{
    pugi::xml_document xml;
    // Only the slots are written, under a bare Device element with no version comment, so the text
    // compares slot choices alone.
    Save_Slots(xml.append_child("Device"), slots);
    return Xml_To_String(xml);
}

std::string PROFINET_Network_Text(const TPROFINET_Device_List& devices, const std::string& swVersion)
{
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("PROFINET_Master_Network");
    xml.append_child(pugi::node_comment).set_value(("SW_VERSION = " + swVersion).c_str());
    pugi::xml_node network = root.append_child("Network");
    for (const auto& dev : devices)
        Save_Device(network, *dev);
    return Xml_To_String(xml);
}

void Save_PROFINET_Netword_Project(const TPROFINET_Device_List& devices,
                                   const std::filesystem::path& networkFile, const std::string& swVersion)
{
    // The whole text is built in memory before the write starts.
    Write_File_Atomic(networkFile, PROFINET_Network_Text(devices, swVersion));
}

} // namespace quildor

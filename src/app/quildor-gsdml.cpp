// quildor-gsdml: tells whether GSDML files decode, and why not; dumps the
// decoded model as JSON so it can be compared with other readings.
//
//   quildor-gsdml check FILE...   one line per file; exit 0 only when all decode;
//                                 a list that stopped at a failing item gives a
//                                 warning line under the file's OK line
//   quildor-gsdml dump FILE       the model as JSON (UTF-8) on standard output
//
// Exit status: 0 all decoded, 1 a file did not, 2 usage, 3 standard output
// could not be written. Text taken from a file or the command line is shown
// with its control characters and invalid UTF-8 bytes escaped.

#include "Tool_Output.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

using namespace quildor;
using quildor::tool::Json;
using quildor::tool::Shown;

namespace {

// ---- the model -----------------------------------------------------------------

struct Dumper {
    // Both members are references, so a Dumper must not outlive the document or the writer; main
    // uses it only as a temporary.
    const TGSDML& Doc;
    Json& J;

    // The returned view points into the document's own text list.
    std::string_view Resolve(std::string_view id) const { return Doc.GetString_ExternalTextList(id); }

    // Writes the id next to its resolved text, so a comparison can see both the reference and what
    // it became.
    void Text_Id(std::string_view key, std::string_view id)
    {
        J.Begin_Object(key);
        J.Text("id", id);
        J.Text("text", Resolve(id));
        J.End_Object();
    }

    // A missing moduleInfo is written as null, so the key is present in every submodule, module
    // and access point.
    void Module_Info(const TModuleInfo* mi)
    {
        if (mi == nullptr) {
            J.Null("moduleInfo");
            return;
        }
        J.Begin_Object("moduleInfo");
        Text_Id("name", mi->FName);
        Text_Id("infoText", mi->FInfoText);
        J.Text("categoryRef", mi->FCategoryRef);
        // A category is looked up only when a reference is given; an empty reference gives an
        // empty text without a lookup.
        J.Text("category", mi->FCategoryRef.empty() ? std::string_view{} : Resolve(mi->FCategoryRef));
        J.Text("subCategory1Ref", mi->FSubCategory1Ref);
        J.Text("vendorName", mi->FVendorName);
        J.Text("orderNumber", mi->FOrderNumber);
        J.Text("hardwareRelease", mi->FHardwareRelease);
        J.Text("softwareRelease", mi->FSoftwareRelease);
        J.End_Object();
    }

    // A missing list gives an empty array, unlike moduleInfo, which gives null. In the dump, an
    // absent list and an empty list therefore look the same; the two Useable_ writers below do the
    // same.
    void Subslots(const TSubslotList* list)
    {
        J.Begin_Array("subslots");
        if (list)
            for (const auto& s : list->SubslotItemList) {
                J.Begin_Object();
                J.Number("number", s->FSubslotNumber);
                Text_Id("name", s->FTextId);
                J.End_Object();
            }
        J.End_Array();
    }

    void Useable_Modules(const TUseableModules* list)
    {
        J.Begin_Array("useableModules");
        if (list)
            for (const auto& r : list->ModuleItemRefList) {
                J.Begin_Object();
                J.Text("target", r->FModuleItemTarget);
                J.Text("allowedInSlots", r->FAllowedInSlots);
                J.Text("usedInSlots", r->FUsedInSlots);
                J.Text("fixedInSlots", r->FFixedInSlots);
                J.End_Object();
            }
        J.End_Array();
    }

    void Useable_Submodules(const TUseableSubmodules* list)
    {
        J.Begin_Array("useableSubmodules");
        if (list)
            for (const auto& r : list->SubmoduleItemRefList) {
                J.Begin_Object();
                J.Text("target", r->FSubmoduleItemTarget);
                J.Text("allowedInSubslots", r->FAllowedInSubslots);
                J.Text("usedInSubslots", r->FUsedInSubslots);
                J.Text("fixedInSubslots", r->FFixedInSubslots);
                J.End_Object();
            }
        J.End_Array();
    }

    // After the array, profisafeRecord is written as a sibling key in the enclosing object, so
    // every caller must have an object open. The flag is false both when the list is absent and
    // when the list has no F_ParameterRecordDataItem.
    void Records(const TRecordDataList* list)
    {
        J.Begin_Array("parameterRecords");
        if (list)
            for (const auto& r : list->ParameterRecordDataItemList) {
                J.Begin_Object();
                J.Number("index", r->FIndex_);
                J.Number("length", r->FLen);
                J.Number("transferSequence", r->FTransferSequence);
                Text_Id("name", r->FName);
                J.Text("constData", r->GetConstData());
                J.Begin_Array("refs");
                for (const auto& p : r->RecordDataReferenceList) {
                    J.Begin_Object();
                    Text_Id("name", p->FTextId);
                    J.Text("dataType", p->FDataType);
                    J.Number("byteOffset", p->FByteOffset);
                    J.Number("bitOffset", p->FBitOffset);
                    J.Number("bitLength", p->FBitLength);
                    J.Number("length", p->FLength);
                    J.Text("defaultValue", p->FDefaultValue);
                    J.Text("allowedValues", p->FAllowedValues);
                    J.Text("valueItemTarget", p->FValueItemTarget);
                    J.Flag("changeable", p->FChangeable);
                    J.Flag("visible", p->FVisible);
                    J.End_Object();
                }
                J.End_Array();
                J.End_Object();
            }
        J.End_Array();
        J.Flag("profisafeRecord", list && list->F_ParameterRecordDataItem);
    }

    // Writes its keys into an object the caller has opened. IOData is dereferenced without a
    // check, so it must be set for every submodule dumped here.
    void Submodule_Base(const TSubmoduleItemBase& s)
    {
        J.Text("id", s.FID);
        J.Number("submoduleIdentNumber", s.FSubmoduleIdentNumber);
        J.Number("api", s.FAPI);
        Module_Info(s.ModuleInfo.get());
        J.Number("input", s.IOData->Get_Input());
        J.Number("output", s.IOData->Get_Output());
        Records(s.RecordDataList.get());
    }

    // Only the number of MAU type items is dumped, not the items. MAUTypeList must be set.
    void Port(const TPortSubmoduleItem& p)
    {
        J.Text("id", p.FID);
        J.Number("submoduleIdentNumber", p.FSubmoduleIdentNumber);
        J.Number("subslotNumber", p.FSubslotNumber);
        Text_Id("name", p.FTextId);
        J.Flag("parameterizationDisallowed", p.FParameterizationDisallowed);
        J.Number("maxPortTxDelay", p.FMaxPortTxDelay);
        J.Number("maxPortRxDelay", p.FMaxPortRxDelay);
        J.Number("mauTypeItems", static_cast<long long>(p.MAUTypeList->MAUTypeItemList.Count()));
        Records(p.RecordDataList.get());
    }

    // Each virtual submodule gets the common submodule keys plus fixedInSubslots.
    void Virtual_Submodules(const TVirtualSubmoduleList* list)
    {
        J.Begin_Array("virtualSubmodules");
        if (list)
            for (const auto& v : list->VirtualSubmoduleItelList) {
                J.Begin_Object();
                Submodule_Base(*v);
                J.Text("fixedInSubslots", v->FFixedInSubslots);
                J.End_Object();
            }
        J.End_Array();
    }

    // Shared by both timing kinds, which store the same four values. The send clock and the ratios
    // stay text as decoded; only the preferred send clock is a number.
    void Timing(std::string_view key, std::string_view send, std::string_view ratio, std::string_view pow2,
                long long preferred)
    {
        J.Begin_Object(key);
        J.Text("sendClock", send);
        J.Text("reductionRatio", ratio);
        J.Text("reductionRatioPow2", pow2);
        J.Number("preferredSendClock", preferred);
        J.End_Object();
    }

    // A missing list gives null. A present list must hold an InterfaceSubmoduleItem, which is
    // dereferenced without a check; the ports follow the interface object as an array.
    void System_Defined(const TSystemDefinedSubmoduleList* list)
    {
        if (list == nullptr) {
            J.Null("systemDefinedSubmodules");
            return;
        }
        J.Begin_Object("systemDefinedSubmodules");
        const TInterfaceSubmoduleItem& i = *list->InterfaceSubmoduleItem;
        J.Begin_Object("interface");
        J.Text("id", i.FID);
        J.Number("submoduleIdentNumber", i.FSubmoduleIdentNumber);
        J.Number("subslotNumber", i.FSubslotNumber);
        Text_Id("name", i.FTextId);
        J.Text("supportedRT_Classes", i.FSupportedRT_Classes);
        J.Flag("parameterizationDisallowed", i.FParameterizationDisallowed);
        Records(i.RecordDataList.get());
        if (const TApplicationRelationsIntSubItem* ar = i.ApplicationRelationsIntSubItem.get()) {
            J.Begin_Object("applicationRelations");
            J.Text("startupMode", ar->FStartupMode);
            J.Number("numberOfAR", ar->FNumberOfAR);
            if (const TTimingProperties* t = ar->TimingProperties.get())
                Timing("timingProperties", t->FSendClock, t->FReductionRatio, t->FReductionRatioPow2,
                       t->FPreferredSendClock);
            else
                J.Null("timingProperties");
            // Unlike timingProperties, which becomes null, the RT class 3 key is left out when
            // absent, so its absence alone means it was not given.
            if (const TRT_Class3TimingProperties* t = ar->RT_Class3TimingProperties.get())
                Timing("rt_Class3TimingProperties", t->FSendClock, t->FReductionRatio, t->FReductionRatioPow2,
                       t->FPreferredSendClock);
            J.End_Object();
        } else {
            J.Null("applicationRelations");
        }
        J.End_Object();
        J.Begin_Array("ports");
        for (const auto& p : list->PortSubmoduleItemList) {
            J.Begin_Object();
            Port(*p);
            J.End_Object();
        }
        J.End_Array();
        J.End_Object();
    }

    // Writes into the caller's object. IOConfigData is dereferenced without a check and must be
    // set.
    void Access_Point(const TDeviceAccessPointItem& ap)
    {
        J.Text("id", ap.FID);
        J.Number("moduleIdentNumber", ap.FModuleIdentNumber);
        J.Text("pnioVersion", ap.FPNIO_Version);
        J.Text("physicalSlots", ap.FPhysicalSlots);
        J.Text("physicalSubslots", ap.FPhysicalSubslots);
        J.Text("fixedInSlots", ap.FFixedInSlots);
        J.Number("objectUUID_LocalIndex", ap.FObjectUUID_LocalIndex);
        J.Text("dnsCompatibleName", ap.FDNS_CompatibleName);
        Module_Info(ap.ModuleInfo.get());
        J.Begin_Object("ioConfigData");
        J.Number("maxInputLength", ap.IOConfigData->FMaxInputLength);
        J.Number("maxOutputLength", ap.IOConfigData->FMaxOutputLength);
        J.Number("maxDataLength", ap.IOConfigData->FMaxDataLength);
        J.End_Object();
        Subslots(ap.SubslotList.get());
        Useable_Modules(ap.UseableModules.get());
        Useable_Submodules(ap.UseableSubmodules.get());
        Virtual_Submodules(ap.VirtualSubmoduleList.get());
        System_Defined(ap.SystemDefinedSubmoduleList.get());
        // This key is left out entirely when there are no application relations or no timing in
        // them.
        if (ap.ApplicationRelations && ap.ApplicationRelations->TimingProperties) {
            const TTimingPropertiesAppRel& t = *ap.ApplicationRelations->TimingProperties;
            J.Begin_Object("applicationRelationsTiming");
            J.Text("sendClock", t.FSendClock);
            J.Text("reductionRatio", t.FReductionRatio);
            J.End_Object();
        }
    }

    // Module carries the same parts as an access point, minus the I/O config data, useable modules
    // and access-point-only fields.
    void Module(const TModuleItem& m)
    {
        J.Text("id", m.FID);
        J.Number("moduleIdentNumber", m.FModuleIdentNumber);
        J.Text("physicalSubslots", m.FPhysicalSubslots);
        Module_Info(m.ModuleInfo.get());
        Subslots(m.SubslotList.get());
        Useable_Submodules(m.UseableSubmodules.get());
        Virtual_Submodules(m.VirtualSubmoduleList.get());
        System_Defined(m.SystemDefinedSubmoduleList.get());
    }

    // Builds one top-level object in a key order set by this code, so equal models dump alike.
    // ProfileHeader, ProfileBody, ApplicationProcess, ISO15745Reference, DeviceIdentity,
    // DeviceFunction and DeviceAccessPointList are dereferenced unchecked, while a missing module,
    // submodule or value list gives an empty array.
    void All()
    {
        const TProfileHeader& h = *Doc.ProfileHeader;
        const TProfileBody& b = *Doc.ProfileBody;
        const TApplicationProcess& ap = *b.ApplicationProcess;
        J.Begin_Object();
        J.Text("file", Doc.FGSDML_FileName);
        J.Begin_Object("header");
        J.Text("profileIdentification", h.FProfileIdentification);
        J.Text("profileRevision", h.FProfileRevision);
        J.Text("profileName", h.FProfileName);
        J.Text("profileSource", h.FProfileSource);
        J.Text("profileClassID", h.FProfileClassID);
        J.Text("profileDate", h.FProfileDate);
        J.Text("iso15745Part", h.ISO15745Reference->FISO15745Part);
        J.Text("iso15745Edition", h.ISO15745Reference->FISO15745Edition);
        J.Text("iso15745Technology", h.ISO15745Reference->FISO15745Technology);
        J.Begin_Array("iasInterfaceType");
        for (std::string_view t : h.IASInterfaceType)
            J.Text({}, t);
        J.End_Array();
        J.End_Object();
        J.Begin_Object("identity");
        J.Number("vendorID", b.DeviceIdentity->FVendorID);
        J.Number("deviceID", b.DeviceIdentity->FDeviceID);
        J.Text("vendorName", b.DeviceIdentity->FVendorName);
        Text_Id("infoText", b.DeviceIdentity->FInfoText);
        J.End_Object();
        J.Begin_Object("family");
        J.Text("mainFamily", b.DeviceFunction->Family->FMainFamily);
        J.Text("productFamily", b.DeviceFunction->Family->FProductFamily);
        J.End_Object();

        J.Begin_Array("accessPoints");
        for (const auto& d : ap.DeviceAccessPointList->DevAccPointItemList) {
            J.Begin_Object();
            Access_Point(*d);
            J.End_Object();
        }
        J.End_Array();
        J.Begin_Array("modules");
        if (ap.ModuleList)
            for (const auto& m : ap.ModuleList->ModuleItemList) {
                J.Begin_Object();
                Module(*m);
                J.End_Object();
            }
        J.End_Array();
        J.Begin_Array("submodules");
        if (ap.SubmoduleList)
            for (const auto& e : ap.SubmoduleList->SubmoduleList) {
                J.Begin_Object();
                // Each entry holds either a port or a plain submodule, as Is_Port says; kind
                // records which one, because the two have different keys.
                J.Text("kind", e->Is_Port() ? "PortSubmoduleItem" : "SubmoduleItem");
                if (e->Is_Port())
                    Port(*e->PortSubmoduleItem);
                else
                    Submodule_Base(*e->SubmoduleItem);
                J.End_Object();
            }
        J.End_Array();
        J.Begin_Array("valueItems");
        if (ap.ValueList)
            for (const auto& v : ap.ValueList->ValueItemList) {
                J.Begin_Object();
                J.Text("id", v->FID);
                Text_Id("help", v->FHelp);
                J.Begin_Array("assignments");
                for (const auto& a : v->AssignmentsList) {
                    J.Begin_Object();
                    J.Text("content", a->FContent);
                    // content keeps the original text, and value is its integer reading with 0 as
                    // the default, so "abc" gives value 0 and content "abc".
                    J.Number("value", StrToIntDef(a->FContent, 0));
                    Text_Id("name", a->FTextId);
                    J.End_Object();
                }
                J.End_Array();
                J.End_Object();
            }
        J.End_Array();
        J.Begin_Array("listStops");
        // The places where decoding a list stopped at a failing item; check prints these same
        // stops as warning lines.
        for (const TGSDML_List_Stop& stop : Doc.List_Stops()) {
            J.Begin_Object();
            J.Text("list", stop.List);
            J.Text("item", stop.Item);
            J.Number("itemNumber", static_cast<long long>(stop.Item_Number));
            J.Text("rule", stop.Rule);
            J.End_Object();
        }
        J.End_Array();
        J.End_Object();
        J.Finish();
    }
};

// Splits a path as given on the command line into folder (with its
// separator) and name, the two arguments of Decode_GSDML.
void Split(const std::string& arg, std::string& folder, std::string& name)
{
    // "dir/a.xml" gives folder "dir/" and name "a.xml"; "a.xml" gives an empty folder. A path that
    // ends in "/" has an empty filename, so the whole text becomes the folder and the name is
    // empty.
    std::filesystem::path p(arg);
    name = p.filename().string();
    folder = arg.substr(0, arg.size() - name.size());
}

// Decodes one file; on failure `why` says why. Returns true on success.
bool Decode(TGSDML& doc, const std::string& arg, std::string& why)
{
    // Failure is a false from Decode_GSDML or any exception, each turned into a reason text; a
    // parse error also reports its byte offset. The document may hold partial data afterwards,
    // which is why check uses a new TGSDML for each file.
    std::string folder, name;
    Split(arg, folder, name);
    try {
        if (doc.Decode_GSDML(folder, name))
            return true;
        why = doc.Last_Error(); // also why a path is no file to read
    } catch (const XmlParseError& e) {
        why = "not well-formed XML at byte " + std::to_string(e.offset()) + ": " + e.parserMessage();
    } catch (const std::bad_alloc&) {
        why = "not enough memory to decode the file";
    } catch (const std::exception& e) {
        why = e.what();
    }
    return false;
}

// True when everything written to standard output reached it; otherwise
// says so on standard error.
bool Output_Written()
{
    // Only std::cout is checked, because every write to standard output in this program goes
    // through it, including the Json writer.
    std::cout.flush();
    if (std::cout)
        return true;
    std::cerr << "quildor-gsdml: standard output could not be written\n";
    return false;
}

int Usage()
{
    std::cerr << "usage: quildor-gsdml check FILE...\n"
                 "       quildor-gsdml dump FILE\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Fewer than three arguments means a command or a file is missing.
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    if (command == "check") {
        int failed = 0;
        // A file that fails does not stop the rest; each failure adds one to failed. OK, FAILED
        // and warning lines all go to standard output.
        for (int i = 2; i < argc; ++i) {
            TGSDML doc;
            std::string why;
            if (Decode(doc, argv[i], why)) {
                std::cout << "OK      " << Shown(argv[i]) << '\n';
                for (const TGSDML_List_Stop& stop : doc.List_Stops())
                    std::cout << "        warning: " << Shown(List_Stop_Text(stop)) << '\n';
            } else {
                ++failed;
                std::cout << "FAILED  " << Shown(argv[i]) << ": " << Shown(why) << '\n';
            }
        }
        // A write failure (3) takes precedence over files that did not decode (1).
        if (!Output_Written())
            return 3;
        return failed == 0 ? 0 : 1;
    }
    // dump takes exactly one file; dump with more arguments falls through to Usage.
    if (command == "dump" && argc == 3) {
        TGSDML doc;
        std::string why;
        // On failure the reason goes to standard error and standard output stays empty.
        if (!Decode(doc, argv[2], why)) {
            std::cerr << Shown(argv[2]) << ": " << Shown(why) << '\n';
            return 1;
        }
        Json json(std::cout);
        // The temporary Dumper lasts to the end of this statement, while doc and json stay alive
        // past it.
        Dumper{doc, json}.All();
        return Output_Written() ? 0 : 3;
    }
    return Usage();
}

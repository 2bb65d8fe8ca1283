// The rule for parameter values at compile time. The network file holds a
// parameter's value, type and place but not what the device allows; the
// GSDML copy does, so each value is checked against the definition the
// copy gives at the same record index, byte and bit offset. The bytes the
// compile writes are not changed: a finding tells the engineer.

#include "common/UComon.h"
#include "gsdml/TGSDML.h"
#include "image/Network_Build.h"

namespace quildor {

namespace {

const TRecordDataReference* Find_Reference(const TRecordDataList& records, int64_t index, pugi::xml_node param)
{
    const auto byteOffset = Str_To_Int64(Trim_View(param.attribute("ByteOffset").value()));
    const auto bitOffset = Str_To_Int64(Trim_View(param.attribute("BitOffset").value()));
    const std::string_view type = Trim_View(param.attribute("DataType").value());
    if (!byteOffset || !bitOffset)
        return nullptr;
    for (const auto& rec : records.ParameterRecordDataItemList) {
        if (rec->FIndex_ != index)
            continue;
        for (const auto& ref : rec->RecordDataReferenceList)
            if (ref->FByteOffset == *byteOffset && ref->FBitOffset == *bitOffset && ref->FDataType == type)
                return ref.get();
    }
    return nullptr;
}

TParam_Definition Definition_Of(const TGSDML& gsdml, const TRecordDataReference& ref, pugi::xml_node param)
{
    TParam_Definition d;
    d.Name = param.attribute("Name").value();
    d.Data_Type = std::string(ref.FDataType);
    d.Bit_Length = ref.FBitLength;
    d.Length = ref.FLength;
    d.Allowed_Values = std::string(ref.FAllowedValues);
    const TValueList* values = gsdml.ProfileBody->ApplicationProcess->ValueList.get();
    if (!ref.FValueItemTarget.empty() && values) {
        for (const auto& vi : values->ValueItemList) {
            if (vi->FID != ref.FValueItemTarget)
                continue;
            for (const auto& a : vi->AssignmentsList)
                d.Named_Values.push_back(StrToIntDef(a->FContent, 0));
            break;
        }
    }
    return d;
}

} // namespace

void Check_Parameter_Values(const TDevice_View& dev, const TGSDML& gsdml)
{
    if (!dev.Diagnostics)
        return;
    TWhere where = dev.Where();
    for (const TSlot_View& slot : dev.Slots) {
        where.Slot = slot.Position;
        for (const TSubslot_View& sub : slot.Subslots) {
            where.Subslot = sub.Position;
            const pugi::xml_node params = sub.Node.child("Parameters");
            const std::string_view id = Trim_View(sub.Node.attribute("Submodule_ID").value());
            if (!params || id.empty())
                continue;
            const TRecordDataList* records = Submodule_Records(gsdml, dev, slot, id);
            if (!records)
                continue;
            const auto recordNodes = Element_Children(params);
            for (size_t r = 0; r < recordNodes.size(); ++r) {
                where.Record = static_cast<int>(r);
                const auto index = Str_To_Int64(Trim_View(recordNodes[r].attribute("Index").value()));
                if (!index)
                    continue;
                const auto paramNodes = Element_Children(recordNodes[r]);
                for (size_t k = 0; k < paramNodes.size(); ++k) {
                    const pugi::xml_node param = paramNodes[k];
                    // An empty value applies the default, which is the
                    // description's own.
                    const std::string_view value = Trim_View(param.attribute("Value").value());
                    if (value.empty())
                        continue;
                    const TRecordDataReference* ref = Find_Reference(*records, *index, param);
                    if (!ref)
                        continue;
                    where.Param = static_cast<int>(k);
                    for (const TRule_Finding& f : Check_Param_Rule(Definition_Of(gsdml, *ref, param), value))
                        Add_Rule_Finding(dev.Diagnostics, f, dev.Place(where));
                }
                where.Param = -1;
            }
            where.Record = -1;
        }
        where.Subslot = -1;
    }
}

} // namespace quildor

#pragma once

// Parameter records of a placed submodule: the record (TParametersGroup),
// its parameters (TParam) and their named values (TDiscreteItem).
// Everything here owns plain copies of its texts, so a record never points
// into the GSDML document it was read from.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

class TGSDML;
class TRecordDataList;
class TParameterRecordDataItem;

// One named value of a parameter.
class TDiscreteItem {
public:
    int32_t FValue = -1; // the number written into the record
    std::string FText;   // its display name
};

// One parameter inside a parameter record (from a GSDML "Ref" element).
class TParam {
public:
    TParam() = default;
    TParam(const TParam&) = delete;
    TParam& operator=(const TParam&) = delete;

    int32_t FByteOffset = 0;
    int32_t FBitOffset = 0;
    int32_t FBitLength = 0;
    std::string FName;
    int32_t FLength = 0;
    std::string FDataType;
    std::string FDefaultValue;
    std::string FAllowedValues;
    std::string FValue; // empty: the default applies
    std::string FMomentaryValue;
    std::string FMnemonic;
    std::string FMomentaryMnemonic;
    std::vector<std::unique_ptr<TDiscreteItem>> DiscreteList;
    std::vector<std::string> DiscreteSL; // FText of each DiscreteList item, same order

    // FText of the first item with this number; empty when none.
    std::string GetDiscreteByValue(int32_t Value) const;
    // FValue of the first item with this text; -1 when none.
    int32_t GetValueByDiscrete(std::string_view Discrete) const;
    void Clear_DiscreteList();
    void Add_Discrete(int32_t value, std::string text);

    // Every field, the discrete items one by one, DiscreteSL rebuilt.
    std::unique_ptr<TParam> Copy() const;
};

// One parameter record of a submodule.
class TParametersGroup {
public:
    TParametersGroup() = default;
    TParametersGroup(const TParametersGroup&) = delete;
    TParametersGroup& operator=(const TParametersGroup&) = delete;

    std::string FGroupName;
    int32_t FInd = 0;
    std::string FDataConst;
    int32_t FDataByteOffset = 0;
    int32_t FLength = 0;
    std::vector<std::unique_ptr<TParam>> Parameters_List;

    // Appends one TParam per reference of the record, with its named values
    // from the document's value list. False when reading stops early.
    bool Get_Parameters(TGSDML& GSDML, const TParameterRecordDataItem& ParamRecDataItem);
    void Clear_Parameters_List();
    std::unique_ptr<TParametersGroup> Copy() const;
};

using TParamGroupList = std::vector<std::unique_ptr<TParametersGroup>>;

// Frees `dst` and fills it with deep copies of `src` (src may be dst).
void Copy_Param_Group_List(TParamGroupList& dst, const TParamGroupList& src);

// Appends one group per parameter record of the list, in order. False when a
// record could not be read completely; the groups read so far stay.
bool Read_Param_Groups(TParamGroupList& dst, TGSDML& GSDML, const TRecordDataList& RecordDataList);

} // namespace quildor

#pragma once

// What the module definition window shows and how its edits reach the
// working copy, as plain functions over the network model: the rows of the
// slot table and of the parameter table, the lookups that find a row's slot
// and subslot, the drop-down choices of a cell, the named-value mapping and
// the range check of typed parameter values.

#include "common/Project_Rules.h"
#include "network/TPROFINET_Device.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quildor {

using TWorking_Slots = std::vector<std::unique_ptr<TPROFINET_Slot>>;

enum class TCell_Kind { Text, Check, Combo };

// What the range check found for a typed value.
struct TValue_Check {
    bool Fits = true;
    std::string Allowed; // a number that does not fit: the allowed values ("0..255")
    int Max_Chars = -1;  // a text longer than the parameter's length: that length
    int Max_Bytes = -1;  // an octet string with too many bytes: the length
    TRule_Findings Findings; // what the rule for parameter values found
};

// One cell as a grid shows it.
struct TRow_Cell {
    std::string Text;
    bool Read_Only = true;
    uint32_t Colour = 0xFFFFFF; // background, 0xRRGGBB
    TCell_Kind Kind = TCell_Kind::Text;
    bool Checked = false; // check-box cells

    // Tool tips the window words from its text table.
    std::string Order_Number; // module and submodule cells
    std::string Info;         // module and submodule cells
    TValue_Check Check;       // typed parameter values
    std::string Allowed;      // parameter values: what the parameter allows, for the tool tip
};

// One row. A merged row shows its first cell across every column.
struct TTable_Row {
    std::vector<TRow_Cell> Cells;
    bool Merged = false;
};

// --- slot table -------------------------------------------------------------

constexpr int Slot_Table_Columns = 15;
enum TSlot_Column {
    Col_Slot = 0,
    Col_Subslot = 1,
    Col_Module = 2,
    Col_Module_Desc = 3,
    Col_Submodule = 4,
    Col_Submodule_Desc = 5,
    Col_Address_In = 6,
    Col_Quantity_In = 7,
    Col_Address_Out = 8,
    Col_Quantity_Out = 9,
    Col_Map_Only_Data = 10,
    Col_Different_Word = 11,
    Col_Input = 12,
    Col_Output = 13,
    Col_Mnemonic = 14,
};

// The data rows of the slot table (without the header row): one per
// working subslot of a slot with a module, one for a slot without.
std::vector<TTable_Row> Slot_Table_Rows(const TWorking_Slots& slots);

// Position of the first slot with this number; -1 when none.
int GetSlotIndex(const TWorking_Slots& slots, int ID_Slot);
// Position of the first template subslot of `Module` with this number; -1
// when none or without a module.
int GetSubslotIndex(int ID_Subslot, const TPROFINET_Module* Module);
// The text of a subslot cell before its first blank, trimmed ("3 - Name"
// gives "3"); the whole text trimmed when it has no blank.
std::string DeleteDescFromSubSlotIndex(std::string_view SubSlotCell);

// The slot and working subslot a slot-table row stands for, found from the
// texts of its columns 0 and 1 as the window shows them. Subslot is null for
// a row without module or when the subslot cannot be found.
struct TRow_Place {
    TPROFINET_Slot* Slot = nullptr;
    TPROFINET_Subslot* Subslot = nullptr;
};
TRow_Place Locate_Slot_Row(const TWorking_Slots& slots, std::string_view slotCell,
                           std::string_view subslotCell);

// The row to select again after the table was filled anew: the first row of
// the same slot with the same subslot number, else the slot's first row;
// -1 when the slot has no row.
int Find_Slot_Row(const std::vector<TTable_Row>& rows, std::string_view slotCell,
                  std::string_view subslotCell);

// The drop-down entries of a slot-table cell: column 2 the empty entry and
// the slot's module names, column 4 the empty entry and the subslot's
// submodule names. None (the cell has no drop-down) for other columns, a
// fixed slot or subslot, or a slot without module names.
std::optional<std::vector<std::string>> Slot_Editor_Choices(const TRow_Place& place, int column);

// Choosing in the drop-downs: the module whose display name is `text`, or
// none (the empty entry or a name no module has); likewise the submodule.
void Choose_Module(TPROFINET_Slot& slot, std::string_view text);
void Choose_Submodule(TPROFINET_Subslot& subslot, std::string_view text);
// Ticking column 10 or 11.
void Set_Subslot_Flag(TPROFINET_Subslot& subslot, int column, bool checked);
// Typing in columns 6 to 9 (an integer, 0 when not a number) and 14.
void Set_Subslot_Text(TPROFINET_Subslot& subslot, int column, std::string_view text);

// --- parameter table ----------------------------------------------------------

constexpr int Parameter_Table_Columns = 5;
enum TParam_Column {
    Col_Param_Name = 0,
    Col_Param_Value = 1,
    Col_Param_Allowed = 2,
    Col_Param_Default = 3,
    Col_Param_Mnemonic = 4,
};

// The data rows of the parameter table: per record a merged yellow heading,
// then one row per parameter. One empty row for no subslot or no records.
std::vector<TTable_Row> Parameter_Rows(const TPROFINET_Subslot* SubSlot);

// The parameter of a data row of Parameter_Rows; null for a heading row or
// a row beyond the table.
TParam* Locate_Parameter(const TPROFINET_Subslot& SubSlot, int dataRow);

// What column 1 shows: the stored value (the default while it is empty,
// which is what the device gets), or for a parameter with named values the
// name of the item whose number is the value read as an integer (0 when it
// is not a number; empty when no item has it).
std::string Param_Value_Text(const TParam& p);
// The number stored for a chosen name, as decimal text; "-1" when no item
// has that name.
std::string Named_Value_Number(const TParam& p, std::string_view name);
// Choosing a named value (column 1) or typing (column 1 of a parameter
// without named values, column 4).
void Choose_Param_Value(TParam& p, std::string_view name);
void Set_Param_Text(TParam& p, int column, std::string_view text);

// How column 1 of a parameter is edited: a bit with a check box, a number
// with few allowed values (a value list, a short bit field) from a list of
// them, anything else typed, each typed character checked (Check_Typing).
struct TValue_Editor {
    enum class Kind { Text, Check, List };
    Kind K = Kind::Text;
    std::vector<std::string> Items; // List: the allowed values, ascending
    std::string Allowed;            // the allowed values as the tool tip words them; empty: any
};
TValue_Editor Value_Editor(const TParam& p);

// Whether a text being typed may stand: Acceptable (a value the parameter
// allows), Intermediate (not yet, but more typing can make it one), Invalid
// (no typing can: 99 for 0..32, a letter in a number).
enum class TTyping { Invalid, Intermediate, Acceptable };
TTyping Check_Typing(const TParam& p, std::string_view text);

// --- range check --------------------------------------------------------------

// Checks a typed value (trimmed, as the compiler reads it) against the range
// of the data type and against AllowedValues ("0..100 200"). An empty value
// fits (the default applies); so does any value of a type the converter
// takes as constant data. A number the compiler cannot read for its type
// does not fit. The value itself is never changed: the engineer may keep it.
TValue_Check Check_Param_Value(const TParam& p, std::string_view value);
// The parameter as the rule for parameter values takes it.
TParam_Definition Param_Definition(const TParam& p);

} // namespace quildor

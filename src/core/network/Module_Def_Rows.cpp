/*
 * Turns a PROFINET device's working slots into slot-table rows and a subslot's parameter groups
 * into parameter-table rows, and writes cell edits back to those objects. Rows are built from each
 * slot, its selected module, every working subslot and its selected submodule. Locate_Slot_Row and
 * Find_Slot_Row map a row's Slot and Subslot texts back to objects and rows, so the text written
 * into those two columns is the key. Edits then go through the choose and set functions, so the
 * slots, subslots and parameters, not the rows, hold the state.
 */
#include "network/Module_Def_Rows.h"

#include "common/UComon.h"

namespace quildor {

namespace {

constexpr uint32_t Colour_Slot = 0xFFD8B0;    // columns 0 and 1
constexpr uint32_t Colour_Module = 0xE0FAFE;  // columns 2 to 5
constexpr uint32_t Colour_Mapping = 0xFCD6F4; // columns 6 to 11
constexpr uint32_t Colour_Data = 0xCAFFCA;    // columns 12 and 13
constexpr uint32_t Colour_White = 0xFFFFFF;
constexpr uint32_t Colour_Heading = 0xFFFF00;

// Relies on the column constants rising in group order; every column after Col_Output is white.
uint32_t Slot_Column_Colour(int c)
{
    if (c <= Col_Subslot)
        return Colour_Slot;
    if (c <= Col_Submodule_Desc)
        return Colour_Module;
    if (c <= Col_Different_Word)
        return Colour_Mapping;
    if (c <= Col_Output)
        return Colour_Data;
    return Colour_White;
}

// A row of empty read-only cells in the column colours, check boxes in 10
// and 11.
TTable_Row Empty_Slot_Row()
{
    // Cells keep their default read-only state; only the code below opens a cell for editing.
    TTable_Row row;
    row.Cells.resize(Slot_Table_Columns);
    for (int c = 0; c < Slot_Table_Columns; ++c)
        row.Cells[c].Colour = Slot_Column_Colour(c);
    row.Cells[Col_Map_Only_Data].Kind = TCell_Kind::Check;
    row.Cells[Col_Different_Word].Kind = TCell_Kind::Check;
    return row;
}

bool Has_Module_Choice(const TPROFINET_Slot& slot)
{
    // A fixed slot, or one with no module names, gets no drop-down, so its module cell stays plain
    // read-only text.
    return !slot.FFixed && !slot.ModNameList.empty();
}

void Set_Module_Cell(TRow_Cell& cell, const TPROFINET_Slot& slot)
{
    if (Has_Module_Choice(slot)) {
        cell.Read_Only = false;
        cell.Kind = TCell_Kind::Combo;
    }
}

void Set_Editable(TRow_Cell& cell, std::string text)
{
    cell.Text = std::move(text);
    cell.Read_Only = false;
}

} // namespace

// --- slot table -------------------------------------------------------------

std::vector<TTable_Row> Slot_Table_Rows(const TWorking_Slots& slots)
{
    std::vector<TTable_Row> rows;
    for (const auto& slot : slots) {
        const std::string slotText = std::to_string(slot->FSlotNum);
        const TPROFINET_Module* module = slot->Selected_Module;
        // A slot without a selected module still shows as one row, whose module cell offers a
        // drop-down when Has_Module_Choice allows.
        if (!module) {
            TTable_Row row = Empty_Slot_Row();
            row.Cells[Col_Slot].Text = slotText;
            Set_Module_Cell(row.Cells[Col_Module], *slot);
            rows.push_back(std::move(row));
            continue;
        }
        // With a module, one row per working subslot; each repeats the slot number, and the
        // subslot cell reads "<number> - <name>", e.g. "2 - x", which DeleteDescFromSubSlotIndex
        // cuts back to "2".
        for (const auto& ss : slot->SubSlotList) {
            TTable_Row row = Empty_Slot_Row();
            auto& c = row.Cells;
            c[Col_Slot].Text = slotText;
            c[Col_Subslot].Text = std::to_string(ss->FSubslotNum) + " - " + ss->FSubSlotName;
            c[Col_Module].Text = module->Display_Name();
            c[Col_Module].Order_Number = module->FOrderNumber;
            c[Col_Module].Info = module->FInfo;
            Set_Module_Cell(c[Col_Module], *slot);
            c[Col_Module_Desc].Text = module->FInfo;
            c[Col_Module_Desc].Order_Number = module->FOrderNumber;
            c[Col_Module_Desc].Info = module->FInfo;
            if (!ss->FFixed) {
                c[Col_Submodule].Read_Only = false;
                c[Col_Submodule].Kind = TCell_Kind::Combo;
            }
            // The flag boxes and the mnemonic open even without a submodule; the addresses and
            // quantities open only once a submodule is selected.
            c[Col_Map_Only_Data].Read_Only = false;
            c[Col_Different_Word].Read_Only = false;
            Set_Editable(c[Col_Mnemonic], ss->FMnemonic);
            if (const TPROFINET_Submodule* sub = ss->Selected_SubModule) {
                c[Col_Submodule].Text = sub->FName;
                c[Col_Submodule_Desc].Text = sub->FInfo;
                for (int k : {Col_Submodule, Col_Submodule_Desc}) {
                    c[k].Order_Number = sub->FOrderNumber;
                    c[k].Info = sub->FInfo;
                }
                Set_Editable(c[Col_Address_In], std::to_string(ss->FStartAddIn));
                Set_Editable(c[Col_Quantity_In], std::to_string(ss->FQuantityIn));
                Set_Editable(c[Col_Address_Out], std::to_string(ss->FStartAddOut));
                Set_Editable(c[Col_Quantity_Out], std::to_string(ss->FQuantityOut));
                c[Col_Map_Only_Data].Checked = ss->FStatus;
                c[Col_Different_Word].Checked = ss->FWord_Pos;
                c[Col_Input].Text = std::to_string(sub->FDataLenIn);
                c[Col_Output].Text = std::to_string(sub->FDataLenOut);
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

int GetSlotIndex(const TWorking_Slots& slots, int ID_Slot)
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i]->FSlotNum == ID_Slot)
            return static_cast<int>(i);
    return -1;
}

int GetSubslotIndex(int ID_Subslot, const TPROFINET_Module* Module)
{
    if (!Module)
        return -1;
    for (size_t i = 0; i < Module->SubslotsList.size(); ++i)
        if (Module->SubslotsList[i]->FSubslotNum == ID_Subslot)
            return static_cast<int>(i);
    return -1;
}

std::string DeleteDescFromSubSlotIndex(std::string_view SubSlotCell)
{
    // Keeps the text up to the first blank, trimmed: "12 - x" gives "12"; a cell with no blank is
    // taken whole.
    const size_t blank = SubSlotCell.find(' ');
    return Trim(blank == std::string_view::npos ? SubSlotCell : SubSlotCell.substr(0, blank));
}

TRow_Place Locate_Slot_Row(const TWorking_Slots& slots, std::string_view slotCell,
                           std::string_view subslotCell)
{
    TRow_Place place;
    // Each failing step returns what was found so far: no Slot for an unknown slot number, a Slot
    // without Subslot when the subslot text is no number or is not in the module.
    const auto slotNum = Str_To_Int(Trim_View(slotCell));
    if (!slotNum)
        return place;
    const int s = GetSlotIndex(slots, *slotNum);
    if (s < 0)
        return place;
    place.Slot = slots[static_cast<size_t>(s)].get();
    const auto subslotNum = Str_To_Int(DeleteDescFromSubSlotIndex(subslotCell));
    if (!subslotNum)
        return place;
    // The working subslots are copies of the module's template, in its order.
    const int j = GetSubslotIndex(*subslotNum, place.Slot->Selected_Module);
    // The index found in the module's template list is used in SubSlotList, so both lists must
    // stay in the same order; j is also checked against the working list's size.
    if (j >= 0 && static_cast<size_t>(j) < place.Slot->SubSlotList.size())
        place.Subslot = place.Slot->SubSlotList[static_cast<size_t>(j)].get();
    return place;
}

int Find_Slot_Row(const std::vector<TTable_Row>& rows, std::string_view slotCell,
                  std::string_view subslotCell)
{
    // Matches the exact slot text, then the subslot number; when no row of the slot matches the
    // subslot, the slot's first row is returned, and -1 when the slot has no row.
    const std::string subslot = DeleteDescFromSubSlotIndex(subslotCell);
    int first = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& c = rows[r].Cells;
        // Rows with too few cells are passed over rather than read out of range.
        if (c.size() <= Col_Subslot || c[Col_Slot].Text != slotCell)
            continue;
        if (first < 0)
            first = static_cast<int>(r);
        if (!subslot.empty() && DeleteDescFromSubSlotIndex(c[Col_Subslot].Text) == subslot)
            return static_cast<int>(r);
    }
    return first;
}

std::optional<std::vector<std::string>> Slot_Editor_Choices(const TRow_Place& place, int column)
{
    // The list starts with an empty entry; choosing it reaches Choose_Module or Choose_Submodule,
    // which clear the selection when no name matches.
    std::vector<std::string> out{std::string()};
    if (column == Col_Module && place.Slot && Has_Module_Choice(*place.Slot)) {
        out.insert(out.end(), place.Slot->ModNameList.begin(), place.Slot->ModNameList.end());
        return out;
    }
    if (column == Col_Submodule && place.Subslot && !place.Subslot->FFixed) {
        out.insert(out.end(), place.Subslot->SubModNameList.begin(), place.Subslot->SubModNameList.end());
        return out;
    }
    // nullopt tells the caller this column has no drop-down at this place.
    return std::nullopt;
}

void Choose_Module(TPROFINET_Slot& slot, std::string_view text)
{
    const int k = slot.GetIndexModule(text);
    // An unknown name clears the selection rather than keeping the old module.
    slot.Select_Module(k >= 0 ? slot.ModulesList[static_cast<size_t>(k)] : nullptr);
}

void Choose_Submodule(TPROFINET_Subslot& subslot, std::string_view text)
{
    const int k = subslot.GetIndexSubmodule(text);
    subslot.Select_Submodule(k >= 0 ? subslot.SubmodulesList[static_cast<size_t>(k)] : nullptr);
}

void Set_Subslot_Flag(TPROFINET_Subslot& subslot, int column, bool checked)
{
    if (column == Col_Map_Only_Data)
        subslot.FStatus = checked;
    else if (column == Col_Different_Word)
        subslot.FWord_Pos = checked;
}

void Set_Subslot_Text(TPROFINET_Subslot& subslot, int column, std::string_view text)
{
    switch (column) {
    case Col_Address_In:
        // Text that is no number stores 0, so a bad address or quantity becomes 0 rather than
        // keeping the old value.
        subslot.FStartAddIn = StrToIntDef(text, 0);
        break;
    case Col_Quantity_In:
        subslot.FQuantityIn = StrToIntDef(text, 0);
        break;
    case Col_Address_Out:
        subslot.FStartAddOut = StrToIntDef(text, 0);
        break;
    case Col_Quantity_Out:
        subslot.FQuantityOut = StrToIntDef(text, 0);
        break;
    case Col_Mnemonic:
        subslot.FMnemonic = std::string(text);
        break;
    // The check-box and drop-down columns are handled by Set_Subslot_Flag and the choose
    // functions; other columns change nothing.
    default:
        break;
    }
}

// --- parameter table ----------------------------------------------------------

std::string Param_Value_Text(const TParam& p)
{
    // Without named values, the shown text is the value itself, or the default when the value is
    // empty.
    if (p.DiscreteList.empty())
        return p.FValue.empty() ? p.FDefaultValue : p.FValue;
    // An empty value means the default goes to the device, so the name shown
    // is the default's, not that of number 0 (which may mean the opposite).
    return p.GetDiscreteByValue(StrToIntDef(p.FValue.empty() ? p.FDefaultValue : p.FValue, 0));
}

std::string Named_Value_Number(const TParam& p, std::string_view name)
{
    // GetValueByDiscrete turns a shown name back into its number, which is stored as text.
    return std::to_string(p.GetValueByDiscrete(name));
}

void Choose_Param_Value(TParam& p, std::string_view name)
{
    p.FValue = Named_Value_Number(p, name);
}

void Set_Param_Text(TParam& p, int column, std::string_view text)
{
    // A parameter with named values takes its value only through Choose_Param_Value; text typed
    // into its value cell is ignored here.
    if (column == Col_Param_Value && p.DiscreteList.empty())
        p.FValue = std::string(text);
    else if (column == Col_Param_Mnemonic)
        p.FMnemonic = std::string(text);
}

std::vector<TTable_Row> Parameter_Rows(const TPROFINET_Subslot* SubSlot)
{
    std::vector<TTable_Row> rows;
    if (SubSlot) {
        for (const auto& g : SubSlot->ParametersList) {
            TTable_Row heading;
            // Each group opens with one merged heading row, its name in the first cell, followed
            // by one row per parameter; Locate_Parameter counts rows in this same layout.
            heading.Merged = true;
            heading.Cells.resize(Parameter_Table_Columns);
            for (auto& c : heading.Cells)
                c.Colour = Colour_Heading;
            heading.Cells[0].Text = g->FGroupName;
            rows.push_back(std::move(heading));
            for (const auto& p : g->Parameters_List) {
                TTable_Row row;
                row.Cells.resize(Parameter_Table_Columns);
                auto& c = row.Cells;
                c[Col_Param_Name].Text = p->FName;
                TRow_Cell& value = c[Col_Param_Value];
                value.Text = Param_Value_Text(*p);
                value.Read_Only = false;
                const TValue_Editor editor = Value_Editor(*p);
                // Named values and list editors both get a drop-down; a check editor shows a box,
                // ticked only when the trimmed text is exactly "1".
                if (!p->DiscreteList.empty() || editor.K == TValue_Editor::Kind::List)
                    value.Kind = TCell_Kind::Combo;
                else if (editor.K == TValue_Editor::Kind::Check) {
                    value.Kind = TCell_Kind::Check;
                    value.Checked = Trim(value.Text) == "1";
                }
                value.Allowed = editor.Allowed;
                // A value a project file brought in that the parameter does
                // not allow shows red, named values too.
                value.Check = Check_Param_Value(*p, p->FValue);
                c[Col_Param_Allowed].Text = p->FAllowedValues;
                c[Col_Param_Default].Text = p->FDefaultValue;
                Set_Editable(c[Col_Param_Mnemonic], p->FMnemonic);
                rows.push_back(std::move(row));
            }
        }
    }
    // The header row and fewer than one data row: one empty row.
    if (rows.empty())
        rows.push_back(TTable_Row{std::vector<TRow_Cell>(Parameter_Table_Columns), false});
    return rows;
}

TParam* Locate_Parameter(const TPROFINET_Subslot& SubSlot, int dataRow)
{
    // Walks the layout of Parameter_Rows: with groups of 2 and 3 parameters, rows 0 and 3 are
    // headings (null), rows 1-2 the first group, rows 4-6 the second, and any later row gives
    // null.
    int row = 0;
    for (const auto& g : SubSlot.ParametersList) {
        if (row == dataRow)
            return nullptr; // the heading
        ++row;
        const int n = static_cast<int>(g->Parameters_List.size());
        // A negative dataRow fails the heading check, then lands here below row and gives null.
        if (dataRow < row + n)
            return dataRow >= row ? g->Parameters_List[static_cast<size_t>(dataRow - row)].get() : nullptr;
        row += n;
    }
    return nullptr;
}

} // namespace quildor

#pragma once

// The module definition window: one device's modules, submodules, mapping
// options and parameter values, edited on a working copy of its slots that
// the network window applies on OK. The slot table (one row per subslot)
// sits above a splitter, the parameter table of the chosen subslot below.
// What the tables show and what an edit changes come from
// network/Module_Def_Rows.h; the window only shows rows and passes edits on.
// Each edit is a step of its own undo stack while the window is open.

#include "WindowBase.h"

#include "TGrid.h"
#include "network/Module_Def_Rows.h"
#include "image/Compile_Diagnostics.h"
#include "network/TPROFINET_Device.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QSplitter;
class QUndoStack;
class TRule_Status;
class TTitleBand;

class TFPROFINET_Modules_Def : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFPROFINET_Modules_Def(TApp_Context& ctx, QWidget* parent = nullptr);

    void Set_Lang() override;

    // Edits a working copy of `device`'s slots in this window (modal): the
    // edited working slots after OK, for TPROFINET_Device::Apply_Working_Slots;
    // none after Cancel. Afterwards the window keeps neither the copy nor
    // the device.
    std::optional<quildor::TWorking_Slots> Edit_Slots(quildor::TPROFINET_Device& device);

    // The device being edited (Edit_Slots sets it).
    quildor::TPROFINET_Device* Device = nullptr;
    // The working slots, one per slot of the device, same order.
    std::vector<std::unique_ptr<quildor::TPROFINET_Slot>> SlotList;

    // Frees the previous working slots and undo steps and builds the working
    // copy of Device.
    void Prepare_Temp_Data();

    // Where the next showing opens (a finding's slot, subslot and parameter);
    // used once.
    std::optional<quildor::TFinding_Place> Show_Place;

    // OK: the working copy is taken; parameter values the device would
    // refuse are taken only when the engineer says so.
    void Btn_OKClick();
    // Every parameter value of the working slots that breaks its rule, one
    // line each ("slot 1, subslot 1, parameter ...: reason").
    QStringList Parameter_Errors() const;

    // Columns, headers, widths and hidden columns of both tables; each starts
    // with one empty row.
    void Init_Table();
    // Fills the slot table from the working slots.
    void Compile_Def_Val_Table();
    // Fills the parameter table from a working subslot (null: one empty row).
    void Show_Submodule_Parameters(quildor::TPROFINET_Subslot* SubSlot);

    // Grid handlers. Rows are data rows counted from 0.
    void ASG_SlotModuleClickCell(int ARow, int ACol);
    void ASG_SlotModuleGetEditorType(int ARow, int ACol, TGrid::Editor& editor);
    void ASG_SlotModuleComboChange(int ARow, int ACol, int AItemIndex, const QString& ASelection);
    void ASG_SlotModuleCheckBoxChange(int ARow, int ACol, bool State);
    void ASG_SlotModuleEditCellDone(int ARow, int ACol, const QString& Value);
    void ASG_ModPropGetEditorType(int ARow, int ACol, TGrid::Editor& editor);
    void ASG_ModPropComboChange(int ARow, int ACol, int AItemIndex, const QString& ASelection);
    void ASG_ModPropEditCellDone(int ARow, int ACol, const QString& Value);
    void ASG_ModPropCheckBoxChange(int ARow, int ACol, bool State);

    // Cancel (or Escape, or the close box) drops the working copy at once,
    // and any close the undo steps: they refer to the device's modules,
    // which the network window may free before this window is prepared again.
    void done(int r) override;

    // True when the working slots differ from the device's (their save texts
    // compared): closing then asks Take edits, Discard or Keep editing.
    bool Has_Unsaved_Edits() const;
    void reject() override;

protected:
    void FormShow() override;
    // Enter on a focused button presses it (no button is the default one).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One edit of the working slots: copies of them before and after, and
    // the rows to show again.
    class TSlots_Edit;
    struct TShown_Rows {
        int Slot_Row = 0; // the slot table's row, found again by its two cells
        std::string Slot_Cell, Subslot_Cell;
        int Param_Row = -1; // the parameter table's row; -1 none
    };

    void FormCreate();
    // After an edit: one undo step when the working slots changed. The rows
    // are where the edit was made.
    void Record_Edit(int slotRow, int paramRow);
    // Undo and redo: the working slots become a copy of `state`, the tables
    // are filled anew and the rows of the step selected.
    void Restore_Slots(const quildor::TWorking_Slots& state, const TShown_Rows& rows);
    // Ctrl+Z and Ctrl+Shift+Z; not while a cell's editor is open (a text
    // editor keeps them for its own text, a list has no step yet).
    void Undo_Key(bool redo);
    // The slot and working subslot of a slot-table row, found from the texts
    // of its columns 0 and 1.
    quildor::TRow_Place Row_Place(int row) const;
    // The parameter table's rows, following the slot table's current row.
    void Show_Parameters_Of_Row(int row);
    // After a choice: the slot table filled anew, the row of the change
    // (found again by its slot and subslot) selected, its parameters shown.
    void Refill_Slot_Table(int row, const std::string& slotCell, const std::string& subslotCell);
    void Fill_Grid(TGrid* grid, const std::vector<quildor::TTable_Row>& rows);
    void Show_Value_Check(int row, const quildor::TValue_Check& check);
    QString Item_Hint(const quildor::TRow_Cell& cell) const;
    QString Check_Hint(const quildor::TValue_Check& check) const;
    // The parameter's allowed values over what its rule found.
    QString Value_Hint(const quildor::TParam& p, const quildor::TValue_Check& check) const;
    // The status line: the first broken rule of the shown parameters.
    void Show_Status();
    void Go_To_Place();
    // The title's "*" follows Has_Unsaved_Edits().
    void Show_Edited_Mark();

    TTitleBand* P_Title = nullptr;
    QSplitter* Splitter = nullptr;
    TGrid* ASG_SlotModule = nullptr;
    TGrid* ASG_ModProp = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_Undo = nullptr;
    QPushButton* Btn_Redo = nullptr;
    TRule_Status* L_Rule_Status = nullptr;
    QUndoStack* Edits = nullptr;
    // The save text (Slots_Text) of the working slots as the last step, or
    // the preparation, left them.
    std::string Recorded_Text;
    // True while the window itself changes the slot table's current row.
    bool Filling = false;
};

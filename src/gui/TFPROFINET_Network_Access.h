#pragma once

// Step 3: the PROFINET network window. The devices of the project's network
// file, rebuilt from their GSDML copies on every opening; the engineer adds
// devices from the catalog, deletes them, sets each one's name of station,
// IP address, timing and new-session option, and opens its modules. OK
// writes the network file; Cancel discards everything. Process Image shows
// where the devices' data would lie in the converter's areas, for the
// network as the window holds it (nothing is written).

#include "WindowBase.h"

#include "image/Compile_Diagnostics.h"
#include "network/UPROFINET_Network_Access.h"

#include <memory>
#include <optional>

namespace quildor {
struct TMaster_Facts;
}

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QUndoStack;
class QSplitter;
class TGrid;
class TRule_Status;
class TTitleBand;

class TFPROFINET_Network_Access : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFPROFINET_Network_Access(TApp_Context& ctx, QWidget* parent = nullptr);
    ~TFPROFINET_Network_Access() override;

    void Set_Lang() override;

    // The devices, in network order (a device's position is its number).
    quildor::TPROFINET_Device_List List_PROFINET_Device;

    // Handlers, connected in the constructor.
    void FormShow() override;
    void ACG_ListDeviceClickCell(int row, int col);
    void ACG_ListDeviceDblClickCell(int row, int col);
    void Btn_Add_CatalogClick();
    void Btn_Delete_DeviceClick();
    void Btn_ModulesClick();
    void Btn_Process_ImageClick();
    void Btn_OKClick();
    void E_Dev_DevProp_Exit(QLineEdit* Sender);
    void CB_Dev_Change(QComboBox* Sender);
    void CB_Dev_DevProp_New_Session_SPIClick();

    // Methods.
    void Show_Device_List();
    void Show_Data_Device(int Index);
    void Add_Device();
    void Select_Device_From_Catalog();
    void Delete_Device();
    // Copy keeps the selected device's save text; Paste appends a copy of it
    // with a new valid name and the next free address (refused at ten).
    void Copy_Device();
    void Paste_Device();
    // Moves the selected device `step` places in the network order (its
    // number changes with it); nothing at either end.
    void Move_Device(int step);
    void Modules_Definition();
    // Compiles the devices as the window holds them (their network text in
    // place of the file, writing nothing) and shows the process-image map.
    void Show_Process_Image();
    void Delete_PROFINET_Device();
    // Rebuilds the devices from the project files; false (error shown) when
    // the network file or a GSDML copy could not be read.
    bool Load_PROFINET_Network_Project();
    void Save_PROFINET_Netword_Project();

    // True when the window holds edits the network file does not: its save
    // text differs from the one it loaded, or a name or address is typed
    // but not yet taken. Closing then asks first.
    bool Has_Unsaved_Edits() const;

    // Escape, Cancel and the title-bar close: with unsaved edits the engineer
    // chooses Save, Discard or Keep editing.
    void reject() override;

    // Every edit of the network is a step of this stack: the network's save
    // text before and after it. Undo and redo set the devices to the text,
    // keeping or resetting the device objects at hand rather than building
    // them again.
    QUndoStack* Undo_Stack() const { return Edits; }
    // Rebuilds the devices from a network text, the device at `show` (or the
    // nearest) shown; used by undo and redo.
    void Restore_Network_Text(const std::string& text, int show);

    // The list may be sorted by any column: a row's device, -1 for none
    // (the empty row), and a device's row.
    int Device_Of_Row(int row) const;
    int Row_Of_Device(int device) const;

    // The device of the selected row, null when none.
    quildor::TPROFINET_Device* Selected_Device() const;

    // Opens the window at a finding's place (Step 4's findings): the device's
    // row, the field of the finding focused; a place in a slot or parameter
    // opens the module window there.
    int Show_At(const quildor::TFinding_Place& place);

    // What the project rules find in the shown device's fields, as typed.
    quildor::TRule_Findings Shown_Findings() const;
    // The update-time list of the shown device, as its entries stand.
    const std::vector<quildor::TUpdate_Time>& Update_List() const { return Update_Times; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    // Runs the exit check of an edit whose text the device does not hold
    // yet; false when it was refused (now or on leaving the edit).
    bool Commit_Edit(QLineEdit* edit);
    // The converter's subnet and name from ParGen.xml (defaults when it
    // cannot be read).
    void Read_Master_Facts();
    // Marks the shown device's fields with what the rules find, the edits
    // as typed, and says the first finding in the status line.
    void Check_Fields();
    // Every error of every device, one line each; empty when none.
    QStringList Network_Errors() const;
    void Go_To_Place();
    // The title's "*" follows Has_Unsaved_Edits().
    void Show_Edited_Mark();
    // Pushes an undo step when the network's text changed since the last one.
    void Record_Edit();

    TTitleBand* P_Title = nullptr;
    QSplitter* Splitter1 = nullptr;
    TGrid* ACG_ListDevice = nullptr;
    QPushButton* Btn_Add_Catalog = nullptr;
    QPushButton* Btn_Delete_Device = nullptr;
    QPushButton* Btn_Modules = nullptr;
    QPushButton* Btn_Process_Image = nullptr;
    QPushButton* Btn_Copy = nullptr;
    QPushButton* Btn_Move_Up = nullptr;
    QPushButton* Btn_Move_Down = nullptr;
    QPushButton* Btn_Undo = nullptr;
    QPushButton* Btn_Redo = nullptr;
    QUndoStack* Edits = nullptr;
    // The network's text as of the last undo step (or the load).
    std::string Recorded_Text;
    // Devices deleted or left over by an undo, reused when a step brings
    // them back.
    quildor::TPROFINET_Device_List Spare_Devices;
    // The device shown when the last step was recorded (or looked at since).
    int Shown_At_Record = -1;
    QPushButton* Btn_Paste = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QFrame* P_Device_Properties = nullptr;
    QLabel* L_Dev_Properties = nullptr;
    QLabel* L_Dev_DevProp_NameStation = nullptr;
    QLineEdit* E_Dev_DevProp_NameStation = nullptr;
    QLabel* L_Dev_DevProp_IPAddress = nullptr;
    QLineEdit* E_Dev_DevProp_IPAddress = nullptr;
    QCheckBox* CB_Dev_DevProp_New_Session_SPI = nullptr;
    QLabel* L_Dev_CycTime = nullptr;
    QLabel* L_Dev_CycTime_Update = nullptr;
    QComboBox* CB_Dev_CycTime_Update = nullptr;
    QLabel* L_Dev_CycTime_Answer = nullptr;
    QComboBox* CB_Dev_CycTime_Answer = nullptr;
    QLabel* L_Dev_CycTime_Answer_Real = nullptr;
    TRule_Status* L_Rule_Status = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;

    int Shown_Device = -1;      // the device whose properties the panel shows
    bool Load_Failed = false;   // OK would overwrite a file that did not load
    bool In_Exit_Check = false; // a refusal's message box is open
    // The devices the last load left out; OK asks before the save drops them.
    std::vector<quildor::TDropped_Device> Dropped;
    // The last text refused on leaving an edit, so OK does not repeat the box.
    QLineEdit* Refused_Edit = nullptr;
    QString Refused_Text;
    std::unique_ptr<quildor::TMaster_Facts> Master; // never null
    std::vector<quildor::TUpdate_Time> Update_Times; // the shown device's list
    std::optional<quildor::TFinding_Place> Pending_Place; // Show_At's, applied once shown
    // The save text of the network as loaded (or last saved): what an edit is
    // measured against.
    std::string Loaded_Text;
    // The list's order: the device of each row, and the column sorted by.
    std::vector<int> Row_Device;
    // The copied device's save text; empty when nothing was copied.
    std::string Copied_Text;
    int Sort_Column = 0;
    bool Sort_Ascending = true;
};

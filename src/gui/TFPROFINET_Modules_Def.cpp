/*
 * Edits the slots of one PROFINET device in a modal window with two TGrid tables: the upper table
 * lists slots and subslots with their module choices, the lower one the parameters of the subslot
 * on the upper table's current row. Edit_Slots points Device at the device, copies its slots into
 * SlotList, runs the dialog and returns SlotList only when the dialog is accepted. Each change
 * goes into SlotList and is pushed as a TSlots_Edit onto a QUndoStack; it also refreshes colours,
 * hints and the rule status. Filling mutes the row-change handler while a table is refilled, and a
 * scope guard in Edit_Slots drops all session state when the dialog ends.
 */
#include "TFPROFINET_Modules_Def.h"

#include "DialogFrame.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "Rule_Marks.h"
#include "TitleBand.h"

#include "network/UPROFINET_Network_Access.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

using namespace quildor;

namespace {

// Initial window size in pixels. FormCreate resizes to it and centres the window on the primary
// screen.
constexpr int Client_Width = 1150;
constexpr int Client_Height = 589;

// One width per slot-table column, in column order. The array length is Slot_Table_Columns, so an
// extra entry fails to compile and a missing one becomes 0.
constexpr int Slot_Widths[Slot_Table_Columns] = {50, 60,  150, 200, 200, 70, 70, 70,
                                                 70, 100, 90,  90,  50,  50, 100};
// Text indices of the slot-table headers, in the same column order as Slot_Widths. Set_Lang reads
// one per column.
constexpr int Slot_Headers[Slot_Table_Columns] = {1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213,
                                                  1214, 1215, 1224, 1225, 1222, 1223, 1216};
// Widths and header text indices of the parameter table's columns, paired by index.
constexpr int Param_Widths[Parameter_Table_Columns] = {250, 250, 150, 150, 250};
constexpr int Param_Headers[Parameter_Table_Columns] = {1217, 1218, 1219, 1220, 1221};

// Texts of the tool tips and the two tables' accessible names.
constexpr int Txt_Order_Number = 1226;
constexpr int Txt_Out_Of_Range = 1227;
constexpr int Txt_Too_Many_Chars = 1228;
constexpr int Txt_Too_Many_Bytes = 1229;
constexpr int Txt_Slot_Table = 1230;
constexpr int Txt_Param_Table = 1231;
constexpr int Txt_Allowed = 1238;
constexpr int Txt_Errors_Intro = 1239;
constexpr int Txt_Errors_Question = 1240;
// The question and the three answers of the close prompt that reject shows when edits are pending.
constexpr int Txt_Close_Question = 1241;
constexpr int Txt_Take_Edits = 1242;
constexpr int Txt_Discard = 1243;
constexpr int Txt_Keep_Editing = 1244;
// Mnemonic letters that With_Mnemonic attaches to the OK and Cancel captions.
constexpr int Txt_OK_Letter = 1246;
constexpr int Txt_Cancel_Letter = 1247;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Maps the model's cell kind to the grid's. Text, and any value outside the listed cases, falls
// through to Text after the switch.
TGrid::Cell_Kind Grid_Kind(TCell_Kind k)
{
    switch (k) {
    case TCell_Kind::Check:
        return TGrid::Cell_Kind::Check;
    case TCell_Kind::Combo:
        return TGrid::Cell_Kind::Combo;
    case TCell_Kind::Text:
        break;
    }
    return TGrid::Cell_Kind::Text;
}

// Keeps the model's order, so combo items appear as Slot_Editor_Choices or the parameter lists
// give them.
QStringList To_List(const std::vector<std::string>& items)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& s : items)
        out.push_back(Q(s));
    return out;
}

} // namespace

// The first redo is the edit itself, already done.
class TFPROFINET_Modules_Def::TSlots_Edit : public QUndoCommand {
public:
    // Holds whole copies of the slots before and after one step, plus the rows to show again. Once
    // pushed, the command belongs to the QUndoStack.
    TSlots_Edit(TFPROFINET_Modules_Def* window, TWorking_Slots before, TWorking_Slots after, TShown_Rows rows)
        : Before(std::move(before)), After(std::move(after)), W(window), Rows(std::move(rows))
    {
    }
    void undo() override { W->Restore_Slots(Before, Rows); }
    void redo() override
    {
        // QUndoStack::push calls redo at once. Done skips that first call, because SlotList
        // already holds the new state; every later redo restores After.
        if (Done)
            W->Restore_Slots(After, Rows);
        Done = true;
    }

    // Record_Edit uses the After of the last step as the Before of the next one.
    const TWorking_Slots Before, After;

private:
    TFPROFINET_Modules_Def* W;
    TShown_Rows Rows;
    bool Done = false;
};

TFPROFINET_Modules_Def::TFPROFINET_Modules_Def(TApp_Context& ctx, QWidget* parent) : TWindow_Base(ctx, parent)
{
    setObjectName(QStringLiteral("FPROFINET_Modules_Def"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setModal(true);
    FormCreate();
}

void TFPROFINET_Modules_Def::FormCreate()
{
    // Make_Dialog_Frame supplies the title band, the body, and the button frame with its row
    // layout, which the rest of the form is built into.
    const TDialog_Frame frame = Make_Dialog_Frame(this, QStringLiteral("P_Modules"));
    P_Title = frame.Title;
    P_Title->Set_Code(Q(Ctx.State.Software_Code));

    Splitter = new QSplitter(Qt::Vertical, frame.Body);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    ASG_SlotModule = new TGrid(Splitter);
    ASG_SlotModule->setObjectName(QStringLiteral("ASG_SlotModule"));
    ASG_ModProp = new TGrid(Splitter);
    ASG_ModProp->setObjectName(QStringLiteral("ASG_ModProp"));
    Splitter->addWidget(ASG_SlotModule);
    Splitter->addWidget(ASG_ModProp);
    // Extra height is shared 3 to 2 between the slot table and the parameter table.
    Splitter->setStretchFactor(0, 3);
    Splitter->setStretchFactor(1, 2);
    auto* middle = new QVBoxLayout(frame.Body);
    middle->setContentsMargins(6, 6, 6, 0);
    middle->addWidget(Splitter);

    QFrame* P_Button = frame.Buttons;
    QHBoxLayout* buttons = frame.Button_Row;
    Btn_Undo = new QPushButton(P_Button);
    Btn_Undo->setObjectName(QStringLiteral("Btn_Undo"));
    Btn_Undo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    Btn_Redo = new QPushButton(P_Button);
    Btn_Redo->setObjectName(QStringLiteral("Btn_Redo"));
    Btn_Redo->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    // Undo and Redo start disabled. canUndoChanged and canRedoChanged enable them once Edits holds
    // a step.
    for (QPushButton* b : {Btn_Undo, Btn_Redo}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addSpacing(10);
    // The rule status takes the row's stretch, which pushes OK and Cancel to the right end.
    L_Rule_Status = new TRule_Status(P_Button);
    buttons->addWidget(L_Rule_Status, 1);
    Btn_OK = new QPushButton(P_Button);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    Btn_Cancel = new QPushButton(P_Button);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (QPushButton* b : {Btn_OK, Btn_Cancel}) {
        // Enter belongs to the tables (it moves to the next cell); no button
        // may take it as the dialog's default.
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    // Enter on a focused button still presses it: the filter passes it on,
    // as the button itself only takes Enter as a default button.
    for (QPushButton* b : {Btn_Undo, Btn_Redo, Btn_OK, Btn_Cancel})
        b->installEventFilter(this);
    connect(Btn_OK, &QPushButton::clicked, this, &TFPROFINET_Modules_Def::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Edits = new QUndoStack(this);
    connect(Edits, &QUndoStack::canUndoChanged, Btn_Undo, &QWidget::setEnabled);
    connect(Edits, &QUndoStack::canRedoChanged, Btn_Redo, &QWidget::setEnabled);
    connect(Btn_Undo, &QPushButton::clicked, Edits, &QUndoStack::undo);
    connect(Btn_Redo, &QPushButton::clicked, Edits, &QUndoStack::redo);
    // Both shortcuts go through Undo_Key, which does nothing while a cell editor is open in either
    // table, so SlotList is never swapped under an open editor.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, [this] { Undo_Key(false); });
    // Redo is bound to Ctrl+Shift+Z explicitly, not to the platform's Redo sequence.
    auto* redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this);
    connect(redo, &QShortcut::activated, this, [this] { Undo_Key(true); });

    for (TGrid* g : {ASG_SlotModule, ASG_ModProp}) {
        g->Set_Enter_Moves_Next(true);
        // A maximised window gives the room to the last column, not to grey.
        g->horizontalHeader()->setStretchLastSection(true);
    }
    connect(ASG_SlotModule, &TGrid::Click_Cell, this, &TFPROFINET_Modules_Def::ASG_SlotModuleClickCell);
    connect(ASG_SlotModule, &TGrid::Get_Editor_Type, this,
            &TFPROFINET_Modules_Def::ASG_SlotModuleGetEditorType);
    connect(ASG_SlotModule, &TGrid::Combo_Change, this, &TFPROFINET_Modules_Def::ASG_SlotModuleComboChange);
    connect(ASG_SlotModule, &TGrid::Check_Box_Change, this,
            &TFPROFINET_Modules_Def::ASG_SlotModuleCheckBoxChange);
    connect(ASG_SlotModule, &TGrid::Edit_Done, this, &TFPROFINET_Modules_Def::ASG_SlotModuleEditCellDone);
    connect(ASG_ModProp, &TGrid::Get_Editor_Type, this, &TFPROFINET_Modules_Def::ASG_ModPropGetEditorType);
    connect(ASG_ModProp, &TGrid::Combo_Change, this, &TFPROFINET_Modules_Def::ASG_ModPropComboChange);
    connect(ASG_ModProp, &TGrid::Edit_Done, this, &TFPROFINET_Modules_Def::ASG_ModPropEditCellDone);
    connect(ASG_ModProp, &TGrid::Check_Box_Change, this, &TFPROFINET_Modules_Def::ASG_ModPropCheckBoxChange);
    // The parameter table always shows the subslot of the slot table's
    // current row, also when the keyboard moves it: its handlers find their
    // parameter through that row.
    connect(ASG_SlotModule->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Filling is set while a table is refilled or a row is selected by code. That code
                // then shows the parameters itself, once, instead of through this handler.
                if (!Filling)
                    Guard([&] { Show_Parameters_Of_Row(current.row()); });
            });

    resize(Client_Width, Client_Height);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Init_Table sets the column counts, widths and one read-only placeholder row; Set_Lang then
    // writes the headers onto those columns.
    Init_Table();
    Set_Lang();
}

void TFPROFINET_Modules_Def::Set_Lang()
{
    // [*] is Qt's placeholder for the modified mark; it appears while Show_Edited_Mark sets the
    // window modified.
    setWindowTitle(Text(1200) + QStringLiteral("[*]"));
    P_Title->Set_Desc(Text(1201));
    Btn_OK->setText(With_Mnemonic(Text(1202), Text(Txt_OK_Letter)));
    Btn_OK->setToolTip(Text(1203));
    Btn_Cancel->setText(With_Mnemonic(Text(1204), Text(Txt_Cancel_Letter)));
    Btn_Cancel->setToolTip(Text(1205));
    Btn_Undo->setText(With_Mnemonic(Text(1191), Text(1195)));
    Btn_Undo->setToolTip(Text(1245));
    Btn_Redo->setText(With_Mnemonic(Text(1193), Text(1196)));
    Btn_Redo->setToolTip(Text(1194));
    for (int c = 0; c < Slot_Table_Columns; ++c)
        ASG_SlotModule->Set_Header(c, Text(Slot_Headers[c]));
    for (int c = 0; c < Parameter_Table_Columns; ++c)
        ASG_ModProp->Set_Header(c, Text(Param_Headers[c]));
    ASG_SlotModule->setAccessibleName(Text(Txt_Slot_Table));
    ASG_ModProp->setAccessibleName(Text(Txt_Param_Table));
    Splitter->setAccessibleName(Text(Txt_Slot_Table) + QStringLiteral(" / ") + Text(Txt_Param_Table));
}

// The scope guard runs on every return path, so no undo step, SlotList or Device pointer outlives
// one session. On accept, the return value is moved out of SlotList before the guard clears the
// emptied list.
std::optional<TWorking_Slots> TFPROFINET_Modules_Def::Edit_Slots(TPROFINET_Device& device)
{
    auto release = qScopeGuard([this] {
        Edits->clear();
        SlotList.clear();
        Device = nullptr;
    });
    Device = &device;
    // Device must be set first, because Prepare_Temp_Data copies the working slots from it.
    Prepare_Temp_Data();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return std::move(SlotList);
}

void TFPROFINET_Modules_Def::Prepare_Temp_Data()
{
    Edits->clear();
    SlotList.clear();
    if (Device != nullptr)
        SlotList = Device->Make_Working_Slots();
    // Recorded_Text is the baseline Record_Edit compares against, so an edit that leaves the text
    // form unchanged pushes no step.
    Recorded_Text = Slots_Text(SlotList);
}

// This runs for accept and reject alike. A rejected session drops SlotList, while an accepted one
// keeps it for the move in Edit_Slots.
void TFPROFINET_Modules_Def::done(int r)
{
    Edits->clear();
    if (r != QDialog::Accepted)
        SlotList.clear();
    setWindowModified(false);
    TWindow_Base::done(r);
}

// Pushes one undo step when the text form of SlotList differs from the last recorded one. slotRow
// and paramRow are the rows shown again on undo and redo; paramRow is -1 when no parameter row
// applies.
void TFPROFINET_Modules_Def::Record_Edit(int slotRow, int paramRow)
{
    if (Device == nullptr)
        return;
    std::string now = Slots_Text(SlotList);
    if (now == Recorded_Text)
        return;
    // The state before is the last step's, or the device's before the first.
    const int steps = Edits->index();
    // With index 0 the base is Device->SlotList, the unedited original; with index 2 it is the
    // After of the second command. Using index rather than count makes a push after undos start
    // from the state actually shown.
    const TWorking_Slots& before =
        steps > 0 ? static_cast<const TSlots_Edit*>(Edits->command(steps - 1))->After : Device->SlotList;
    // The slot and subslot cell texts are stored with the row number, so Refill_Slot_Table can
    // find the same row again after the rows shift.
    TShown_Rows rows{slotRow, ASG_SlotModule->Text(slotRow, Col_Slot).toStdString(),
                     ASG_SlotModule->Text(slotRow, Col_Subslot).toStdString(), paramRow};
    Edits->push(
        new TSlots_Edit(this, Copy_Working_Slots(before), Copy_Working_Slots(SlotList), std::move(rows)));
    Recorded_Text = std::move(now);
}

// Called from undo and redo. The copy leaves the command's stored state intact for the next undo
// or redo.
void TFPROFINET_Modules_Def::Restore_Slots(const TWorking_Slots& state, const TShown_Rows& rows)
{
    Guard([&] {
        SlotList = Copy_Working_Slots(state);
        Recorded_Text = Slots_Text(SlotList);
        Refill_Slot_Table(rows.Slot_Row, rows.Slot_Cell, rows.Subslot_Cell);
        // The parameter row is reselected only if it still exists in the refilled parameter table;
        // the -1 given by slot-table edits skips this.
        if (rows.Param_Row >= 0 && rows.Param_Row < ASG_ModProp->Row_Count()) {
            const QModelIndex at = ASG_ModProp->model()->index(rows.Param_Row, Col_Param_Value);
            ASG_ModProp->setCurrentIndex(at);
            ASG_ModProp->scrollTo(at);
        }
    });
}

bool TFPROFINET_Modules_Def::eventFilter(QObject* watched, QEvent* event)
{
    // Enter_Presses_Button handles Enter on the four buttons that FormCreate routes through this
    // filter.
    if (Enter_Presses_Button(watched, event))
        return true;
    return TWindow_Base::eventFilter(watched, event);
}

void TFPROFINET_Modules_Def::Undo_Key(bool redo)
{
    if (ASG_SlotModule->Editing() || ASG_ModProp->Editing())
        return;
    if (redo)
        Edits->redo();
    else
        Edits->undo();
}

bool TFPROFINET_Modules_Def::Has_Unsaved_Edits() const
{
    // Compares text forms, so a change reverted by hand counts as no edit. An empty SlotList never
    // counts.
    return Device != nullptr && !SlotList.empty() && Slots_Text(SlotList) != Slots_Text(Device->SlotList);
}

void TFPROFINET_Modules_Def::Show_Edited_Mark()
{
    setWindowModified(Has_Unsaved_Edits());
}

void TFPROFINET_Modules_Def::reject()
{
    if (Has_Unsaved_Edits()) {
        // Save goes through Btn_OKClick, which may still stop on parameter errors. Any answer
        // other than Save or Discard keeps the window open.
        switch (Ask_Save_Discard(this, Text(Txt_Close_Question), Text(Txt_Take_Edits), Text(Txt_Discard),
                                 Text(Txt_Keep_Editing))) {
        case QMessageBox::Save:
            Btn_OKClick(); // closes only when the engineer lets the values go through
            return;
        case QMessageBox::Discard:
            break;
        default:
            return;
        }
    }
    TWindow_Base::reject();
}

void TFPROFINET_Modules_Def::Init_Table()
{
    ASG_SlotModule->Set_Col_Count(Slot_Table_Columns);
    for (int c = 0; c < Slot_Table_Columns; ++c)
        ASG_SlotModule->Set_Col_Width(c, Slot_Widths[c]);
    // Hides every column from Col_Address_In to Col_Quantity_Out, the four address and quantity
    // columns that ASG_SlotModuleEditCellDone treats as one adjacent range.
    for (int c = Col_Address_In; c <= Col_Quantity_Out; ++c)
        ASG_SlotModule->Set_Col_Hidden(c, true);
    ASG_ModProp->Set_Col_Count(Parameter_Table_Columns);
    for (int c = 0; c < Parameter_Table_Columns; ++c)
        ASG_ModProp->Set_Col_Width(c, Param_Widths[c]);
    // Each table starts with one read-only row, so nothing can be edited before FormShow fills the
    // tables.
    for (TGrid* g : {ASG_SlotModule, ASG_ModProp}) {
        g->Clear_Rows();
        g->Set_Row_Count(1);
        for (int c = 0; c < g->Col_Count(); ++c)
            g->Set_Read_Only(0, c, true);
    }
}

void TFPROFINET_Modules_Def::FormShow()
{
    // Filling mutes the row-change handler around Select_Row. The parameters of row 0 are then
    // shown once, before Go_To_Place may jump to a requested place.
    Guard([this] {
        Compile_Def_Val_Table();
        Filling = true;
        ASG_SlotModule->Select_Row(0);
        Filling = false;
        Show_Parameters_Of_Row(0);
        Go_To_Place();
    });
}

// Joins the order-number line and the info line; either may be absent, and the result is empty
// when both are.
QString TFPROFINET_Modules_Def::Item_Hint(const TRow_Cell& cell) const
{
    QStringList lines;
    if (!cell.Order_Number.empty())
        lines << Text(Txt_Order_Number) + Q(cell.Order_Number);
    if (!cell.Info.empty())
        lines << Q(cell.Info);
    return lines.join(QLatin1Char('\n'));
}

// Empty when the value fits. Otherwise there is one line per limit that is present: a negative
// Max_Chars or Max_Bytes means that limit is left out. With Max_Chars 8, Max_Bytes -1 and Allowed
// empty, the hint has a single line.
QString TFPROFINET_Modules_Def::Check_Hint(const TValue_Check& check) const
{
    if (check.Fits)
        return {};
    QStringList lines;
    if (!check.Allowed.empty())
        lines << Text(Txt_Out_Of_Range) + Q(check.Allowed);
    if (check.Max_Chars >= 0)
        lines << Text(Txt_Too_Many_Chars) + QString::number(check.Max_Chars);
    if (check.Max_Bytes >= 0)
        lines << Text(Txt_Too_Many_Bytes) + QString::number(check.Max_Bytes);
    return lines.join(QLatin1Char('\n'));
}

// Rebuilds a table from model rows. It first undoes earlier merges and clears the rows, then sets
// each cell's text, read-only flag, colour, kind, check state and hint; a merged row spans all its
// cells once they are set.
void TFPROFINET_Modules_Def::Fill_Grid(TGrid* grid, const std::vector<TTable_Row>& rows)
{
    grid->Split_All_Cells();
    grid->Clear_Rows();
    grid->Set_Row_Count(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TTable_Row& row = rows[static_cast<size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.Cells.size()); ++c) {
            const TRow_Cell& cell = row.Cells[static_cast<size_t>(c)];
            if (!cell.Text.empty())
                grid->Set_Text(r, c, Q(cell.Text));
            if (cell.Read_Only)
                grid->Set_Read_Only(r, c, true);
            grid->Set_Color(r, c, QColor(QRgb(cell.Colour)));
            if (cell.Kind != TCell_Kind::Text)
                grid->Set_Kind(r, c, Grid_Kind(cell.Kind));
            if (cell.Checked)
                grid->Set_Checked(r, c, true);
            // Later hints overwrite earlier ones. The order is: item hint or subslot name, then
            // the check hint for a failing value, then the allowed-values and findings text. The
            // last case that applies wins.
            if (!cell.Order_Number.empty() || !cell.Info.empty())
                grid->Set_Hint(r, c, Item_Hint(cell));
            else if (grid == ASG_SlotModule && c == Col_Subslot && !cell.Text.empty())
                grid->Set_Hint(r, c, Q(cell.Text)); // the narrow column cuts the subslot's name
            if (!cell.Check.Fits) {
                grid->Set_Font_Color(r, c, Qt::red);
                grid->Set_Hint(r, c, Check_Hint(cell.Check));
            }
            if (!cell.Allowed.empty() || !cell.Check.Fits) {
                QStringList lines;
                if (!cell.Allowed.empty())
                    lines << Q(Fill_Rule_Text(Text(Txt_Allowed).toStdString(), {cell.Allowed}));
                lines << Rule_Texts(Ctx, cell.Check.Findings);
                grid->Set_Hint(r, c, lines.join('\n'));
            }
        }
        if (row.Merged)
            grid->Merge_Cells(r, 0, static_cast<int>(row.Cells.size()));
    }
}

void TFPROFINET_Modules_Def::Compile_Def_Val_Table()
{
    Filling = true;
    // Filling keeps the row-change handler quiet while the rows are replaced.
    Fill_Grid(ASG_SlotModule, Slot_Table_Rows(SlotList));
    Filling = false;
}

void TFPROFINET_Modules_Def::Show_Submodule_Parameters(TPROFINET_Subslot* SubSlot)
{
    Fill_Grid(ASG_ModProp, Parameter_Rows(SubSlot));
    Show_Status();
}

void TFPROFINET_Modules_Def::Show_Status()
{
    Show_Edited_Mark();
    // The status line checks only the subslot of the selected row; Parameter_Errors checks all
    // slots when OK is pressed.
    const TPROFINET_Subslot* ss = Row_Place(ASG_SlotModule->Selected_Row()).Subslot;
    TRule_Findings found;
    if (ss)
        for (const auto& g : ss->ParametersList)
            for (const auto& p : g->Parameters_List)
                for (auto&& f : Check_Param_Value(*p, p->FValue).Findings)
                    found.push_back(std::move(f));
    L_Rule_Status->Show_Findings(Ctx, found);
}

// Walks every slot, subslot, parameter group and parameter and gives one line per rule finding.
// Each line is prefixed with the place text built from the slot, module, subslot, submodule and
// parameter; a missing module or submodule contributes an empty name.
QStringList TFPROFINET_Modules_Def::Parameter_Errors() const
{
    QStringList lines;
    for (const auto& slot : SlotList) {
        for (const auto& ss : slot->SubSlotList) {
            for (const auto& g : ss->ParametersList) {
                for (const auto& p : g->Parameters_List) {
                    for (const TRule_Finding& f : Check_Param_Value(*p, p->FValue).Findings) {
                        TFinding_Place place;
                        place.Slot = slot->FSlotNum;
                        place.Module = slot->Selected_Module ? slot->Selected_Module->FName : std::string();
                        place.Subslot = ss->FSubslotNum;
                        place.Submodule = ss->Selected_SubModule ? ss->Selected_SubModule->FName : std::string();
                        place.Parameter = p->FName;
                        lines << Q(Place_Text(place, [this](int i) { return Text(i).toStdString(); })) + ": " +
                                     Rule_Text(Ctx, f);
                    }
                }
            }
        }
    }
    return lines;
}

void TFPROFINET_Modules_Def::Btn_OKClick()
{
    const QStringList errors = Parameter_Errors();
    // With errors, OK needs a Yes to a confirmation that lists them all. Without errors it accepts
    // at once.
    if (!errors.isEmpty() &&
        Show_Message(this, MsgKind::Confirmation,
                     Text(Txt_Errors_Intro) + "\n\n" + errors.join('\n') + "\n\n" + Text(Txt_Errors_Question)) !=
            QMessageBox::Yes)
        return;
    accept();
}

// Show_Place is used once: it is reset before the search, so a later showing does not jump again.
void TFPROFINET_Modules_Def::Go_To_Place()
{
    if (!Show_Place)
        return;
    const TFinding_Place place = *Show_Place;
    Show_Place.reset();
    const std::vector<TTable_Row> rows = Slot_Table_Rows(SlotList);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto at = Row_Place(r);
        // A row matches on slot number, and also on subslot number when place.Subslot is not
        // negative. For example, Slot 2 with Subslot -1 takes the first row of slot 2.
        if (!at.Slot || at.Slot->FSlotNum != place.Slot || (place.Subslot >= 0 && (!at.Subslot || at.Subslot->FSubslotNum != place.Subslot)))
            continue;
        ASG_SlotModule->Select_Row(r);
        Show_Parameters_Of_Row(r);
        // Without a subslot or a parameter name, selecting the row is the whole destination.
        if (!at.Subslot || place.Parameter.empty())
            return;
        // Scans the parameter rows in order. The first parameter named place.Parameter gets its
        // value cell made current and focused; with no match, only the slot row stays chosen.
        for (int k = 0; k < ASG_ModProp->Row_Count(); ++k) {
            const TParam* p = Locate_Parameter(*at.Subslot, k);
            if (p && p->FName == place.Parameter) {
                ASG_ModProp->setCurrentIndex(ASG_ModProp->model()->index(k, Col_Param_Value));
                ASG_ModProp->setFocus();
                return;
            }
        }
        return;
    }
}

// Maps a table row back to its slot and subslot through the texts in the slot and subslot cells,
// not through the index. A row out of range gives an empty place.
TRow_Place TFPROFINET_Modules_Def::Row_Place(int row) const
{
    if (row < 0 || row >= ASG_SlotModule->Row_Count())
        return {};
    return Locate_Slot_Row(SlotList, ASG_SlotModule->Text(row, Col_Slot).toStdString(),
                           ASG_SlotModule->Text(row, Col_Subslot).toStdString());
}

void TFPROFINET_Modules_Def::Show_Parameters_Of_Row(int row)
{
    // A row without a subslot passes null, which still refills the parameter table and the status.
    Show_Submodule_Parameters(Row_Place(row).Subslot);
}

// --- slot table -----------------------------------------------------------------

void TFPROFINET_Modules_Def::ASG_SlotModuleClickCell(int ARow, int)
{
    Guard([&] { Show_Parameters_Of_Row(ARow); });
}

void TFPROFINET_Modules_Def::ASG_SlotModuleGetEditorType(int ARow, int ACol, TGrid::Editor& editor)
{
    Guard([&] {
        // Only the module and submodule columns get a per-row editor; for other columns the editor
        // is left as the grid passed it.
        if (ACol != Col_Module && ACol != Col_Submodule)
            return;
        const auto choices = Slot_Editor_Choices(Row_Place(ARow), ACol);
        // No choices for the row gives a plain text editor with no items.
        editor.Kind = choices ? TGrid::Cell_Kind::Combo : TGrid::Cell_Kind::Text;
        editor.Items = choices ? To_List(*choices) : QStringList();
    });
}

void TFPROFINET_Modules_Def::ASG_SlotModuleComboChange(int ARow, int ACol, int, const QString& ASelection)
{
    Guard([&] {
        const TRow_Place place = Row_Place(ARow);
        if (ACol == Col_Module && place.Slot)
            Choose_Module(*place.Slot, ASelection.toStdString());
        else if (ACol == Col_Submodule && place.Subslot)
            Choose_Submodule(*place.Subslot, ASelection.toStdString());
        else
            return;
        // Passes -1 because a module or submodule choice has no parameter row to show again.
        Record_Edit(ARow, -1);
        // The list that reported the choice is still open in its row; the
        // table is filled anew once the list has closed.
        QMetaObject::invokeMethod(
            this,
            [this, ARow, slotCell = ASG_SlotModule->Text(ARow, Col_Slot).toStdString(),
             subslotCell = ASG_SlotModule->Text(ARow, Col_Subslot).toStdString()] {
                // The cell texts were captured before the refill, so the row is found again by its
                // slot and subslot even when the choice adds or removes rows.
                Guard([&] { Refill_Slot_Table(ARow, slotCell, subslotCell); });
            },
            Qt::QueuedConnection);
    });
}

void TFPROFINET_Modules_Def::Refill_Slot_Table(int row, const std::string& slotCell,
                                               const std::string& subslotCell)
{
    // Fill the table anew and keep the row of the change selected.
    const std::vector<TTable_Row> rows = Slot_Table_Rows(SlotList);
    Filling = true;
    Fill_Grid(ASG_SlotModule, rows);
    // The changed row is looked up by its cell texts. When it is gone, the old row number is used,
    // clamped to the last row: row 7 in a table shrunk to 5 rows selects row 4.
    const int again = Find_Slot_Row(rows, slotCell, subslotCell);
    ASG_SlotModule->Select_Row(again >= 0 ? again : std::min(row, ASG_SlotModule->Row_Count() - 1));
    Filling = false;
    // The parameters are shown once, after Filling ends, for whichever row ended up selected.
    Show_Parameters_Of_Row(ASG_SlotModule->Selected_Row());
}

void TFPROFINET_Modules_Def::ASG_SlotModuleCheckBoxChange(int ARow, int ACol, bool State)
{
    Guard([&] {
        if (TPROFINET_Subslot* ss = Row_Place(ARow).Subslot) {
            // Only rows that resolve to a subslot take a flag change; other rows record nothing.
            Set_Subslot_Flag(*ss, ACol, State);
            Record_Edit(ARow, -1);
        }
    });
    Show_Edited_Mark();
}

void TFPROFINET_Modules_Def::ASG_SlotModuleEditCellDone(int ARow, int ACol, const QString& Value)
{
    Guard([&] {
        TPROFINET_Subslot* ss = Row_Place(ARow).Subslot;
        if (!ss)
            return;
        Set_Subslot_Text(*ss, ACol, Value.toStdString());
        // The four integers show what was stored (0 for a text that is no number).
        const int stored[] = {ss->FStartAddIn, ss->FQuantityIn, ss->FStartAddOut, ss->FQuantityOut};
        if (ACol >= Col_Address_In && ACol <= Col_Quantity_Out)
            ASG_SlotModule->Set_Text(ARow, ACol, QString::number(stored[ACol - Col_Address_In]));
        Record_Edit(ARow, -1);
    });
    Show_Edited_Mark();
}

// --- parameter table ------------------------------------------------------------

namespace {

// The parameter of a parameter-table row, through the slot table's current
// row; null for headings, empty rows and rows that cannot be placed.
TParam* Param_Of(const TRow_Place& place, int row)
{
    return place.Subslot ? Locate_Parameter(*place.Subslot, row) : nullptr;
}

} // namespace

void TFPROFINET_Modules_Def::ASG_ModPropGetEditorType(int ARow, int ACol, TGrid::Editor& editor)
{
    Guard([&] {
        const TParam* p = Param_Of(Row_Place(ASG_SlotModule->Selected_Row()), ARow);
        // Validate is reset first, so a validator set for an earlier cell is not left on this one.
        editor.Validate = nullptr;
        // A parameter with a DiscreteSL list gets a combo of those texts before Value_Editor is
        // consulted.
        if (ACol == Col_Param_Value && p && !p->DiscreteSL.empty()) {
            editor.Kind = TGrid::Cell_Kind::Combo;
            editor.Items = To_List(p->DiscreteSL);
            return;
        }
        editor.Kind = TGrid::Cell_Kind::Text;
        editor.Items.clear();
        if (ACol != Col_Param_Value || !p)
            return;
        const TValue_Editor e = Value_Editor(*p);
        if (e.K == TValue_Editor::Kind::List) {
            editor.Kind = TGrid::Cell_Kind::Combo;
            editor.Items = To_List(e.Items);
        } else if (e.K == TValue_Editor::Kind::Check) {
            editor.Kind = TGrid::Cell_Kind::Check;
        } else {
            // A value the parameter cannot take cannot be typed; the
            // parameter is looked up again, the table may have changed.
            const TParam* param = p;
            // Captures the parameter pointer. Check_Typing rates each change of the text as
            // complete, as still able to become valid, or as refused.
            editor.Validate = [param](const QString& text) {
                switch (Check_Typing(*param, text.toStdString())) {
                case TTyping::Acceptable:
                    return QValidator::Acceptable;
                case TTyping::Intermediate:
                    return QValidator::Intermediate;
                case TTyping::Invalid:
                    break;
                }
                return QValidator::Invalid;
            };
        }
    });
}

void TFPROFINET_Modules_Def::ASG_ModPropComboChange(int ARow, int ACol, int, const QString& ASelection)
{
    Guard([&] {
        TParam* p = Param_Of(Row_Place(ASG_SlotModule->Selected_Row()), ARow);
        if (ACol != Col_Param_Value || !p)
            return;
        // With a discrete list, the choice is stored through Choose_Param_Value; otherwise the
        // chosen text is stored as if typed.
        if (!p->DiscreteList.empty())
            Choose_Param_Value(*p, ASelection.toStdString());
        else
            Set_Param_Text(*p, ACol, ASelection.toStdString()); // a number from the list of allowed ones
        Record_Edit(ASG_SlotModule->Selected_Row(), ARow);
        Show_Value_Check(ARow, Check_Param_Value(*p, p->FValue));
    });
}

void TFPROFINET_Modules_Def::ASG_ModPropCheckBoxChange(int ARow, int ACol, bool State)
{
    Guard([&] {
        TParam* p = Param_Of(Row_Place(ASG_SlotModule->Selected_Row()), ARow);
        if (ACol != Col_Param_Value || !p)
            return;
        // A check box stores its state as the text 1 or 0.
        Set_Param_Text(*p, ACol, State ? "1" : "0");
        Record_Edit(ASG_SlotModule->Selected_Row(), ARow);
        Show_Value_Check(ARow, Check_Param_Value(*p, p->FValue));
    });
}

void TFPROFINET_Modules_Def::ASG_ModPropEditCellDone(int ARow, int ACol, const QString& Value)
{
    Guard([&] {
        TParam* p = Param_Of(Row_Place(ASG_SlotModule->Selected_Row()), ARow);
        if (!p)
            return;
        Set_Param_Text(*p, ACol, Value.toStdString());
        Record_Edit(ASG_SlotModule->Selected_Row(), ARow);
        // Only the value column is checked. Edits to other columns are stored and recorded but
        // leave colour and hint unchanged.
        if (ACol == Col_Param_Value)
            Show_Value_Check(ARow, Check_Param_Value(*p, p->FValue));
    });
}

void TFPROFINET_Modules_Def::Show_Value_Check(int row, const TValue_Check& check)
{
    // A default QColor resets the font colour once the value fits.
    ASG_ModProp->Set_Font_Color(row, Col_Param_Value, check.Fits ? QColor() : QColor(Qt::red));
    const TParam* p = Param_Of(Row_Place(ASG_SlotModule->Selected_Row()), row);
    // When the parameter is found, the hint also lists the allowed values; otherwise it gives only
    // Check_Hint's limit lines.
    ASG_ModProp->Set_Hint(row, Col_Param_Value, p ? Value_Hint(*p, check) : Check_Hint(check));
    Show_Status();
}

QString TFPROFINET_Modules_Def::Value_Hint(const TParam& p, const TValue_Check& check) const
{
    QStringList lines;
    // The allowed-values line comes first and only when Value_Editor reports a non-empty range;
    // the findings follow it.
    if (const std::string allowed = Value_Editor(p).Allowed; !allowed.empty())
        lines << Q(Fill_Rule_Text(Text(Txt_Allowed).toStdString(), {allowed}));
    lines << Rule_Texts(Ctx, check.Findings);
    return lines.join('\n');
}

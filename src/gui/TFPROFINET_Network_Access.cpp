/*
 * The network window: it loads the project's PROFINET devices into List_PROFINET_Device, shows
 * them in a sortable list (Row_Device maps each list row to a device index) and shows one device,
 * Shown_Device, in the property panel below, checking the rules as the engineer types. Every
 * change reaches Check_Fields or Show_Edited_Mark, and both end in Record_Edit, which compares the
 * network's save text with Recorded_Text and pushes a TNetwork_Edit when they differ; undo and
 * redo rebuild the list from a stored text. FormShow must run before anything else: it loads the
 * file and resets the undo stack. Module edits go through the module window's Edit_Slots and are
 * applied to the device here, and OK writes the file only after the engineer confirms any dropped
 * devices or rule errors.
 */
#include "TFPROFINET_Network_Access.h"

#include "DialogFrame.h"
#include "GuiCommon.h"
#include "IPv4Edit.h"
#include "MessageBoxes.h"
#include "Rule_Marks.h"
#include "TFPROFINETCatalog.h"
#include "TFPROFINET_Modules_Def.h"
#include "TFPROFINET_Online.h"
#include "TFProcess_Image.h"
#include "TGrid.h"
#include "TitleBand.h"

#include "comm/UParGen.h"
#include "common/Errors.h"
#include "gsdml/TGSDML.h"
#include "network/Network_Window_Rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

namespace {

// The starting client size; FormCreate centres a window of this size on the primary screen.
constexpr int Client_Width = 1150;
constexpr int Client_Height = 583;
// One width per list column, in column order; the array's size is Device_List_Columns, so a new
// column needs an entry here and in Column_Headers.
constexpr int Column_Widths[quildor::Device_List_Columns] = {65, 150, 110, 110, 140, 110, 140, 180, 220, 90};
// Headers: number, name of station, IP address, update time, vendor,
// product family, name, access point, GSDML file, mnemonic.
constexpr int Column_Headers[quildor::Device_List_Columns] = {1102, 1115, 1117, 1120, 1103,
                                                              1104, 1105, 1177, 1106, 1107};

// Short converter for the many std::string texts the network code returns.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Texts of the rules' summary before OK saves an error.
constexpr int Txt_Errors_Intro = 1166;
constexpr int Txt_Errors_Question = 1167;
// Filled by Fill_Rule_Text with the device's index in the network (from 0) and its name of
// station, as Network_Errors and Delete_Device do.
constexpr int Txt_Place_Device = 41; // "Device %1 "%2""
constexpr int Txt_Close_Question = 1172;
constexpr int Txt_Save = 1173;
constexpr int Txt_Discard = 1174;
constexpr int Txt_Keep_Editing = 1175;
constexpr int Txt_Delete_Question = 1176;
constexpr int Txt_Move_Up = 1197;
constexpr int Txt_Move_Down = 1198;

// The answer timeout of factor entry `index` at the device's update time,
// above 1920 ms: the device would not be declared lost in time.
quildor::TRule_Findings Answer_Findings(const quildor::TPROFINET_Device& dev, int index)
{
    // `index + 3` is the answer factor, as in the answer list, and the product is formed in
    // double. Example: send clock 32, ratio 128, index 12 (factor 15) gives 32 * 128 * 0.03125 *
    // 15 = 1920, which passes; index 13 (factor 16) gives 2048 and an Error.
    const double ms = static_cast<double>(dev.FSendClock) * dev.FReductionRadio * 0.03125 * (index + 3);
    if (ms <= 1920)
        return {};
    // One Error finding whose argument is the same answer time text the panel shows next to the
    // list.
    return {{quildor::TSeverity::Error, quildor::rule_text::Answer_Time_Too_Long,
             {quildor::Answer_Time_Text(dev, index)}}};
}

// One edit of the network: its save text before and after. The first
// redo is the edit itself, already done.
class TNetwork_Edit : public QUndoCommand {
public:
    // W is the window whose Edits stack owns this step; Edits is a child of that window, so the
    // pointer cannot outlive it.
    TNetwork_Edit(TFPROFINET_Network_Access* window, std::string before, std::string after, int shownBefore,
                  int shownAfter)
        : W(window), Before(std::move(before)), After(std::move(after)), Shown_Before(shownBefore),
          Shown_After(shownAfter)
    {
    }
    // Undo sets the network back to the text before the edit and selects the device shown before
    // it.
    void undo() override { W->Restore_Network_Text(Before, Shown_Before); }
    // QUndoStack::push calls redo at once, when the window already holds After: Done lets that
    // first call pass and makes each later redo restore After.
    void redo() override
    {
        if (Done)
            W->Restore_Network_Text(After, Shown_After);
        Done = true;
    }

private:
    TFPROFINET_Network_Access* W;
    std::string Before, After;
    int Shown_Before, Shown_After;
    bool Done = false;
};

} // namespace

// Master exists from construction, so the rule checks always have facts; Read_Master_Facts later
// overwrites it in place.
TFPROFINET_Network_Access::TFPROFINET_Network_Access(TApp_Context& ctx, QWidget* parent)
    : TWindow_Base(ctx, parent), Master(std::make_unique<quildor::TMaster_Facts>())
{
    setObjectName(QStringLiteral("FPROFINET_Network_Access"));
    FormCreate();
}

TFPROFINET_Network_Access::~TFPROFINET_Network_Access() = default;

// Builds every widget once; FormShow fills them on each opening.
void TFPROFINET_Network_Access::FormCreate()
{
    const TDialog_Frame frame = Make_Dialog_Frame(this, QStringLiteral("P_Network"));
    P_Title = frame.Title;
    auto* body = new QVBoxLayout(frame.Body);
    body->setContentsMargins(0, 0, 0, 0);

    // Children cannot be collapsed, so neither the list nor the property panel can be dragged to
    // zero height.
    Splitter1 = new QSplitter(Qt::Vertical, frame.Body);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setChildrenCollapsible(false);
    body->addWidget(Splitter1, 1);

    // The device list with its three buttons.
    auto* listPanel = new QWidget(Splitter1);
    listPanel->setObjectName("P_ListDevice");
    auto* listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(8, 8, 8, 4);
    ACG_ListDevice = new TGrid(listPanel);
    ACG_ListDevice->setObjectName("ACG_ListDevice");
    ACG_ListDevice->Set_Col_Count(quildor::Device_List_Columns);
    for (int c = 0; c < quildor::Device_List_Columns; ++c)
        ACG_ListDevice->Set_Col_Width(c, Column_Widths[c]);
    ACG_ListDevice->Set_Row_Select(true);
    // A maximised window gives its extra width to the last column.
    ACG_ListDevice->horizontalHeader()->setStretchLastSection(true);
    // The list is never edited in place: names and addresses change only through the panel's
    // fields.
    ACG_ListDevice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click on a header sorts by that column, a second one the other way.
    ACG_ListDevice->horizontalHeader()->setSectionsClickable(true);
    ACG_ListDevice->horizontalHeader()->setSortIndicatorShown(true);
    // The indicator starts on Sort_Column; the header handler below keeps it and Sort_Ascending in
    // step.
    ACG_ListDevice->horizontalHeader()->setSortIndicator(Sort_Column, Qt::AscendingOrder);
    listLayout->addWidget(ACG_ListDevice, 1);
    auto* listButtons = new QHBoxLayout;
    // Every button is made here; setAutoDefault(false) keeps a focused button from becoming the
    // dialog's default, so Enter stays with eventFilter.
    auto button = [this](QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(parent);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoDefault(false);
        return b;
    };
    Btn_Add_Catalog = button(listPanel, "Btn_Add_Catalog", QStyle::SP_FileDialogNewFolder);
    Btn_Delete_Device = button(listPanel, "Btn_Delete_Device", QStyle::SP_TrashIcon);
    Btn_Modules = button(listPanel, "Btn_Modules", QStyle::SP_FileDialogDetailedView);
    Btn_Process_Image = button(listPanel, "Btn_Process_Image", QStyle::SP_FileDialogContentsView);
    Btn_Copy = button(listPanel, "Btn_Copy", QStyle::SP_FileLinkIcon);
    Btn_Paste = button(listPanel, "Btn_Paste", QStyle::SP_DialogApplyButton);
    Btn_Move_Up = button(listPanel, "Btn_Move_Up", QStyle::SP_ArrowUp);
    Btn_Move_Down = button(listPanel, "Btn_Move_Down", QStyle::SP_ArrowDown);
    Btn_Undo = button(listPanel, "Btn_Undo", QStyle::SP_ArrowBack);
    Btn_Redo = button(listPanel, "Btn_Redo", QStyle::SP_ArrowForward);
    listButtons->addWidget(Btn_Add_Catalog);
    listButtons->addWidget(Btn_Delete_Device);
    listButtons->addWidget(Btn_Copy);
    listButtons->addWidget(Btn_Paste);
    listButtons->addWidget(Btn_Move_Up);
    listButtons->addWidget(Btn_Move_Down);
    listButtons->addWidget(Btn_Undo);
    listButtons->addWidget(Btn_Redo);
    listButtons->addWidget(Btn_Modules);
    listButtons->addWidget(Btn_Process_Image);
    listButtons->addStretch(1);
    listLayout->addLayout(listButtons);

    // --- Online: find the devices on the wire and name them (its own window) ---
    TFPROFINET_Online::Add_Online_Button(
        this, Ctx, listButtons, listButtons->indexOf(Btn_Process_Image) + 1,
        [this] { return quildor::dcp::Project_Devices_Of(List_PROFINET_Device); },
        [this] {
            return Device_Of_Row(ACG_ListDevice->Selected_Row());
        });
    // Delete in the list deletes the selected device (asking first); in an
    // edit it stays the key that deletes characters.
    auto* del = new QShortcut(QKeySequence::Delete, ACG_ListDevice);
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &TFPROFINET_Network_Access::Delete_Device);
    // Ctrl+C and Ctrl+V copy devices in the list; in an edit they copy text.
    auto* copy = new QShortcut(QKeySequence::Copy, ACG_ListDevice);
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &TFPROFINET_Network_Access::Copy_Device);
    auto* paste = new QShortcut(QKeySequence::Paste, ACG_ListDevice);
    paste->setContext(Qt::WidgetShortcut);
    connect(paste, &QShortcut::activated, this, &TFPROFINET_Network_Access::Paste_Device);
    // Ctrl+Up and Ctrl+Down move the selected device in the network order.
    auto* up = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), ACG_ListDevice);
    up->setContext(Qt::WidgetShortcut);
    connect(up, &QShortcut::activated, this, [this] { Move_Device(-1); });
    auto* down = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), ACG_ListDevice);
    down->setContext(Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, [this] { Move_Device(1); });
    connect(Btn_Move_Up, &QPushButton::clicked, this, [this] { Move_Device(-1); });
    connect(Btn_Move_Down, &QPushButton::clicked, this, [this] { Move_Device(1); });
    connect(Btn_Copy, &QPushButton::clicked, this, &TFPROFINET_Network_Access::Copy_Device);
    connect(Btn_Paste, &QPushButton::clicked, this, &TFPROFINET_Network_Access::Paste_Device);
    // The buttons start disabled because canUndoChanged and canRedoChanged fire only on a change,
    // never for the stack's initial state.
    Edits = new QUndoStack(this);
    Btn_Undo->setEnabled(false);
    Btn_Redo->setEnabled(false);
    connect(Edits, &QUndoStack::canUndoChanged, Btn_Undo, &QWidget::setEnabled);
    connect(Edits, &QUndoStack::canRedoChanged, Btn_Redo, &QWidget::setEnabled);
    connect(Btn_Undo, &QPushButton::clicked, Edits, &QUndoStack::undo);
    connect(Btn_Redo, &QPushButton::clicked, Edits, &QUndoStack::redo);
    // Window-wide; an edit with the focus keeps Ctrl+Z for its own text.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, Edits, &QUndoStack::undo);
    auto* redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this);
    connect(redo, &QShortcut::activated, Edits, &QUndoStack::redo);

    // The property panel of the selected device.
    ScrollBox1 = new QScrollArea(Splitter1);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    P_Device_Properties = new QFrame;
    P_Device_Properties->setObjectName("P_Device_Properties");
    auto* grid = new QGridLayout(P_Device_Properties);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(12);
    grid->setColumnMinimumWidth(0, 170);
    grid->setColumnStretch(1, 1);
    // Labels for the property panel; bold ones are section headings.
    auto label = [this](const char* name, bool bold = false) {
        auto* l = new QLabel(P_Device_Properties);
        l->setObjectName(name);
        if (bold)
            l->setFont(App_Font(11, true));
        return l;
    };
    L_Dev_Properties = label("L_Dev_Properties", true);
    L_Dev_DevProp_NameStation = label("L_Dev_DevProp_NameStation");
    E_Dev_DevProp_NameStation = new QLineEdit(P_Device_Properties);
    E_Dev_DevProp_NameStation->setObjectName("E_Dev_DevProp_NameStation");
    L_Dev_DevProp_IPAddress = label("L_Dev_DevProp_IPAddress");
    E_Dev_DevProp_IPAddress = new TIPv4_Edit(P_Device_Properties);
    E_Dev_DevProp_IPAddress->setObjectName("E_Dev_DevProp_IPAddress");
    CB_Dev_DevProp_New_Session_SPI = new QCheckBox(P_Device_Properties);
    CB_Dev_DevProp_New_Session_SPI->setObjectName("CB_Dev_DevProp_New_Session_SPI");
    L_Dev_CycTime = label("L_Dev_CycTime", true);
    L_Dev_CycTime_Update = label("L_Dev_CycTime_Update");
    CB_Dev_CycTime_Update = new QComboBox(P_Device_Properties);
    CB_Dev_CycTime_Update->setObjectName("CB_Dev_CycTime_Update");
    L_Dev_CycTime_Answer = label("L_Dev_CycTime_Answer");
    CB_Dev_CycTime_Answer = new QComboBox(P_Device_Properties);
    CB_Dev_CycTime_Answer->setObjectName("CB_Dev_CycTime_Answer");
    // 253 entries: entry i is factor i + 3 (factor 3 at 0, factor 255 at 252), and FAnswerTime
    // holds that entry index, as Show_Data_Device's setCurrentIndex shows.
    for (int f = 3; f <= 255; ++f) // entry i means factor i + 3
        CB_Dev_CycTime_Answer->addItem(QString::number(f));
    L_Dev_CycTime_Answer_Real = label("L_Dev_CycTime_Answer_Real");
    L_Dev_CycTime_Answer_Real->setMinimumWidth(120);
    for (QComboBox* c : {CB_Dev_CycTime_Update, CB_Dev_CycTime_Answer})
        c->setMinimumWidth(120);

    grid->addWidget(L_Dev_Properties, 0, 0, 1, 3);
    grid->addWidget(L_Dev_DevProp_NameStation, 1, 0);
    grid->addWidget(E_Dev_DevProp_NameStation, 1, 1, 1, 2);
    grid->addWidget(L_Dev_DevProp_IPAddress, 2, 0);
    grid->addWidget(E_Dev_DevProp_IPAddress, 2, 1, 1, 2);
    grid->addWidget(CB_Dev_DevProp_New_Session_SPI, 3, 0, 1, 3);
    grid->addWidget(L_Dev_CycTime, 4, 0, 1, 3);
    grid->addWidget(L_Dev_CycTime_Update, 5, 0);
    grid->addWidget(CB_Dev_CycTime_Update, 5, 1, Qt::AlignLeft);
    grid->addWidget(L_Dev_CycTime_Answer, 6, 0);
    auto* answerRow = new QHBoxLayout;
    answerRow->addWidget(CB_Dev_CycTime_Answer);
    answerRow->addWidget(L_Dev_CycTime_Answer_Real);
    answerRow->addStretch(1);
    grid->addLayout(answerRow, 6, 1, 1, 2);
    // The empty last row takes any extra height, so the fields stay at the top.
    grid->setRowStretch(7, 1);
    ScrollBox1->setWidget(P_Device_Properties);
    // Extra height goes to the device list; the panel keeps its size.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);

    P_Button = frame.Buttons;
    QHBoxLayout* buttons = frame.Button_Row;
    // TRule_Status fills the button row's free width; Check_Fields puts one set of findings in it.
    L_Rule_Status = new TRule_Status(P_Button);
    buttons->addWidget(L_Rule_Status, 1);
    Btn_OK = button(P_Button, "Btn_OK", QStyle::SP_DialogOkButton);
    Btn_Cancel = button(P_Button, "Btn_Cancel", QStyle::SP_DialogCancelButton);
    Btn_OK->setMinimumWidth(100);
    Btn_Cancel->setMinimumWidth(100);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);

    connect(ACG_ListDevice, &TGrid::Click_Cell, this, &TFPROFINET_Network_Access::ACG_ListDeviceClickCell);
    connect(ACG_ListDevice, &TGrid::Dbl_Click_Cell, this,
            &TFPROFINET_Network_Access::ACG_ListDeviceDblClickCell);
    // Moving through the list with the keyboard shows each device too.
    connect(ACG_ListDevice->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid() && Device_Of_Row(now.row()) != Shown_Device)
                    ACG_ListDeviceClickCell(now.row(), now.column());
            });
    // A click on the sorted column flips the order, a click on another column sorts it ascending:
    // column 2 ascending, click 2 gives descending, click 4 gives 4 ascending.
    connect(ACG_ListDevice->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        Sort_Ascending = column == Sort_Column ? !Sort_Ascending : true;
        Sort_Column = column;
        ACG_ListDevice->horizontalHeader()->setSortIndicator(
            column, Sort_Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        Show_Device_List(); // the shown device stays selected
        Check_Fields();
    });
    connect(Btn_Add_Catalog, &QPushButton::clicked, this, &TFPROFINET_Network_Access::Btn_Add_CatalogClick);
    connect(Btn_Delete_Device, &QPushButton::clicked, this,
            &TFPROFINET_Network_Access::Btn_Delete_DeviceClick);
    connect(Btn_Modules, &QPushButton::clicked, this, &TFPROFINET_Network_Access::Btn_ModulesClick);
    connect(Btn_Process_Image, &QPushButton::clicked, this,
            &TFPROFINET_Network_Access::Btn_Process_ImageClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFPROFINET_Network_Access::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The filter commits a field when it loses focus, Return commits it too, and each keystroke
    // only rechecks the rules against the typed text without storing it.
    for (QLineEdit* e : {E_Dev_DevProp_NameStation, E_Dev_DevProp_IPAddress}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::returnPressed, this, [this, e] { E_Dev_DevProp_Exit(e); });
        connect(e, &QLineEdit::textEdited, this, [this] { Check_Fields(); });
    }
    // activated fires only for the engineer's choice, not for the setCurrentIndex calls the window
    // makes itself.
    for (QComboBox* c : {CB_Dev_CycTime_Update, CB_Dev_CycTime_Answer})
        connect(c, &QComboBox::activated, this, [this, c] { CB_Dev_Change(c); });
    connect(CB_Dev_DevProp_New_Session_SPI, &QCheckBox::clicked, this,
            &TFPROFINET_Network_Access::CB_Dev_DevProp_New_Session_SPIClick);

    // Enter presses the button that has the focus. There is no default
    // button (Enter in an edit takes the value, never closes the window),
    // so the buttons pass Enter on to the filter.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->installEventFilter(this);
    ACG_ListDevice->installEventFilter(this);

    // The window starts with an empty list and a disabled panel until FormShow loads a network.
    P_Title->Set_Code(Q(Ctx.State.Software_Code));
    resize(Client_Width, Client_Height);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Set_Lang();
    Show_Device_List();
    Show_Data_Device(-1);
}

// Sets every visible text from the text table; the numbers are text ids.
void TFPROFINET_Network_Access::Set_Lang()
{
    // "[*]" is where Qt shows the window's modified mark.
    setWindowTitle(Text(1100) + QStringLiteral("[*]"));
    P_Title->Set_Desc(Text(1101));
    for (int c = 0; c < quildor::Device_List_Columns; ++c)
        ACG_ListDevice->Set_Header(c, Text(Column_Headers[c]));
    ACG_ListDevice->setAccessibleName(Text(1101));
    Btn_Add_Catalog->setText(With_Mnemonic(Text(1108), Text(1178)));
    Btn_Add_Catalog->setToolTip(Text(1109));
    Btn_Delete_Device->setText(With_Mnemonic(Text(1110), Text(1179)));
    Btn_Delete_Device->setToolTip(Text(1111));
    Btn_Modules->setText(With_Mnemonic(Text(1112), Text(1180)));
    Btn_Modules->setToolTip(Text(1113));
    Btn_Process_Image->setText(With_Mnemonic(Text(1170), Text(1181)));
    Btn_Process_Image->setToolTip(Text(1171));
    Btn_Copy->setText(With_Mnemonic(Text(1185), Text(1189)));
    Btn_Copy->setToolTip(Text(1186));
    Btn_Paste->setText(With_Mnemonic(Text(1187), Text(1190)));
    Btn_Paste->setToolTip(Text(1188));
    Btn_Move_Up->setToolTip(Text(Txt_Move_Up));
    Btn_Move_Down->setToolTip(Text(Txt_Move_Down));
    Btn_Undo->setText(With_Mnemonic(Text(1191), Text(1195)));
    Btn_Undo->setToolTip(Text(1192));
    Btn_Redo->setText(With_Mnemonic(Text(1193), Text(1196)));
    Btn_Redo->setToolTip(Text(1194));
    L_Dev_Properties->setText(Text(1114));
    L_Dev_DevProp_NameStation->setText(Text(1115));
    Set_Field_Hint(E_Dev_DevProp_NameStation, Text(1116));
    E_Dev_DevProp_NameStation->setAccessibleName(Text(1115));
    L_Dev_DevProp_IPAddress->setText(Text(1117));
    Set_Field_Hint(E_Dev_DevProp_IPAddress, Text(1118));
    E_Dev_DevProp_IPAddress->setAccessibleName(Text(1117));
    CB_Dev_DevProp_New_Session_SPI->setText(Text(1136));
    CB_Dev_DevProp_New_Session_SPI->setToolTip(Text(1137));
    L_Dev_CycTime->setText(Text(1119));
    L_Dev_CycTime_Update->setText(Text(1120));
    Set_Field_Hint(CB_Dev_CycTime_Update, Text(1121));
    CB_Dev_CycTime_Update->setAccessibleName(Text(1120));
    L_Dev_CycTime_Answer->setText(Text(1122));
    Set_Field_Hint(CB_Dev_CycTime_Answer, Text(1123));
    CB_Dev_CycTime_Answer->setAccessibleName(Text(1122));
    L_Dev_CycTime_Answer_Real->setAccessibleName(Text(1122));
    Btn_OK->setText(With_Mnemonic(Text(1124), Text(1182)));
    Btn_OK->setToolTip(Text(1125));
    Btn_Cancel->setText(With_Mnemonic(Text(1126), Text(1183)));
    Btn_Cancel->setToolTip(Text(1127));
    L_Rule_Status->setAccessibleName(Text(1114));
    // The findings' texts and hints are built in the current language, so they are built again.
    Check_Fields(); // the reasons in the new language
}

// Opens on a fresh load: devices from the last opening are dropped first and the master facts are
// read before the load, since the rules use them.
void TFPROFINET_Network_Access::FormShow()
{
    Delete_PROFINET_Device();
    Refused_Edit = nullptr;
    Read_Master_Facts();
    const bool loaded = Load_PROFINET_Network_Project();
    Show_Device_List();
    if (!List_PROFINET_Device.empty()) {
        ACG_ListDevice->Select_Row(0);
        Show_Data_Device(Device_Of_Row(0));
    } else {
        Show_Data_Device(-1);
    }
    // Showing the first device runs Check_Fields and so Record_Edit, which may push a step
    // measured against the last opening's text; clearing after it drops that step.
    Edits->clear();
    Spare_Devices.clear();
    // The first real edit is measured against the loaded text, and undoing it shows the device
    // shown now.
    Recorded_Text = Loaded_Text;
    Shown_At_Record = Shown_Device;
    Btn_Add_Catalog->setEnabled(loaded);
    // Copied_Text is never cleared on close, so a device copied in an earlier opening can still be
    // pasted.
    Btn_Paste->setEnabled(loaded && !Copied_Text.empty());
    // After a failed load the window holds no network to map.
    Btn_Process_Image->setEnabled(loaded);
    // Devices the load could not keep are reported once, with their reasons, when the window
    // opens.
    if (!Dropped.empty()) {
        const std::string report = quildor::Dropped_Devices_Report(
            Dropped, {Text(1139).toStdString(), Text(1140).toStdString(), Text(1141).toStdString(),
                      Text(1199).toStdString()});
        Show_Message(this, MsgKind::Warning, Text(1138) + "\n\n" + Q(report) + "\n\n" + Text(1142));
    }
    // Pending_Place is set only by Show_At; singleShot(0) runs once exec's event loop has started.
    if (Pending_Place)
        // After the window is on screen, so the module window opens over it.
        QTimer::singleShot(0, this, [this] { Go_To_Place(); });
}

// Rebuilds the master facts from the parameter file each time the window opens.
void TFPROFINET_Network_Access::Read_Master_Facts()
{
    quildor::TParGen p;
    // A missing or damaged file: the window's rules use the defaults the
    // Set Communication window would show.
    try {
        p = quildor::Read_ParGen(Ctx.State.File_ParGen);
    } catch (const std::exception&) {
        p = quildor::TParGen{};
    }
    *Master = quildor::Master_Facts(
        {p.PROFINET_Master_IP1, p.PROFINET_Master_IP2, p.PROFINET_Master_IP3, p.PROFINET_Master_IP4},
        {p.PROFINET_Master_SM1, p.PROFINET_Master_SM2, p.PROFINET_Master_SM3, p.PROFINET_Master_SM4},
        p.PROFINET_Master_NAME_STA);
}

// All findings of the shown device: name and address are checked as typed, timing and answer time
// as stored.
quildor::TRule_Findings TFPROFINET_Network_Access::Shown_Findings() const
{
    if (Shown_Device < 0)
        return {};
    const auto index = static_cast<size_t>(Shown_Device);
    const quildor::TPROFINET_Device& dev = *List_PROFINET_Device[index];
    quildor::TRule_Findings all = quildor::Check_Name_Field(
        List_PROFINET_Device, index, E_Dev_DevProp_NameStation->text().toStdString(), *Master);
    for (auto&& f : quildor::Check_Address_Field(List_PROFINET_Device, index,
                                                 E_Dev_DevProp_IPAddress->text().toStdString(), *Master))
        all.push_back(std::move(f));
    for (auto&& f : quildor::Check_Timing(dev))
        all.push_back(std::move(f));
    for (auto&& f : Answer_Findings(dev, dev.FAnswerTime))
        all.push_back(std::move(f));
    return all;
}

// Marks each field, fills the status line and the list's red numbers, then calls Show_Edited_Mark,
// so every caller of this method also records an undo step when the network text changed.
void TFPROFINET_Network_Access::Check_Fields()
{
    // With no device the marks and the status line are cleared; the edited mark and the undo
    // record still run.
    if (Shown_Device < 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{E_Dev_DevProp_NameStation, E_Dev_DevProp_IPAddress,
                                                          CB_Dev_CycTime_Update, CB_Dev_CycTime_Answer})
            Mark_Field(Ctx, w, {});
        L_Rule_Status->Show_Findings(Ctx, {});
        // No device shown: the last one deleted, or an undo back to none.
        // That is an edit (or its undoing) all the same.
        Show_Edited_Mark();
        return;
    }
    const auto index = static_cast<size_t>(Shown_Device);
    const quildor::TPROFINET_Device& dev = *List_PROFINET_Device[index];
    const auto name = quildor::Check_Name_Field(List_PROFINET_Device, index,
                                                E_Dev_DevProp_NameStation->text().toStdString(), *Master);
    const auto address = quildor::Check_Address_Field(List_PROFINET_Device, index,
                                                      E_Dev_DevProp_IPAddress->text().toStdString(), *Master);
    const auto timing = quildor::Check_Timing(dev);
    const auto answer = Answer_Findings(dev, dev.FAnswerTime);
    Mark_Field(Ctx, E_Dev_DevProp_NameStation, name);
    Mark_Field(Ctx, E_Dev_DevProp_IPAddress, address);
    Mark_Field(Ctx, CB_Dev_CycTime_Update, timing);
    Mark_Field(Ctx, CB_Dev_CycTime_Answer, answer);
    // The status line follows the field the engineer is in, else the first.
    const QWidget* at = focusWidget();
    const quildor::TRule_Findings* first = at == E_Dev_DevProp_IPAddress   ? &address
                                           : at == CB_Dev_CycTime_Update  ? &timing
                                           : at == CB_Dev_CycTime_Answer  ? &answer
                                           : at == E_Dev_DevProp_NameStation ? &name
                                                                          : nullptr;
    if (!first || first->empty())
        first = !name.empty() ? &name : !address.empty() ? &address : !timing.empty() ? &timing : &answer;
    L_Rule_Status->Show_Findings(Ctx, *first);
    // The device list shows which devices break a rule: their number red.
    for (size_t d = 0; d < List_PROFINET_Device.size(); ++d) {
        const auto found = quildor::Check_Device(List_PROFINET_Device, d, *Master);
        const int row = Row_Of_Device(static_cast<int>(d));
        ACG_ListDevice->Set_Font_Color(row, 0, quildor::Has_Error(found) ? QColor(Qt::red) : QColor());
        ACG_ListDevice->Set_Hint(row, 0, Rule_Texts(Ctx, found).join('\n'));
    }
    Show_Edited_Mark();
}

// Text typed in the name or address field but not yet taken counts as an edit as well.
bool TFPROFINET_Network_Access::Has_Unsaved_Edits() const
{
    // Before a load, and after a failed one, there is nothing OK could save.
    if (Load_Failed || Loaded_Text.empty())
        return false;
    if (Shown_Device >= 0) {
        const quildor::TPROFINET_Device& dev = *List_PROFINET_Device[static_cast<size_t>(Shown_Device)];
        if (E_Dev_DevProp_NameStation->text().toStdString() != dev.FNameOfStation ||
            E_Dev_DevProp_IPAddress->text().toStdString() != dev.FIPAddress)
            return true;
    }
    // Compares the whole network's save text with the text taken right after the load.
    return quildor::PROFINET_Network_Text(List_PROFINET_Device, Ctx.State.Current_Version) != Loaded_Text;
}

// Records first, so the modified mark and the undo stack agree.
void TFPROFINET_Network_Access::Show_Edited_Mark()
{
    Record_Edit();
    setWindowModified(Has_Unsaved_Edits());
}

// Only stored values reach the save text, so typing alone never makes a step; a step is made when
// a value is taken.
void TFPROFINET_Network_Access::Record_Edit()
{
    // With no loaded network there is nothing to compare.
    if (Load_Failed || Loaded_Text.empty())
        return;
    std::string now = quildor::PROFINET_Network_Text(List_PROFINET_Device, Ctx.State.Current_Version);
    // Undo shows the device that was shown before the step (the one moved
    // or deleted), redo the one shown after it.
    if (now != Recorded_Text)
        Edits->push(new TNetwork_Edit(this, std::exchange(Recorded_Text, now), now, Shown_At_Record, Shown_Device));
    // Updated on every call, step or not, so the next step's undo shows the device shown just
    // before that edit.
    Shown_At_Record = Shown_Device;
}

// Called only by TNetwork_Edit; devices whose text is unchanged are kept or taken back from
// Spare_Devices instead of being built again.
void TFPROFINET_Network_Access::Restore_Network_Text(const std::string& text, int show)
{
    Guard([&] {
        // Building a device from a large description is what an undo would
        // otherwise wait for: devices are kept or set back in place instead.
        quildor::Restore_PROFINET_Network(List_PROFINET_Device, Spare_Devices, text, Ctx.State.Folder_Project,
                                          Ctx.State.Current_Version);
    });
    // What the window now holds is the recorded state: no new step.
    Recorded_Text = quildor::PROFINET_Network_Text(List_PROFINET_Device, Ctx.State.Current_Version);
    Refused_Edit = nullptr;
    // Cleared before the list is filled, so Show_Device_List does not select by a device index
    // that may now belong to another device.
    Shown_Device = -1;
    Show_Device_List();
    const int count = static_cast<int>(List_PROFINET_Device.size());
    // The device to show is clamped to the list: with 3 devices, show 5 gives 2; an empty list
    // gives -1 and the empty row 0 is selected.
    const int device = count == 0 ? -1 : std::clamp(show, 0, count - 1);
    ACG_ListDevice->Select_Row(device < 0 ? 0 : Row_Of_Device(device));
    Show_Data_Device(device);
}

// Cancel, Escape and the close box all come here; with unsaved edits the engineer chooses to save,
// discard or keep editing.
void TFPROFINET_Network_Access::reject()
{
    if (Has_Unsaved_Edits()) {
        switch (Ask_Save_Discard(this, Text(Txt_Close_Question), Text(Txt_Save), Text(Txt_Discard),
                                 Text(Txt_Keep_Editing))) {
        case QMessageBox::Save:
            // Btn_OKClick calls accept only after a successful save, so a refused or failed save
            // leaves the window open.
            Btn_OKClick(); // closes only when the save went through
            return;
        case QMessageBox::Discard:
            break;
        // Keep editing, or a question closed without an answer, leaves the window as it is.
        default:
            return;
        }
    }
    // The list is dropped, so the next FormShow loads the file again.
    Delete_PROFINET_Device();
    Dropped.clear();
    setWindowModified(false);
    TWindow_Base::reject();
}

// One line per Error finding of each device, answer time included; warnings are left out, since OK
// saves them without asking.
QStringList TFPROFINET_Network_Access::Network_Errors() const
{
    QStringList lines;
    for (size_t d = 0; d < List_PROFINET_Device.size(); ++d) {
        const quildor::TPROFINET_Device& dev = *List_PROFINET_Device[d];
        auto found = quildor::Check_Device(List_PROFINET_Device, d, *Master);
        for (auto&& f : Answer_Findings(dev, dev.FAnswerTime))
            found.push_back(std::move(f));
        for (const auto& f : found)
            if (f.Severity == quildor::TSeverity::Error)
                lines << Q(quildor::Fill_Rule_Text(Text(Txt_Place_Device).toStdString(),
                                                   {std::to_string(d), dev.FNameOfStation})) +
                             ": " + Rule_Text(Ctx, f);
    }
    return lines;
}

// Modal opening at a finding's place; the place is reset after exec as well, in case the window
// closed before Go_To_Place ran.
int TFPROFINET_Network_Access::Show_At(const quildor::TFinding_Place& place)
{
    Pending_Place = place;
    const int r = exec();
    Pending_Place.reset();
    return r;
}

// Used once: the place is taken and cleared before anything else, and a device index outside the
// list is ignored.
void TFPROFINET_Network_Access::Go_To_Place()
{
    if (!Pending_Place)
        return;
    const quildor::TFinding_Place place = *Pending_Place;
    Pending_Place.reset();
    if (place.Device < 0 || place.Device >= static_cast<int>(List_PROFINET_Device.size()))
        return;
    ACG_ListDevice->Select_Row(Row_Of_Device(place.Device));
    Show_Data_Device(place.Device);
    using F = quildor::TFinding_Place::Field;
    switch (place.What) {
    case F::Name_Of_Station:
        E_Dev_DevProp_NameStation->setFocus();
        break;
    case F::IP_Address:
        E_Dev_DevProp_IPAddress->setFocus();
        break;
    case F::Update_Time:
        CB_Dev_CycTime_Update->setFocus();
        break;
    // Slot and parameter places are handed to the module window, which then opens for the device
    // just selected.
    case F::Slot:
    case F::Parameter:
        if (TFPROFINET_Modules_Def* w = Ctx.Windows.Modules_Def)
            w->Show_Place = place;
        Modules_Definition();
        break;
    default:
        break;
    }
    // Rechecked, so the status line follows the field that now has the focus.
    Check_Fields();
}

// Clears the load state first; a load that throws sets Load_Failed and leaves Loaded_Text empty,
// which also turns off the edited mark and the undo record.
bool TFPROFINET_Network_Access::Load_PROFINET_Network_Project()
{
    Load_Failed = false;
    Dropped.clear();
    Loaded_Text.clear();
    quildor::TNetwork_Load_Result result;
    const bool ok = Guard([&] {
        result = quildor::Load_PROFINET_Network_Project(List_PROFINET_Device, Ctx.State.Folder_Project,
                                                        Ctx.State.File_PROFINET_Network);
    });
    if (!ok) {
        Load_Failed = true;
        return false;
    }
    // Devices the load dropped are kept for FormShow's report and OK's question.
    Dropped = std::move(result.Dropped);
    Loaded_Text = quildor::PROFINET_Network_Text(List_PROFINET_Device, Ctx.State.Current_Version);
    return true;
}

void TFPROFINET_Network_Access::Save_PROFINET_Netword_Project()
{
    quildor::Save_PROFINET_Netword_Project(List_PROFINET_Device, Ctx.State.File_PROFINET_Network,
                                           Ctx.State.Current_Version);
}

// Spare devices belong to the current network's undo steps, so they go with it.
void TFPROFINET_Network_Access::Delete_PROFINET_Device()
{
    List_PROFINET_Device.clear();
    Spare_Devices.clear();
    Shown_Device = -1;
}

// -1 for the empty row, for a row outside the list, and for a stale Row_Device entry past the
// list's end.
int TFPROFINET_Network_Access::Device_Of_Row(int row) const
{
    if (row < 0 || row >= static_cast<int>(Row_Device.size()))
        return -1;
    const int device = Row_Device[static_cast<size_t>(row)];
    return device < static_cast<int>(List_PROFINET_Device.size()) ? device : -1;
}

// Linear search of the row map; -1 when the device has no row.
int TFPROFINET_Network_Access::Row_Of_Device(int device) const
{
    const auto at = std::find(Row_Device.begin(), Row_Device.end(), device);
    return at == Row_Device.end() ? -1 : static_cast<int>(at - Row_Device.begin());
}

quildor::TPROFINET_Device* TFPROFINET_Network_Access::Selected_Device() const
{
    const int device = Device_Of_Row(ACG_ListDevice->Selected_Row());
    return device < 0 ? nullptr : List_PROFINET_Device[static_cast<size_t>(device)].get();
}

// Refills the list in the current sort order; the network order itself does not change.
void TFPROFINET_Network_Access::Show_Device_List()
{
    const auto rows = quildor::Device_List_Rows(List_PROFINET_Device);
    const int keepRow = ACG_ListDevice->Selected_Row();
    const int keepDevice = Shown_Device;
    // With no devices the map is empty and rows are taken in their own order; Device_Of_Row then
    // gives -1 for each.
    Row_Device = List_PROFINET_Device.empty() ? std::vector<int>{}
                                             : quildor::Device_Row_Order(rows, Sort_Column, Sort_Ascending);
    // Blocked so that the refill and the reselection do not run the currentRowChanged handler.
    const QSignalBlocker quiet(ACG_ListDevice->selectionModel());
    ACG_ListDevice->Set_Row_Count(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto source = static_cast<size_t>(Row_Device.empty() ? r : Row_Device[static_cast<size_t>(r)]);
        for (int c = 0; c < quildor::Device_List_Columns; ++c) {
            const QString text = Q(rows[source][static_cast<size_t>(c)]);
            ACG_ListDevice->Set_Text(r, c, text);
            ACG_ListDevice->Set_Hint(r, c, text); // the whole text of a cut-off cell
            ACG_ListDevice->Set_Read_Only(r, c, true);
        }
    }
    // The device the panel shows stays selected wherever the order puts it;
    // without one (just deleted) the selection keeps its row.
    const int again = keepDevice >= 0 ? Row_Of_Device(keepDevice) : -1;
    // Example: the last of four rows is deleted with no device shown, and keepRow 3 becomes min(3,
    // 2) = 2, the new last row.
    ACG_ListDevice->Select_Row(again >= 0 ? again : std::min(keepRow, static_cast<int>(rows.size()) - 1));
    ACG_ListDevice->viewport()->update();
}

// Fills the panel from the stored device; an index outside the list clears and disables the panel.
void TFPROFINET_Network_Access::Show_Data_Device(int Index)
{
    const bool valid = Index >= 0 && Index < static_cast<int>(List_PROFINET_Device.size());
    Shown_Device = valid ? Index : -1;
    // The fills below must not count as the engineer's choices or clicks.
    const QSignalBlocker b1(CB_Dev_CycTime_Update), b2(CB_Dev_CycTime_Answer),
        b3(CB_Dev_DevProp_New_Session_SPI);
    CB_Dev_CycTime_Update->clear();
    Refused_Edit = nullptr;
    if (!valid) {
        Update_Times.clear();
        E_Dev_DevProp_NameStation->clear();
        E_Dev_DevProp_IPAddress->clear();
        CB_Dev_DevProp_New_Session_SPI->setChecked(false);
        CB_Dev_CycTime_Answer->setCurrentIndex(-1);
        L_Dev_CycTime_Answer_Real->clear();
        P_Device_Properties->setEnabled(false);
        Check_Fields();
        return;
    }
    const quildor::TPROFINET_Device& dev = *List_PROFINET_Device[static_cast<size_t>(Index)];
    P_Device_Properties->setEnabled(true);
    E_Dev_DevProp_NameStation->setText(Q(dev.FNameOfStation));
    E_Dev_DevProp_IPAddress->setText(Q(dev.FIPAddress));
    CB_Dev_DevProp_New_Session_SPI->setChecked(dev.FNewSessionSPI);
    // Only the times the device can run, each once, ascending; the entry
    // shown is the send clock and ratio the image gets.
    Update_Times = quildor::Update_Time_List(dev);
    for (const quildor::TUpdate_Time& t : Update_Times)
        CB_Dev_CycTime_Update->addItem(Q(t.Text));
    CB_Dev_CycTime_Update->setCurrentIndex(quildor::Held_Update_Entry(Update_Times, dev));
    CB_Dev_CycTime_Answer->setCurrentIndex(dev.FAnswerTime);
    L_Dev_CycTime_Answer_Real->setText(Q(quildor::Answer_Time_Text(dev, dev.FAnswerTime)) + " ms");
    Check_Fields();
}

// A click on the empty row leaves the panel as it is.
void TFPROFINET_Network_Access::ACG_ListDeviceClickCell(int row, int)
{
    if (const int device = Device_Of_Row(row); device >= 0)
        Show_Data_Device(device);
}

// Double-click or Enter: a device's modules, or the catalog from the empty row.
void TFPROFINET_Network_Access::ACG_ListDeviceDblClickCell(int row, int)
{
    if (Device_Of_Row(row) >= 0)
        Modules_Definition();
    else
        Add_Device();
}

void TFPROFINET_Network_Access::Btn_Add_CatalogClick()
{
    Add_Device();
}

void TFPROFINET_Network_Access::Btn_Delete_DeviceClick()
{
    Delete_Device();
}

void TFPROFINET_Network_Access::Btn_ModulesClick()
{
    Modules_Definition();
}

void TFPROFINET_Network_Access::Btn_Process_ImageClick()
{
    Show_Process_Image();
}

// No device is added after a failed load or past Max_Network_Devices.
void TFPROFINET_Network_Access::Add_Device()
{
    if (Load_Failed)
        return;
    if (List_PROFINET_Device.size() >= quildor::Max_Network_Devices) {
        Show_Message(this, MsgKind::Error, Text(1129));
        return;
    }
    Select_Device_From_Catalog();
}

// The catalog's Choose returns nothing on cancel; a description that cannot build a device is
// reported with its file and reason.
void TFPROFINET_Network_Access::Select_Device_From_Catalog()
{
    TFPROFINETCatalog* catalog = Ctx.Windows.Catalog;
    const auto chosen = catalog ? catalog->Choose() : std::nullopt;
    if (!chosen)
        return;
    Guard([&] {
        std::string why;
        auto dev =
            quildor::Add_PROFINET_Device(Ctx.State.Folder_Project, chosen->GSDML(), chosen->Module_Name_ID,
                                         chosen->Module_Name, chosen->Category_Ref, &why);
        if (!dev) {
            Show_Message(this, MsgKind::Error,
                         Text(1143) + Q(chosen->File_Name) + ": " + Text(1144) + " (" + Q(why) + ")");
            return;
        }
        List_PROFINET_Device.push_back(std::move(dev));
        // Defaults are given against the whole list with the new device in it, then the new
        // device, the last index, is selected and shown.
        quildor::Give_Valid_Defaults(List_PROFINET_Device, *Master);
        const int added = static_cast<int>(List_PROFINET_Device.size()) - 1;
        Show_Device_List();
        ACG_ListDevice->Select_Row(Row_Of_Device(added));
        Show_Data_Device(added);
    });
}

// `row` is the selected device's index in the network, not its list row; it is also the number
// shown in the question.
void TFPROFINET_Network_Access::Delete_Device()
{
    const int row = Device_Of_Row(ACG_ListDevice->Selected_Row());
    const quildor::TPROFINET_Device* dev = Selected_Device();
    if (!dev) {
        Show_Message(this, MsgKind::Error, Text(1128));
        return;
    }
    if (Show_Message(this, MsgKind::Confirmation,
                     Q(quildor::Fill_Rule_Text(Text(Txt_Delete_Question).toStdString(),
                                               {std::to_string(row), dev->FNameOfStation}))) != QMessageBox::Yes)
        return;
    // Kept aside, so undoing the delete need not build it again.
    Spare_Devices.push_back(std::move(List_PROFINET_Device[static_cast<size_t>(row)]));
    if (Spare_Devices.size() > static_cast<size_t>(quildor::Max_Network_Devices))
        Spare_Devices.erase(Spare_Devices.begin());
    List_PROFINET_Device.erase(List_PROFINET_Device.begin() + row);
    // Cleared so Show_Device_List keeps the selected row's position instead of looking for the
    // deleted device.
    Shown_Device = -1;
    Show_Device_List();
    // The panel follows the row now selected: it must never go on showing
    // (and editing) the device just deleted.
    Show_Data_Device(Device_Of_Row(ACG_ListDevice->Selected_Row()));
}

// Swaps the device with its neighbour in network order, not in the list's sort order: device 2
// with step -1 trades places with device 1, which becomes the shown device.
void TFPROFINET_Network_Access::Move_Device(int step)
{
    const int device = Device_Of_Row(ACG_ListDevice->Selected_Row());
    const int target = device + step;
    if (device < 0 || target < 0 || target >= static_cast<int>(List_PROFINET_Device.size()))
        return;
    // A name or address typed and refused stays the engineer's to finish.
    if (!Commit_Edit(E_Dev_DevProp_NameStation) || !Commit_Edit(E_Dev_DevProp_IPAddress))
        return;
    std::swap(List_PROFINET_Device[static_cast<size_t>(device)], List_PROFINET_Device[static_cast<size_t>(target)]);
    Shown_Device = target;
    Show_Device_List();
    Show_Data_Device(target);
}

void TFPROFINET_Network_Access::Copy_Device()
{
    const quildor::TPROFINET_Device* dev = Selected_Device();
    if (!dev) {
        Show_Message(this, MsgKind::Error, Text(1130));
        return;
    }
    // What the device holds now; a name or address typed and not yet taken
    // is the engineer's to finish first.
    Copied_Text = quildor::PROFINET_Device_Text(*dev, Ctx.State.Current_Version);
    // Paste is offered only while a network is loaded.
    Btn_Paste->setEnabled(!Load_Failed);
}

void TFPROFINET_Network_Access::Paste_Device()
{
    if (Load_Failed || Copied_Text.empty())
        return;
    if (List_PROFINET_Device.size() >= quildor::Max_Network_Devices) {
        Show_Message(this, MsgKind::Error, Text(1129));
        return;
    }
    // The documents of the devices already loaded go to Paste_Device_Copy; when it returns false
    // nothing is shown.
    Guard([&] {
        quildor::TGSDML_Documents documents = quildor::Documents_Of(List_PROFINET_Device);
        if (!quildor::Paste_Device_Copy(List_PROFINET_Device, Copied_Text, Ctx.State.Folder_Project, documents,
                                        *Master))
            return;
        // A pasted device is the last in the list, so it is selected and shown.
        const int added = static_cast<int>(List_PROFINET_Device.size()) - 1;
        Show_Device_List();
        ACG_ListDevice->Select_Row(Row_Of_Device(added));
        Show_Data_Device(added);
    });
}

// Edit_Slots is modal and gives working slots only after OK; a cancelled edit changes nothing, and
// the step is still checked for here.
void TFPROFINET_Network_Access::Modules_Definition()
{
    quildor::TPROFINET_Device* dev = Selected_Device();
    if (!dev) {
        Show_Message(this, MsgKind::Error, Text(1130));
        return;
    }
    TFPROFINET_Modules_Def* w = Ctx.Windows.Modules_Def;
    if (!w)
        return;
    Guard([&] {
        if (auto working = w->Edit_Slots(*dev))
            dev->Apply_Working_Slots(std::move(*working));
        Show_Edited_Mark();
    });
}

// Needs a loaded network and the module map window.
void TFPROFINET_Network_Access::Show_Process_Image()
{
    TFProcess_Image* w = Ctx.Windows.Process_Image;
    if (!w || Load_Failed)
        return;
    // A value typed but not yet taken counts, as it would for OK.
    if (!Commit_Edit(E_Dev_DevProp_NameStation) || !Commit_Edit(E_Dev_DevProp_IPAddress))
        return;
    // The map of what the window holds, unsaved edits included: the text OK
    // would write goes to the compile in place of the file, so the map comes
    // from the compile's own code path and nothing is saved behind the
    // engineer's back.
    std::string text;
    // The map is shown only when the text could be built.
    if (Guard(
            [&] { text = quildor::PROFINET_Network_Text(List_PROFINET_Device, Ctx.State.Current_Version); }))
        w->Show_For_Network_Text(text);
}

// Every line edit, button and the device list send their events here.
bool TFPROFINET_Network_Access::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a row of the list does what a double-click does: the
    // device's modules, or the catalog from the empty row.
    if (watched == ACG_ListDevice && Is_Plain_Enter(event)) {
        ACG_ListDeviceDblClickCell(ACG_ListDevice->Selected_Row(), 0);
        return true;
    }
    if (Enter_Presses_Button(watched, event))
        return true;
    // In_Exit_Check keeps a refusal's message box, which takes the focus, from starting a second
    // check of the same field.
    if (event->type() == QEvent::FocusOut && !In_Exit_Check) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            E_Dev_DevProp_Exit(edit);
    }
    return TWindow_Base::eventFilter(watched, event);
}

// Takes a name or address into the device when its form is valid; otherwise the text stays in the
// field and the focus goes back to it.
void TFPROFINET_Network_Access::E_Dev_DevProp_Exit(QLineEdit* Sender)
{
    if (Shown_Device < 0 || In_Exit_Check)
        return;
    quildor::TPROFINET_Device& dev = *List_PROFINET_Device[static_cast<size_t>(Shown_Device)];
    const std::string text = Sender->text().toStdString();
    const bool name = Sender == E_Dev_DevProp_NameStation;
    const bool valid = name ? quildor::Name_Of_Station_Valid(text) : quildor::IP_Address_Valid(text);
    if (!valid) {
        In_Exit_Check = true;
        // Kept so Commit_Edit can refuse the same text again without a second message.
        Refused_Edit = Sender;
        Refused_Text = Sender->text();
        Show_Message(this, MsgKind::Error, Text(name ? 1131 : 1132));
        if (Sender->isVisible() && Sender->isEnabled())
            Sender->setFocus();
        In_Exit_Check = false;
        return;
    }
    Refused_Edit = nullptr;
    (name ? dev.FNameOfStation : dev.FIPAddress) = text;
    Show_Device_List(); // the list shows the name and address too
    Check_Fields();
}

// True when the field's text is what the device holds, either already or after taking it now;
// false when it is refused.
bool TFPROFINET_Network_Access::Commit_Edit(QLineEdit* edit)
{
    if (Shown_Device < 0)
        return true;
    const quildor::TPROFINET_Device& dev = *List_PROFINET_Device[static_cast<size_t>(Shown_Device)];
    const std::string& held = edit == E_Dev_DevProp_NameStation ? dev.FNameOfStation : dev.FIPAddress;
    if (edit->text().toStdString() == held)
        return true;
    // The same text was refused already: refused again silently.
    if (Refused_Edit == edit && Refused_Text == edit->text())
        return false; // the engineer was just told; the window stays open
    E_Dev_DevProp_Exit(edit);
    // E_Dev_DevProp_Exit stores the text only when it is valid, so equality tells whether it was
    // taken.
    return edit->text().toStdString() == held;
}

// The outcome gives the answer time text, the entries both lists must show and an optional
// message; the device's timing is changed in the Choose_* calls.
void TFPROFINET_Network_Access::CB_Dev_Change(QComboBox* Sender)
{
    if (Shown_Device < 0)
        return;
    quildor::TPROFINET_Device& dev = *List_PROFINET_Device[static_cast<size_t>(Shown_Device)];
    const bool update = Sender == CB_Dev_CycTime_Update;
    // The update list holds only times the device can run, so moving through
    // it (arrow keys too) never asks anything; an answer timeout it pushes
    // past 1920 ms is marked on the answer list instead of a message.
    const quildor::TTiming_Outcome o =
        update ? quildor::Choose_Update_Entry(dev, Update_Times, Sender->currentIndex(),
                                              CB_Dev_CycTime_Answer->currentIndex())
               : quildor::Choose_Answer_Factor(dev, Sender->currentIndex());
    L_Dev_CycTime_Answer_Real->setText(Q(o.Answer_Text) + " ms");
    {
        // The lists show what the device holds, never a refused entry.
        const QSignalBlocker b1(CB_Dev_CycTime_Update), b2(CB_Dev_CycTime_Answer);
        CB_Dev_CycTime_Update->setCurrentIndex(o.Shown_Update);
        CB_Dev_CycTime_Answer->setCurrentIndex(o.Shown_Answer);
    }
    Show_Device_List(); // the update time column
    Check_Fields();
    // Only a choice in the answer list brings a message or moves the focus; an update choice shows
    // its result as a mark.
    if (o.Message != 0 && !update)
        Show_Message(this, MsgKind::Error, Text(o.Message) + Q(o.Message_Tail));
    if (o.Focus_Answer && !update)
        CB_Dev_CycTime_Answer->setFocus();
}

// The box's state goes straight into the shown device, and the step is recorded at once.
void TFPROFINET_Network_Access::CB_Dev_DevProp_New_Session_SPIClick()
{
    if (Shown_Device >= 0)
        List_PROFINET_Device[static_cast<size_t>(Shown_Device)]->FNewSessionSPI =
            CB_Dev_DevProp_New_Session_SPI->isChecked();
    Show_Edited_Mark();
}

// OK runs these checks in order, and any refusal or No leaves the window open with its values: a
// failed load, a refused name or address, dropped devices, rule errors, then the save itself.
void TFPROFINET_Network_Access::Btn_OKClick()
{
    if (Load_Failed) {
        Show_Message(this, MsgKind::Error, Text(1145));
        return;
    }
    if (!Commit_Edit(E_Dev_DevProp_NameStation) || !Commit_Edit(E_Dev_DevProp_IPAddress))
        return;
    if (!Dropped.empty() && Show_Message(this, MsgKind::Confirmation, Text(1146)) != QMessageBox::Yes)
        return;
    // What only warns is saved; what the converter or a device cannot run is
    // saved only when the engineer says so.
    if (const QStringList errors = Network_Errors(); !errors.isEmpty() &&
        Show_Message(this, MsgKind::Confirmation,
                     Text(Txt_Errors_Intro) + "\n\n" + errors.join('\n') + "\n\n" + Text(Txt_Errors_Question)) !=
            QMessageBox::Yes)
        return;
    // A save that fails shows the system's reason; the window stays open
    // with the engineer's values.
    if (!Guard([this] { Save_PROFINET_Netword_Project(); }))
        return;
    // After a save the list is dropped and the window closes unmodified; the next FormShow loads
    // the file again.
    Delete_PROFINET_Device();
    Dropped.clear();
    setWindowModified(false);
    accept();
}

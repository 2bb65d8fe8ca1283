/*
 * Runs an external command-line program for each online action (identify with JSON output, signal,
 * set-name, set-ip and reset) and shows the results in two grids. A Browse parses the program's
 * JSON into the found stations, and the first grid matches each one to a project device. Check
 * browses again and compares the project's devices with the stations in the second grid. Each run
 * blocks in a local event loop that takes no user input while Set_Busy disables the controls.
 * After a successful set or reset, the found stations are updated in place rather than read again,
 * and Set_Project must supply the project devices that matching and assigning use.
 */
#include "TFPROFINET_Online.h"

#include "DialogFrame.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "TGrid.h"
#include "TitleBand.h"

#include "common/Station_Name.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkInterface>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace quildor::dcp;

namespace {

// Size the window is given on construction, before it is centred on the primary screen.
constexpr int Client_Width = 1150;
constexpr int Client_Height = 620;
// A Set waits twice its time-out at most, an Identify its window and a
// grace; this bound only keeps a hung program from holding the window.
constexpr int Run_Limit_Ms = 120000;

// Grid column indexes; the last enumerator of each is the column count (7 and 6), which sizes the
// width arrays and the header loops.
enum Station_Col { Col_Mac, Col_Name, Col_Ip, Col_Mask, Col_Type, Col_Id, Col_Device, Station_Cols };
enum Check_Col { Chk_State, Chk_Device, Chk_Name, Chk_Mac, Chk_Found, Chk_Next, Check_Cols };

// Shared by every window of this file; empty until Set_Default_Dcp_Program sets it, and read only
// when a window is constructed.
QString Default_Program;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Shows nothing unless both ids are known. For example, vendor 0x2a and device 0x1 are formatted
// as "0x002a / 0x0001", upper-cased to "0X002A / 0X0001", and the replace turns the prefixes back
// into "0x002A / 0x0001".
QString Id_Text(const Station& s)
{
    if (!s.Vendor_Id || !s.Device_Id)
        return {};
    return QStringLiteral("0x%1 / 0x%2")
        .arg(*s.Vendor_Id, 4, 16, QLatin1Char('0'))
        .arg(*s.Device_Id, 4, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

// The language text number is 1733 plus the state's underlying value, so the order of
// Check_State's enumerators must match the order of those texts.
int State_Text(Check_State s)
{
    return 1733 + static_cast<int>(s);
}

// The next-step texts follow the same rule from 1759, one per state in enumerator order.
int Next_Text(Check_State s)
{
    return 1759 + static_cast<int>(s);
}

// One row background per state; Wrong_Device and Name_Twice share a colour, and a value outside
// the listed cases gets a default-constructed QColor.
QColor State_Color(Check_State s)
{
    switch (s) {
    case Check_State::Found:
        return QColor(198, 239, 206);
    case Check_State::Wrong_Device:
    case Check_State::Name_Twice:
        return QColor(255, 199, 206);
    case Check_State::Not_Found:
        return QColor(255, 170, 170);
    case Check_State::Ip_Taken:
        return QColor(255, 235, 156);
    case Check_State::Unknown_Station:
        return QColor(221, 235, 247);
    }
    return {};
}

// One station of quildor-dcp's JSON; false when a field has the wrong kind.
bool Station_From_Json(const QJsonObject& o, Station& s)
{
    // A missing or unparsable MAC rejects the whole station, and through it the whole answer in
    // Browse.
    const auto mac = Parse_Mac(o.value("mac").toString().toStdString());
    if (!mac)
        return false;
    s.Address = *mac;
    s.Name_Of_Station = o.value("name_of_station").toString().toStdString();
    s.Type_Of_Station = o.value("type_of_station").toString().toStdString();
    const auto ip = Parse_Ip(o.value("ip").toString().toStdString());
    const auto mask = Parse_Ip(o.value("mask").toString().toStdString());
    const auto gateway = Parse_Ip(o.value("gateway").toString().toStdString());
    // The IP parameter is set only when address, mask and gateway all parse; otherwise Ip keeps
    // the value the caller's Station started with.
    if (ip && mask && gateway)
        s.Ip = Ip_Parameter{*ip, *mask, *gateway};
    // Gives an id only for a JSON number in 0..0xFFFF; anything else leaves the id empty, and
    // Id_Text then shows nothing.
    auto id = [&](const char* key) -> std::optional<uint16_t> {
        const QJsonValue v = o.value(key);
        if (!v.isDouble() || v.toInt(-1) < 0 || v.toInt(-1) > 0xFFFF)
            return std::nullopt;
        return static_cast<uint16_t>(v.toInt());
    };
    s.Vendor_Id = id("vendor_id");
    s.Device_Id = id("device_id");
    const QString role = o.value("role").toString();
    // Role is a bit set built from substrings of the role text; for example, "IO device, IO
    // controller" gives 1 | 2 = 3.
    s.Role = static_cast<uint8_t>((role.contains("IO device") ? 1 : 0) | (role.contains("IO controller") ? 2 : 0) |
                                  (role.contains("multi-device") ? 4 : 0) | (role.contains("supervisor") ? 8 : 0));
    return true;
}

} // namespace

// ---- the button of the network window ----------------------------------------------

QPushButton* TFPROFINET_Online::Add_Online_Button(TWindow_Base* owner, TApp_Context& ctx, QBoxLayout* row,
                                                  int index, std::function<std::vector<Project_Device>()> devices,
                                                  std::function<int()> selected)
{
    // The button is inserted at `index` of the owner's button row, and its texts follow language
    // changes through the texts lambda. That lambda holds ctx by reference, so ctx must outlive
    // the button.
    auto* b = new QPushButton(owner);
    b->setObjectName("Btn_Online");
    b->setIcon(owner->style()->standardIcon(QStyle::SP_DriveNetIcon));
    b->setAutoDefault(false);
    b->setMinimumWidth(140);
    row->insertWidget(index, b);
    auto texts = [b, &ctx] {
        b->setText(With_Mnemonic(Lang_Text(ctx, 1700), Lang_Text(ctx, 1184))); // the network window's letter
        b->setToolTip(Lang_Text(ctx, 1701));
    };
    texts();
    QObject::connect(ctx.Events.get(), &TApp_Events::Language_Changed, b, texts);
    // devices() and selected() are called on each click, so the online window gets the network as
    // the owner holds it at that moment. A new modal window is built for each click and destroyed
    // when exec returns.
    QObject::connect(b, &QPushButton::clicked, owner, [owner, &ctx, devices, selected] {
        Guarded(owner, [&] {
            auto w = std::make_unique<TFPROFINET_Online>(ctx, owner);
            w->Set_Project(devices(), selected());
            w->exec();
        });
    });
    return b;
}

// ---- the window ---------------------------------------------------------------------

TFPROFINET_Online::TFPROFINET_Online(TApp_Context& ctx, QWidget* parent)
    : TWindow_Base(ctx, parent), Dcp_Program(Default_Dcp_Program())
{
    // Dcp_Program was fixed by the initialiser from Default_Dcp_Program(), so a later
    // Set_Default_Dcp_Program does not affect this window.
    setObjectName(QStringLiteral("FPROFINET_Online"));
    FormCreate();
}

TFPROFINET_Online::~TFPROFINET_Online() = default;

// Affects only windows constructed after the call.
void TFPROFINET_Online::Set_Default_Dcp_Program(const QString& path)
{
    Default_Program = path;
}

// Lookup order: the path set by Set_Default_Dcp_Program, then an executable next to the
// application, then the bare name, which QProcess resolves through the search path.
QString TFPROFINET_Online::Default_Dcp_Program()
{
    if (!Default_Program.isEmpty())
        return Default_Program;
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/quildor-dcp");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral("quildor-dcp");
}

// Loopback and non-Ethernet interfaces are left out; sorting keeps the combo's order the same
// between openings.
QStringList TFPROFINET_Online::Ethernet_Interfaces()
{
    QStringList names;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (i.type() != QNetworkInterface::Ethernet)
            continue;
        names << i.name();
    }
    names.sort();
    return names;
}

void TFPROFINET_Online::FormCreate()
{
    const TDialog_Frame frame = Make_Dialog_Frame(this, QStringLiteral("P_Online"));
    P_Title = frame.Title;

    auto button = [this](const char* name, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
        return b;
    };
    auto* body = new QVBoxLayout(frame.Body);
    body->setContentsMargins(10, 8, 10, 8);

    // Interface, the two reading buttons and the progress.
    auto* top = new QHBoxLayout;
    L_Interface = new QLabel(this);
    L_Interface->setObjectName("L_Interface");
    CB_Interface = new QComboBox(this);
    CB_Interface->setObjectName("CB_Interface");
    CB_Interface->setMinimumWidth(160);
    L_Interface->setBuddy(CB_Interface);
    Btn_Browse = button("Btn_Browse", QStyle::SP_BrowserReload);
    Btn_Check = button("Btn_Check", QStyle::SP_DialogApplyButton);
    PB_Wait = new QProgressBar(this);
    PB_Wait->setObjectName("PB_Wait");
    // A range of 0..0 makes the bar a busy indicator with no percentage.
    PB_Wait->setRange(0, 0);
    PB_Wait->setMaximumWidth(160);
    PB_Wait->setVisible(false);
    L_Status = new QLabel(this);
    L_Status->setObjectName("L_Status");
    top->addWidget(L_Interface);
    top->addWidget(CB_Interface);
    top->addWidget(Btn_Browse);
    top->addWidget(Btn_Check);
    top->addSpacing(12);
    top->addWidget(PB_Wait);
    top->addWidget(L_Status, 1);
    body->addLayout(top);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("Splitter1");
    splitter->setChildrenCollapsible(false);
    body->addWidget(splitter, 1);

    // The stations that answered, with the actions on the selected one.
    auto* stationsPanel = new QWidget(splitter);
    auto* stationsLayout = new QVBoxLayout(stationsPanel);
    stationsLayout->setContentsMargins(0, 6, 0, 4);
    L_Stations = new QLabel(stationsPanel);
    L_Stations->setObjectName("L_Stations");
    L_Stations->setFont(App_Font(11, true));
    stationsLayout->addWidget(L_Stations);
    ACG_Stations = new TGrid(stationsPanel);
    ACG_Stations->setObjectName("ACG_Stations");
    ACG_Stations->Set_Col_Count(Station_Cols);
    const int stationWidths[Station_Cols] = {130, 190, 110, 110, 150, 130, 150};
    for (int c = 0; c < Station_Cols; ++c)
        ACG_Stations->Set_Col_Width(c, stationWidths[c]);
    ACG_Stations->Set_Row_Select(true);
    ACG_Stations->horizontalHeader()->setStretchLastSection(true);
    // Both grids are read-only; the engineer acts only through the buttons.
    ACG_Stations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stationsLayout->addWidget(ACG_Stations, 1);
    auto* actions = new QHBoxLayout;
    L_Project_Device = new QLabel(stationsPanel);
    L_Project_Device->setObjectName("L_Project_Device");
    CB_Project_Device = new QComboBox(stationsPanel);
    CB_Project_Device->setObjectName("CB_Project_Device");
    CB_Project_Device->setMinimumWidth(260);
    L_Project_Device->setBuddy(CB_Project_Device);
    Btn_Flash = button("Btn_Flash", QStyle::SP_MessageBoxInformation);
    Btn_Assign_Name = button("Btn_Assign_Name", QStyle::SP_FileDialogDetailedView);
    Btn_Assign_Address = button("Btn_Assign_Address", QStyle::SP_DriveNetIcon);
    Btn_Reset = button("Btn_Reset", QStyle::SP_DialogResetButton);
    actions->addWidget(L_Project_Device);
    actions->addWidget(CB_Project_Device);
    actions->addSpacing(12);
    actions->addWidget(Btn_Flash);
    actions->addWidget(Btn_Assign_Name);
    actions->addWidget(Btn_Assign_Address);
    actions->addWidget(Btn_Reset);
    actions->addStretch(1);
    stationsLayout->addLayout(actions);

    // The commissioning check.
    auto* checkPanel = new QWidget(splitter);
    auto* checkLayout = new QVBoxLayout(checkPanel);
    checkLayout->setContentsMargins(0, 6, 0, 0);
    L_Check = new QLabel(checkPanel);
    L_Check->setObjectName("L_Check");
    L_Check->setFont(App_Font(11, true));
    checkLayout->addWidget(L_Check);
    ACG_Check = new TGrid(checkPanel);
    ACG_Check->setObjectName("ACG_Check");
    ACG_Check->Set_Col_Count(Check_Cols);
    const int checkWidths[Check_Cols] = {130, 60, 180, 130, 200, 400};
    for (int c = 0; c < Check_Cols; ++c)
        ACG_Check->Set_Col_Width(c, checkWidths[c]);
    ACG_Check->Set_Row_Select(true);
    ACG_Check->horizontalHeader()->setStretchLastSection(true);
    ACG_Check->setEditTriggers(QAbstractItemView::NoEditTriggers);
    checkLayout->addWidget(ACG_Check, 1);

    Btn_Close = button("Btn_Close", QStyle::SP_DialogCloseButton);
    frame.Button_Row->addStretch(1);
    frame.Button_Row->addWidget(Btn_Close);

    connect(Btn_Browse, &QPushButton::clicked, this, [this] { Guard([this] { Btn_BrowseClick(); }); });
    connect(Btn_Check, &QPushButton::clicked, this, [this] { Guard([this] { Btn_CheckClick(); }); });
    connect(Btn_Flash, &QPushButton::clicked, this, [this] { Guard([this] { Btn_FlashClick(); }); });
    connect(Btn_Assign_Name, &QPushButton::clicked, this, [this] { Guard([this] { Btn_Assign_NameClick(); }); });
    connect(Btn_Assign_Address, &QPushButton::clicked, this,
            [this] { Guard([this] { Btn_Assign_AddressClick(); }); });
    connect(Btn_Reset, &QPushButton::clicked, this, [this] { Guard([this] { Btn_ResetClick(); }); });
    // activated fires only on the engineer's choice, not on the setCurrentIndex in Set_Interfaces,
    // so a default pick made there does not overwrite the remembered interface.
    connect(CB_Interface, &QComboBox::activated, this, [this] { CB_InterfaceChange(); });
    // Close accepts the dialog; the window holds nothing to save.
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);

    P_Title->Set_Code(Q(Ctx.State.Software_Code));
    resize(Client_Width, Client_Height);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Interfaces are filled before Set_Lang, which supplies the placeholder shown when none exist.
    // The two Show calls on empty lists set both grids to zero rows.
    Set_Interfaces(Ethernet_Interfaces());
    Set_Lang();
    Show_Stations();
    Show_Findings();
}

void TFPROFINET_Online::Set_Lang()
{
    setWindowTitle(Text(1700));
    P_Title->Set_Desc(Text(1701));
    L_Interface->setText(Text(1702));
    CB_Interface->setToolTip(Text(1703));
    CB_Interface->setAccessibleName(Text(1702));
    CB_Interface->setPlaceholderText(Text(1753));
    Btn_Browse->setText(Text(1704));
    Btn_Browse->setToolTip(Text(1705));
    Btn_Check->setText(Text(1706));
    Btn_Check->setToolTip(Text(1707));
    L_Stations->setText(Text(1755));
    // Header texts are consecutive language numbers, 1708..1714 for the stations and 1727..1732
    // for the check.
    for (int c = 0; c < Station_Cols; ++c)
        ACG_Stations->Set_Header(c, Text(1708 + c));
    ACG_Stations->setAccessibleName(Text(1755));
    L_Project_Device->setText(Text(1715));
    CB_Project_Device->setToolTip(Text(1716));
    CB_Project_Device->setAccessibleName(Text(1715));
    Btn_Flash->setText(Text(1717));
    Btn_Flash->setToolTip(Text(1718));
    Btn_Assign_Name->setText(Text(1719));
    Btn_Assign_Name->setToolTip(Text(1720));
    Btn_Assign_Address->setText(Text(1721));
    Btn_Assign_Address->setToolTip(Text(1722));
    Btn_Reset->setText(Text(1723));
    Btn_Reset->setToolTip(Text(1724));
    L_Check->setText(Text(1756));
    for (int c = 0; c < Check_Cols; ++c)
        ACG_Check->Set_Header(c, Text(1727 + c));
    ACG_Check->setAccessibleName(Text(1756));
    Btn_Close->setText(Text(1725));
    Btn_Close->setToolTip(Text(1726));
    PB_Wait->setAccessibleName(Text(1739));
    // Cell texts such as state, next step and the unnamed mark come from language texts, so filled
    // grids are redrawn in the new language.
    if (!Found_Stations.empty() || !Check_Findings.empty()) {
        Show_Stations();
        Show_Findings();
    }
}

void TFPROFINET_Online::Set_Project(std::vector<Project_Device> devices, int selected)
{
    // Each item reads "number: name  ip". The current item is `selected` when it is in range,
    // otherwise the first device, or -1 when there are none.
    Project = std::move(devices);
    CB_Project_Device->clear();
    for (const auto& d : Project)
        CB_Project_Device->addItem(QStringLiteral("%1: %2  %3").arg(d.Number).arg(Q(d.Name_Of_Station), Q(d.Ip)));
    CB_Project_Device->setCurrentIndex(selected >= 0 && selected < static_cast<int>(Project.size()) ? selected
                                                                                                   : (Project.empty() ? -1 : 0));
    // Redrawn because the stations' Device column is matched against the project's devices.
    Show_Stations();
}

void TFPROFINET_Online::Set_Interfaces(const QStringList& names)
{
    CB_Interface->clear();
    CB_Interface->addItems(names);
    // The interface remembered in the shared state is preferred; otherwise the first one, or -1
    // (the placeholder) when no interface exists.
    const int remembered = CB_Interface->findText(Q(Ctx.State.Online_Interface));
    CB_Interface->setCurrentIndex(remembered >= 0 ? remembered : (names.isEmpty() ? -1 : 0));
}

void TFPROFINET_Online::FormShow()
{
    // Nothing is sent on opening: the lists fill when a button is pressed.
    L_Status->clear();
}

void TFPROFINET_Online::CB_InterfaceChange()
{
    // Stored in the shared application state, so the next window preselects it through
    // Set_Interfaces.
    Ctx.State.Online_Interface = Interface().toStdString();
}

QString TFPROFINET_Online::Interface() const
{
    return CB_Interface->currentText();
}

void TFPROFINET_Online::Set_Busy(bool busy)
{
    Busy = busy;
    // Close is disabled too, so the window cannot be closed through its own button while a run is
    // under way.
    for (QWidget* w : std::initializer_list<QWidget*>{CB_Interface, Btn_Browse, Btn_Check, Btn_Flash, Btn_Assign_Name,
                                                      Btn_Assign_Address, Btn_Reset, Btn_Close, CB_Project_Device})
        w->setEnabled(!busy);
    PB_Wait->setVisible(busy);
    if (busy)
        L_Status->setText(Text(1739));
}

TFPROFINET_Online::Run_Result TFPROFINET_Online::Run_Dcp(const QStringList& args)
{
    Run_Result r;
    // The process lives on this stack frame, and the local loop returns only when it finishes,
    // fails to start or is killed by the limit timer.
    QProcess proc;
    proc.setProgram(Dcp_Program);
    proc.setArguments(args);
    // With the null device as input, the program can never wait on keyboard input.
    proc.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only FailedToStart quits here; a crash or the limit's kill ends the loop through finished.
    connect(&proc, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &proc, &QProcess::kill);
    Set_Busy(true);
    proc.start();
    // When start fails at once, the process is not running and its error is FailedToStart, so the
    // limit and the loop are skipped.
    if (proc.state() != QProcess::NotRunning || proc.error() != QProcess::FailedToStart) {
        limit.start(Run_Limit_Ms);
        // Keeps repainting (the progress moves) but takes no input.
        if (proc.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    Set_Busy(false);
    r.Out = QString::fromUtf8(proc.readAllStandardOutput());
    r.Err = QString::fromUtf8(proc.readAllStandardError()).trimmed();
    // A start failure returns with Started false and Qt's error string as the reason; the output
    // read above is then empty.
    if (proc.error() == QProcess::FailedToStart) {
        r.Err = proc.errorString();
        return r;
    }
    r.Started = true;
    // A crash or kill gives Exit -1. Without stderr text, Qt's error string becomes the reason.
    r.Exit = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    if (r.Exit < 0 && r.Err.isEmpty())
        r.Err = proc.errorString();
    return r;
}

// Maps a run to the error text shown: not started at an existing absolute path that is not
// executable gives 1748 with text 1765 as the reason; otherwise not started gives 1749; exit 0
// passes; exit 2 gives 1747; exit 4 gives 1748; any other exit gives 1746. Each text takes the
// reason as %1.
bool TFPROFINET_Online::Run_Ok(const Run_Result& r)
{
    // The program's own message, without its name in front.
    QString reason = r.Err;
    reason.replace(QLatin1String("quildor-dcp: "), QString());
    int text = 0;
    const QFileInfo program(Dcp_Program);
    if (!r.Started && program.isAbsolute() && program.exists() && !program.isExecutable()) {
        // The package lets only the group "quildor" run the program.
        text = 1748;
        reason = Text(1765);
    } else if (!r.Started)
        text = 1749;
    else if (r.Exit == 0)
        return true;
    else if (r.Exit == 2)
        text = 1747;
    else if (r.Exit == 4)
        text = 1748;
    else
        text = 1746;
    L_Status->clear();
    Show_Message(this, MsgKind::Error, Text(text).arg(reason));
    return false;
}

bool TFPROFINET_Online::Browse()
{
    // An empty interface (none found) is refused before any run.
    if (Interface().isEmpty()) {
        Show_Message(this, MsgKind::Error, Text(1754));
        return false;
    }
    // Stores the interface even when it was only the default pick, so a successful or failed
    // browse remembers it.
    CB_InterfaceChange();
    const Run_Result r = Run_Dcp({QStringLiteral("identify"), Interface(), QStringLiteral("--json")});
    if (!Run_Ok(r))
        return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.Out.toUtf8(), &error);
    std::vector<Station> stations;
    // A document that is not an array reads as an empty array, so the loop does nothing and ok is
    // already false. One bad element rejects the whole answer, and the previous stations stay
    // shown.
    bool ok = error.error == QJsonParseError::NoError && doc.isArray();
    for (const QJsonValue& v : doc.array()) {
        Station s;
        if (!v.isObject() || !Station_From_Json(v.toObject(), s)) {
            ok = false;
            break;
        }
        stations.push_back(std::move(s));
    }
    if (!ok) {
        Show_Message(this, MsgKind::Error, Text(1750));
        return false;
    }
    Found_Stations = std::move(stations);
    Show_Stations();
    QString status = Text(1740).arg(Found_Stations.size());
    // Each malformed answer is one warning line of the program.
    const int skipped = static_cast<int>(r.Err.count(QLatin1String("warning:")));
    if (skipped > 0)
        status += QStringLiteral("; ") + Text(1758).arg(skipped);
    L_Status->setText(status);
    return true;
}

void TFPROFINET_Online::Btn_BrowseClick()
{
    Browse();
}

void TFPROFINET_Online::Btn_CheckClick()
{
    // The check always runs against a fresh browse; when the browse fails, the previous findings
    // stay.
    if (!Browse())
        return;
    Check_Findings = Commissioning_Check(Project, Found_Stations);
    Show_Findings();
}

const Station* TFPROFINET_Online::Selected_Station() const
{
    // Rows are filled in Found_Stations order with no sorting, so the row is the index. The
    // pointer is valid only until Found_Stations changes.
    const int row = ACG_Stations->Selected_Row();
    if (row < 0 || row >= static_cast<int>(Found_Stations.size()))
        return nullptr;
    return &Found_Stations[static_cast<size_t>(row)];
}

const Project_Device* TFPROFINET_Online::Selected_Project_Device() const
{
    const int i = CB_Project_Device->currentIndex();
    if (i < 0 || i >= static_cast<int>(Project.size()))
        return nullptr;
    return &Project[static_cast<size_t>(i)];
}

bool TFPROFINET_Online::Station_Request(const QStringList& args, const QString& done)
{
    const Run_Result r = Run_Dcp(args);
    if (!Run_Ok(r))
        return false;
    // On success, text 1751 reports the action described by `done`.
    L_Status->setText(Text(1751).arg(done));
    return true;
}

void TFPROFINET_Online::Btn_FlashClick()
{
    const Station* s = Selected_Station();
    if (!s) {
        Show_Message(this, MsgKind::Error, Text(1741));
        return;
    }
    const QString mac = Q(Mac_Text(s->Address));
    Station_Request({QStringLiteral("signal"), Interface(), mac}, Text(1717) + QStringLiteral(" ") + mac);
}

void TFPROFINET_Online::Btn_Assign_NameClick()
{
    const Station* s = Selected_Station();
    if (!s) {
        Show_Message(this, MsgKind::Error, Text(1741));
        return;
    }
    const Project_Device* d = Selected_Project_Device();
    if (!d) {
        Show_Message(this, MsgKind::Error, Text(1742));
        return;
    }
    // An empty name gets the reason "empty"; otherwise Naming_Rule_Problem gives the reason, and
    // an empty reason means the name may be sent.
    const std::string problem =
        d->Name_Of_Station.empty() ? std::string("empty") : quildor::Naming_Rule_Problem(d->Name_Of_Station);
    if (!problem.empty()) {
        Show_Message(this, MsgKind::Error, Text(1747).arg(Q(problem)));
        return;
    }
    const QString mac = Q(Mac_Text(s->Address));
    const QString name = Q(d->Name_Of_Station);
    if (Show_Message(this, MsgKind::Confirmation, Text(1743).arg(name, mac)) != QMessageBox::Yes)
        return;
    // The MAC is copied before the run, so the local update afterwards does not depend on the
    // pointer s.
    const Mac address = s->Address;
    if (!Station_Request({QStringLiteral("set-name"), Interface(), mac, name}, Text(1719) + QStringLiteral(" ") + name))
        return;
    // Every found station with that MAC takes the new name locally; nothing is browsed again.
    for (auto& st : Found_Stations)
        if (st.Address == address)
            st.Name_Of_Station = d->Name_Of_Station;
    Show_Stations();
}

void TFPROFINET_Online::Btn_Assign_AddressClick()
{
    const Station* s = Selected_Station();
    if (!s) {
        Show_Message(this, MsgKind::Error, Text(1741));
        return;
    }
    const Project_Device* d = Selected_Project_Device();
    if (!d) {
        Show_Message(this, MsgKind::Error, Text(1742));
        return;
    }
    // The address comes from the project device and the ParGen file. No parameter, or one with a
    // problem, refuses the assignment before anything is sent.
    const auto ip = Device_Ip_Parameter(*d, Ctx.State.File_ParGen);
    if (!ip || !Ip_Parameter_Problem(*ip).empty()) {
        Show_Message(this, MsgKind::Error, Text(1752));
        return;
    }
    const QString mac = Q(Mac_Text(s->Address));
    const QString a = Q(Ip_Text(ip->Ip)), m = Q(Ip_Text(ip->Mask)), g = Q(Ip_Text(ip->Gateway));
    if (Show_Message(this, MsgKind::Confirmation, Text(1744).arg(a, m, g, mac)) != QMessageBox::Yes)
        return;
    const Mac address = s->Address;
    if (!Station_Request({QStringLiteral("set-ip"), Interface(), mac, a, m, g}, Text(1721) + QStringLiteral(" ") + a))
        return;
    // Every found station with that MAC takes the assigned parameter locally.
    for (auto& st : Found_Stations)
        if (st.Address == address)
            st.Ip = *ip;
    Show_Stations();
}

void TFPROFINET_Online::Btn_ResetClick()
{
    const Station* s = Selected_Station();
    if (!s) {
        Show_Message(this, MsgKind::Error, Text(1741));
        return;
    }
    const QString mac = Q(Mac_Text(s->Address));
    if (Show_Message(this, MsgKind::Confirmation, Text(1745).arg(mac)) != QMessageBox::Yes)
        return;
    const Mac address = s->Address;
    if (!Station_Request({QStringLiteral("reset"), Interface(), mac}, Text(1723) + QStringLiteral(" ") + mac))
        return;
    // The name is cleared, and Ip then holds a default-constructed parameter rather than none, so
    // the IP and mask columns show that parameter's text instead of blanks.
    for (auto& st : Found_Stations)
        if (st.Address == address) {
            st.Name_Of_Station.clear();
            st.Ip = Ip_Parameter{};
        }
    Show_Stations();
}

void TFPROFINET_Online::Show_Stations()
{
    // The selection is kept by row index across the redraw and restored only if that row still
    // exists.
    const int selected = ACG_Stations->Selected_Row();
    ACG_Stations->Set_Row_Count(static_cast<int>(Found_Stations.size()));
    for (int r = 0; r < static_cast<int>(Found_Stations.size()); ++r) {
        const Station& s = Found_Stations[static_cast<size_t>(r)];
        const int row = r;
        ACG_Stations->Set_Text(row, Col_Mac, Q(Mac_Text(s.Address)));
        ACG_Stations->Set_Text(row, Col_Name, s.Name_Of_Station.empty() ? Text(1757) : Q(s.Name_Of_Station));
        ACG_Stations->Set_Text(row, Col_Ip, s.Ip ? Q(Ip_Text(s.Ip->Ip)) : QString());
        ACG_Stations->Set_Text(row, Col_Mask, s.Ip ? Q(Ip_Text(s.Ip->Mask)) : QString());
        ACG_Stations->Set_Text(row, Col_Type, Q(s.Type_Of_Station));
        ACG_Stations->Set_Text(row, Col_Id, Id_Text(s));
        // The Device column shows the matched project index and its device name, and stays empty
        // when Matching_Device gives a negative index.
        const int device = Matching_Device(Project, s);
        QString match;
        if (device >= 0)
            match = QStringLiteral("%1: %2").arg(device).arg(Q(Project[static_cast<size_t>(device)].Device_Name));
        ACG_Stations->Set_Text(row, Col_Device, match);
    }
    if (selected >= 0 && selected < static_cast<int>(Found_Stations.size()))
        ACG_Stations->Select_Row(selected);
}

void TFPROFINET_Online::Show_Findings()
{
    ACG_Check->Set_Row_Count(static_cast<int>(Check_Findings.size()));
    for (int r = 0; r < static_cast<int>(Check_Findings.size()); ++r) {
        const Check_Finding& f = Check_Findings[static_cast<size_t>(r)];
        const int row = r;
        QStringList macs, found;
        // For each MAC of a finding, every found station with that MAC adds "ip ids type".
        // simplified() collapses the gaps left by a missing IP or id, so "  0x002A / 0x0001 X"
        // becomes "0x002A / 0x0001 X".
        for (const auto& m : f.Macs) {
            macs << Q(m);
            for (const auto& s : Found_Stations)
                if (Mac_Text(s.Address) == m)
                    found << QStringLiteral("%1 %2 %3")
                                 .arg(s.Ip ? Q(Ip_Text(s.Ip->Ip)) : QString(), Id_Text(s), Q(s.Type_Of_Station))
                                 .simplified();
        }
        ACG_Check->Set_Text(row, Chk_State, Text(State_Text(f.State)));
        // A negative device index (no project device) leaves the cell blank.
        ACG_Check->Set_Text(row, Chk_Device, f.Device >= 0 ? QString::number(f.Device) : QString());
        ACG_Check->Set_Text(row, Chk_Name, f.Name_Of_Station.empty() ? Text(1757) : Q(f.Name_Of_Station));
        ACG_Check->Set_Text(row, Chk_Mac, macs.join(QStringLiteral(", ")));
        ACG_Check->Set_Text(row, Chk_Found, found.join(QStringLiteral("; ")));
        ACG_Check->Set_Text(row, Chk_Next, Text(Next_Text(f.State)));
        // The next step is repeated as the cell's hint, because that long text may be cut off in
        // the column.
        ACG_Check->Set_Hint(row, Chk_Next, Text(Next_Text(f.State)));
        // The whole row takes the state's colour.
        for (int c = 0; c < Check_Cols; ++c)
            ACG_Check->Set_Color(row, c, State_Color(f.State));
    }
}

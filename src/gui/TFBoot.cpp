/*
 * Builds the update window from four panels stacked top to bottom: title band, address, options
 * and buttons, with the address typed into four edits. Set_Lang sets the texts from the language
 * table. FormShow calls Set_Lang again and then loads the stored address, option and read-back
 * flag from the application state. Pressing Update checks the joined address with an echo
 * exchange, stores the choices in the state, writes the updater's job file and starts the updater.
 * Each failing step ends the sequence there.
 */
#include "TFBoot.h"

#include "AppContext.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "ProgramStarter.h"
#include "TitleBand.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "lang/ULanguage.h"
#include "shell/UWorkspace.h"
#include "update/UBoot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

namespace {
constexpr int Client_Width = 449;
constexpr int Part_W = 40;
// Each edit is 40 pixels wide and the next one starts 52 pixels on, which leaves 12 pixels for the
// dot label between them: the edits sit at x 16, 68, 120 and 172.
constexpr int Part_Step = 52;
} // namespace

TFBoot::TFBoot(TApp_Context& ctx, QWidget* parent)
    : TWindow_Base(ctx, parent), Ping(std::make_unique<quildor::TIcmp_Echo_Client>()),
      Clock(std::make_unique<quildor::TSteady_Clock>())
{
    setObjectName("FBoot");
    // The starter is a child of this window, so Qt deletes it along with the window.
    Starter = new TProgram_Starter(ctx, this);
    FormCreate();
}

TFBoot::~TFBoot() = default;

QString TFBoot::Txt(int index) const
{
    return Lang_Text(Ctx, index);
}

void TFBoot::FormCreate()
{
    Apply_App_Look(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    P_Title = new TTitleBand(this);
    P_Title->setObjectName("P_Title");

    P_IP_Address = new QFrame(this);
    P_IP_Address->setObjectName("P_IP_Address");
    P_IP_Address->setFixedHeight(72);
    L_IP_Address = new QLabel(P_IP_Address);
    L_IP_Address->setObjectName("L_IP_Address");
    L_IP_Address->setGeometry(16, 10, 400, 20);
    for (int k = 0; k < 4; ++k) {
        const int x = 16 + k * Part_Step;
        E_IP[k] = new QLineEdit(P_IP_Address);
        E_IP[k]->setObjectName(QString("E_IP%1").arg(k + 1));
        E_IP[k]->setGeometry(x, 36, Part_W, 24);
        E_IP[k]->setAlignment(Qt::AlignCenter);
        // The window sees every key press of the edits, so a typed dot moves focus on instead of
        // being inserted (see KeyPress).
        E_IP[k]->installEventFilter(this);
        if (k < 3) {
            auto* dot = new QLabel(".", P_IP_Address);
            dot->setGeometry(x + Part_W, 36, Part_Step - Part_W, 24);
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        }
    }

    P_Options = new QFrame(this);
    P_Options->setObjectName("P_Options");
    P_Options->setFixedHeight(96);
    L_Update_Option = new QLabel(P_Options);
    L_Update_Option->setObjectName("L_Update_Option");
    L_Update_Option->setGeometry(16, 8, 400, 20);
    CB_Update_Options = new QComboBox(P_Options);
    CB_Update_Options->setObjectName("CB_Update_Options");
    CB_Update_Options->setGeometry(16, 32, 260, 26);
    CB_Update_Option_Read_Back = new QCheckBox(P_Options);
    CB_Update_Option_Read_Back->setObjectName("CB_Update_Option_Read_Back");
    CB_Update_Option_Read_Back->setGeometry(16, 66, 300, 22);

    P_Button = new QFrame(this);
    P_Button->setObjectName("P_Button");
    P_Button->setFixedHeight(52);
    P_Button->setFrameShape(QFrame::NoFrame);
    auto* buttons = new QHBoxLayout(P_Button);
    buttons->setContentsMargins(12, 8, 12, 10);
    buttons->addStretch(1);
    Btn_Cancel = new QPushButton(P_Button);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setMinimumSize(100, 32);
    Btn_Cancel->setAutoDefault(false);
    Btn_Update = new QPushButton(P_Button);
    Btn_Update->setObjectName("Btn_Update");
    Btn_Update->setMinimumSize(190, 32);
    Btn_Update->setAutoDefault(false);
    buttons->addWidget(Btn_Cancel);
    buttons->addWidget(Btn_Update);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBoot::Btn_CancelClick);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

    // Title band, address panel, options panel and button bar, stacked.
    int y = 0;
    // Each panel is placed at the sum of the heights above it; the last three have fixed heights
    // of 72, 96 and 52, and the window's height is the total.
    for (QWidget* w : std::initializer_list<QWidget*>{P_Title, P_IP_Address, P_Options, P_Button}) {
        w->setGeometry(0, y, Client_Width, w->height());
        y += w->height();
    }
    setFixedSize(Client_Width, y);
    Set_Lang();
}

void TFBoot::Set_Lang()
{
    setWindowTitle(Txt(1002));
    P_Title->Set_Desc(Txt(1003));
    L_IP_Address->setText(Txt(1006));
    for (int k = 0; k < 4; ++k)
        E_IP[k]->setToolTip(Txt(1021 + k));
    L_Update_Option->setText(Txt(1014));
    CB_Update_Options->setToolTip(Txt(1032));
    // Clearing first keeps exactly three items after each language change. The index then resets
    // to 0, which is why FormShow restores the stored option only after Set_Lang.
    CB_Update_Options->clear();
    CB_Update_Options->addItems({Txt(1015), Txt(1016), Txt(1017)});
    CB_Update_Options->setCurrentIndex(0);
    CB_Update_Option_Read_Back->setText(Txt(1018));
    CB_Update_Option_Read_Back->setToolTip(Txt(1033));
    Btn_Cancel->setText(Txt(1019));
    Btn_Cancel->setToolTip(Txt(1034));
    Btn_Update->setText(Txt(1020));
    Btn_Update->setToolTip(Txt(1035));
}

void TFBoot::FormShow()
{
    Set_Lang();
    P_Title->Set_Code(QString::fromStdString(Ctx.State.Software_Code));
    P_IP_Address->show();
    P_Options->show();

    const std::string& ip = Ctx.State.Device_IP;
    // An empty stored address, or one Split_IP rejects, leaves the edits as they are.
    if (!ip.empty()) {
        const quildor::Split_IP_Result split = quildor::Split_IP(ip);
        if (split.valid) {
            for (int k = 0; k < 4; ++k)
                E_IP[k]->setText(QString::fromStdString(split.parts[k]));
        }
    }
    const int option = Ctx.State.Update_Option;
    // A stored option out of range, such as 5 or -1 with three items, falls back to the first
    // item.
    CB_Update_Options->setCurrentIndex(option >= 0 && option < CB_Update_Options->count() ? option : 0);
    CB_Update_Option_Read_Back->setChecked(Ctx.State.Update_Read_Back);
    E_IP[0]->setFocus();
}

QString TFBoot::Host_Text() const
{
    // The parts are not checked, so empty edits give "..."; this text is what gets pinged and
    // written into the job.
    return E_IP[0]->text() + "." + E_IP[1]->text() + "." + E_IP[2]->text() + "." + E_IP[3]->text();
}

bool TFBoot::KeyPress(QLineEdit* Sender, const QString& text)
{
    if (text != ".")
        return false;
    for (int k = 0; k < 3; ++k) {
        // Only the edit after the sender takes focus, and only when it is visible and enabled. A
        // dot typed in the last edit moves nowhere but is still swallowed.
        if (Sender == E_IP[k] && E_IP[k + 1]->isVisible() && E_IP[k + 1]->isEnabled())
            E_IP[k + 1]->setFocus(Qt::TabFocusReason);
    }
    return true; // the dot is never inserted
}

bool TFBoot::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && KeyPress(edit, static_cast<QKeyEvent*>(event)->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFBoot::Send_Ping()
{
    ping_res = quildor::Ping_None;
    // The callback processes window events while the check waits, which is why Btn_UpdateClick
    // guards itself with FChecking and looks at isVisible afterwards.
    const quildor::TPing_Result r =
        quildor::Send_Ping(*Ping, *Clock, Host_Text().toStdString(), [] { QApplication::processEvents(); });
    ping_res = r.ping_res;
    return r.Ok;
}

bool TFBoot::Compile_XML_Parameter()
{
    const quildor::TApp_State& s = Ctx.State;
    quildor::TUpdate_Job job;
    // The combo's item index is cast straight to the update choice, so the item order must follow
    // the enum's order.
    job.Choice = static_cast<quildor::TUpdate_Choice>(s.Update_Option);
    job.Read_Back = s.Update_Read_Back;
    job.IP_Address = Host_Text().toStdString();
    job.Title = quildor::Update_Job_Title(quildor::Maker_Web_Name, s.Software_Code);
    // The firmware is looked for beside the program first (a portable copy
    // that ships it), then in the workspace's MASTER folder.
    job.Folder_Master = quildor::Path_Text(
        quildor::Find_Beside_Exe_Then_Workspace(s, std::string("MASTER/") + quildor::Firmware_File_Name)
            .parent_path());
    job.Folder_Project = s.Folder_Project;
    // Beside the program, unless that is an installed folder the user cannot
    // write: then in the workspace.
    return Guard([&] { quildor::Compile_XML_Parameter(s.Folder_Workspace, job); });
}

void TFBoot::Btn_UpdateClick()
{
    // The check processes window events between its tries: a second press
    // meanwhile must not start a second check and a second updater.
    if (FChecking)
        return;
    FChecking = true;
    const bool reached = Send_Ping();
    FChecking = false;
    // Closed during the check: the engineer cancelled, nothing is stored.
    if (!isVisible())
        return;

    if (!reached) {
        if (ping_res == quildor::Ping_No_Reply)
            Show_Message(this, MsgKind::Warning, Txt(1036));
        else
            Show_Message(this, MsgKind::Error, Txt(1037));
        return;
    }

    quildor::TApp_State& s = Ctx.State;
    // The choices reach the state only after the device has answered, so a failed check leaves the
    // state unchanged. They must be stored before the job is compiled, because
    // Compile_XML_Parameter reads them from the state.
    s.Device_IP = Host_Text().toStdString();
    s.Update_Option = CB_Update_Options->currentIndex();
    s.Update_Read_Back = CB_Update_Option_Read_Back->isChecked();
    // If the job file cannot be written, the sequence stops here and the updater is not started.
    if (!Compile_XML_Parameter())
        return;

    Start_Updater();
}

void TFBoot::Btn_CancelClick()
{
    // Cancel can be pressed during a check, since events are processed then; Btn_UpdateClick sees
    // the hidden window afterwards and stores nothing.
    reject();
}

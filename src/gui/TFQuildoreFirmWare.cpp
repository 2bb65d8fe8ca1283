#include "TFQuildoreFirmWare.h"

#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "TFAbout.h"
#include "TFCompile_Diagnostics.h"
#include "TFNew_Project.h"
#include "TFOpenConf.h"
#include "WindowBase.h"

#include "common/Errors.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "shell/UOpenConf.h"
#include "shell/UQuildoreFirmWare.h"
#include "shell/UVersion.h"

#include "TFBoot.h"
#include "TFPROFINETCatalog.h"
#include "TFPROFINET_Network_Access.h"
#include "TFParGen.h"
#include "TFProcess_Image.h"
#include "TFSoftOptions.h"
#include "TPROFINETCatLoad.h"
#include "TProject_Handover.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int Client_Width = 694;
constexpr int Client_Height = 396; // Step 4 button's top + 152
constexpr int First_Check_Ms = 60'000;
constexpr int Next_Check_Ms = 7'200'000;
// Step 4's offer of the process-image window once the image is written.
constexpr int Text_Offer_Process_Image = 40;
// Heading of what the start-up did not take as it found it.
constexpr int Text_Start_Up_Notes = 90;

QLabel* Make_Label(QWidget* parent, const char* name, int x, int y, const QFont& font)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->move(x, y);
    return l;
}

QPushButton* Make_Button(QWidget* parent, const char* name, int x, int y, int w, int h, const char* icon,
                         int iconSize)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void Set_Grey(QLabel* l)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, App_Grey());
    l->setPalette(p);
}

} // namespace

TFQuildoreFirmWare::TFQuildoreFirmWare(TApp_Context& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ctx(context)
{
    setObjectName(QStringLiteral("FQuildoreFirmWare"));
    Compile_Hook = [this] { return Compile_Active_Project(); };
    // Other windows announce, this one listens: a language chosen in the
    // options, and whether the new-version check runs.
    connect(ctx.Events.get(), &TApp_Events::Language_Changed, this, &TFQuildoreFirmWare::Set_Lang);
    connect(ctx.Events.get(), &TApp_Events::Update_Check_Changed, this,
            &TFQuildoreFirmWare::Enable_Timer_Update);
    FormCreate();
}

// Step 4's compile: both image files of the active project, or an exception
// whose text the caller shows (a malformed project or GSDML file, a file
// that cannot be written); the update window must not open then.
//
// The image is compiled in memory first. When the compile has diagnostics
// the engineer sees them before anything is written: going back leaves the
// bin folder exactly as it was (no new image that the update window did not
// send), going on writes the pair and opens the update window.
bool TFQuildoreFirmWare::Compile_Active_Project()
{
    const auto image = quildor::Compile_Bin_Files(quildor::Compile_Input::For_State(
        ctx.State.Folder_Project, ctx.State.File_ParGen, ctx.State.File_PROFINET_Network));
    std::optional<quildor::TFinding_Place> goTo;
    if (!image.Diagnostics.empty() && !TFCompile_Diagnostics::Ask(ctx, image.Diagnostics, this, &goTo)) {
        if (goTo)
            Open_Place(*goTo);
        return false;
    }
    quildor::Save_Bin_Files(image, ctx.State.Folder_Project);
    return true;
}

TFQuildoreFirmWare::~TFQuildoreFirmWare() = default;

void TFQuildoreFirmWare::FormCreate()
{
    // The text table exists already (the context owns it); it is filled below.
    Create_Controls();
    // Folders, settings, language, last project and file paths.
    quildor::Start_Up(ctx.State, ctx.Lang);
    Enable_Timer_Update(ctx.State.Enable_Internet && ctx.State.Enable_Update);

    setWindowTitle(QString::fromStdString(ctx.State.Main_Title));
    L_SW_Code->setText(QString::fromStdString(ctx.State.Software_Code));
    L_SW_Code->adjustSize();
    L_SW_Desc->setText(QString::fromStdString(ctx.State.Software_Desc));
    L_SW_Desc->adjustSize();

    Set_Lang();
    // The device catalog is created empty by the program entry (ctx.Catalog)
    // before the main window is shown.
}

void TFQuildoreFirmWare::Create_Controls()
{
    Init_Quildor_Resources();
    setFixedSize(Client_Width, Client_Height);
    Apply_App_Look(this);
    const QFont normal = App_Font();
    const QFont bold = App_Font(11, true);

    L_SW_Code = Make_Label(this, "L_SW_Code", 16, 8, App_Font(32));
    Set_Grey(L_SW_Code);
    L_SW_Desc = Make_Label(this, "L_SW_Desc", 16, 42, bold);
    Set_Grey(L_SW_Desc);
    L_Begin = Make_Label(this, "L_Begin", 16, 84, bold);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(80, 70, 348, 36);
    Shape2->setStyleSheet(QStringLiteral("QFrame#Shape2 { border: 1px solid rgb(192, 192, 192); }"));
    L_Name_Conf = Make_Label(this, "L_Name_Conf", 87, 75, normal);
    L_Name_Conf_L2 = Make_Label(this, "L_Name_Conf_L2", 87, 88, normal);

    Btn_Info = Make_Button(this, "Btn_Info", 516, 8, 50, 50, ":/icons/info.png", 40);
    Btn_Opz = Make_Button(this, "Btn_Opz", 574, 8, 50, 50, ":/icons/options.png", 40);
    Btn_Close = Make_Button(this, "Btn_Close", 632, 8, 50, 50, ":/icons/close.png", 40);

    L_Step_1 = Make_Label(this, "L_Step_1", 16, 128, bold);
    L_Step_2 = Make_Label(this, "L_Step_2", 16, 172, bold);
    L_Step_3 = Make_Label(this, "L_Step_3", 16, 216, bold);
    L_Step_4 = Make_Label(this, "L_Step_4", 16, 260, bold);
    Btn_New = Make_Button(this, "Btn_New", 80, 112, 170, 36, ":/icons/new.png", 24);
    Btn_Open = Make_Button(this, "Btn_Open", 258, 112, 170, 36, ":/icons/open.png", 24);
    Btn_Prm_Gen = Make_Button(this, "Btn_Prm_Gen", 80, 156, 170, 36, ":/icons/pargen.png", 24);
    Btn_PROFINET_Master_Access =
        Make_Button(this, "Btn_PROFINET_Master_Access", 80, 200, 170, 36, ":/icons/profinet.png", 24);
    Btn_CreateBin = Make_Button(this, "Btn_CreateBin", 80, 244, 170, 36, ":/icons/update.png", 24);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(10, 295, 674, 1);
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background: rgb(192, 192, 192); }"));

    L_Tolvin = new TClickLabel(this);
    L_Tolvin->setObjectName(QStringLiteral("L_Tolvin"));
    L_Tolvin->setFont(normal);
    QPalette link = L_Tolvin->palette();
    link.setColor(QPalette::WindowText, QColor(0, 0, 160));
    L_Tolvin->setPalette(link);
    L_Tolvin->setText(QString::fromLatin1(quildor::Maker_Web_Name));
    L_Tolvin->move(565, 260);
    L_Tolvin->adjustSize();

    // The loading indicator shows from creation until the catalog is loaded.
    ILoadCat = new QLabel(this);
    ILoadCat->setObjectName(QStringLiteral("ILoadCat"));
    ILoadCat->setGeometry(525, 72, 32, 32);
    FLoadMovie = new QMovie(QStringLiteral(":/icons/loading.gif"), QByteArray(), this);
    ILoadCat->setMovie(FLoadMovie);
    FLoadMovie->start();
    LLoadCat = Make_Label(this, "LLoadCat", 564, 81, normal);
    LLoadCat->setText(QStringLiteral("Loading Catalog..."));
    LLoadCat->adjustSize();

    LL_Update = Make_Label(this, "LL_Update", 208, 19, normal);
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->hide();

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    Timer_Update->setInterval(First_Check_Ms);

    for (QPushButton* b : {Btn_Info, Btn_Opz, Btn_Close, Btn_New, Btn_Open, Btn_Prm_Gen,
                           Btn_PROFINET_Master_Access, Btn_CreateBin})
        connect(b, &QPushButton::clicked, this, &TFQuildoreFirmWare::Btn_Click);
    connect(Timer_Update, &QTimer::timeout, this, &TFQuildoreFirmWare::Timer_UpdateTimer);
    connect(LL_Update, &QLabel::linkActivated, this, &TFQuildoreFirmWare::LL_UpdateLinkClick);
    connect(L_Tolvin, &TClickLabel::clicked, this, &TFQuildoreFirmWare::L_TolvinClick);

    // --- hand-over row under the separator: report, export, import ---
    Handover = new TProject_Handover(ctx, this, 310);
}

void TFQuildoreFirmWare::Set_Lang()
{
    auto text = [this](int i) { return Lang_Text(ctx, i); };
    auto label = [](QLabel* l, const QString& t) {
        l->setText(t);
        l->adjustSize();
    };
    label(L_Begin, text(0));
    label(L_Step_1, text(1));
    label(L_Step_2, text(2));
    label(L_Step_3, text(3));
    label(L_Step_4, text(4));
    Btn_Info->setToolTip(text(12));
    Btn_Opz->setToolTip(text(13));
    Btn_Close->setToolTip(text(14));
    // Each step button answers Alt and its letter (texts 80-84).
    Btn_New->setText(With_Mnemonic(text(15), text(80)));
    Btn_Open->setText(With_Mnemonic(text(16), text(81)));
    Btn_Prm_Gen->setText(With_Mnemonic(text(20), text(82)));
    Btn_PROFINET_Master_Access->setText(With_Mnemonic(text(21), text(83)));
    Btn_CreateBin->setText(With_Mnemonic(text(17), text(84)));
    Btn_New->setToolTip(text(22));
    Btn_Open->setToolTip(text(23));
    Btn_Prm_Gen->setToolTip(text(24));
    Btn_PROFINET_Master_Access->setToolTip(text(25));
    Btn_CreateBin->setToolTip(text(26));
    Handover->Set_Lang(); // hand-over row
    Update_Accessible_Names(this);
    Keep_Texts_Plain(this);
    Write_Status_Line();
}

void TFQuildoreFirmWare::Write_Status_Line()
{
    if (ctx.State.Project_Active()) {
        L_Name_Conf->setText(Lang_Text(ctx, 11));
        L_Name_Conf_L2->setText(QString::fromStdString(ctx.State.Project_Name));
    } else {
        L_Name_Conf->setText(Lang_Text(ctx, 9));
        L_Name_Conf_L2->setText(Lang_Text(ctx, 10));
    }
    L_Name_Conf->adjustSize();
    L_Name_Conf_L2->adjustSize();
}

void TFQuildoreFirmWare::Change_Language()
{
    // Every window listens, in the order the windows were created.
    emit ctx.Events->Language_Changed();
}

void TFQuildoreFirmWare::Save_Setting()
{
    try {
        quildor::Save_Setting(ctx.State);
    } catch (const std::exception& e) {
        Show_Error_Box(this, QString::fromStdString(e.what()));
    }
}

void TFQuildoreFirmWare::Set_Files()
{
    quildor::Set_Files(ctx.State);
}

void TFQuildoreFirmWare::Create_New_Project()
{
    if (ctx.Windows.New_Project == nullptr)
        return;
    // On OK the dialog has made the new project active.
    if (ctx.Windows.New_Project->exec() == QDialog::Accepted)
        Write_Status_Line();
}

void TFQuildoreFirmWare::Open_Project()
{
    if (ctx.Windows.OpenConf == nullptr)
        return;
    if (ctx.Windows.OpenConf->exec() != QDialog::Accepted)
        return;
    quildor::Open_Project(ctx.State, ctx.Windows.OpenConf->Name_Conf);
    Write_Status_Line();
}

void TFQuildoreFirmWare::Btn_Click()
{
    QObject* s = sender();
    if (s == Btn_New) {
        Create_New_Project();
    } else if (s == Btn_Open) {
        Open_Project();
    } else if (s == Btn_Close) {
        close();
    } else if (s == Btn_Info) {
        if (ctx.Windows.About != nullptr)
            ctx.Windows.About->exec();
    } else if (s == Btn_Opz) {
        if (ctx.Windows.SoftOptions != nullptr && ctx.Windows.SoftOptions->exec() == QDialog::Accepted) {
            Save_Setting();
            Enable_Timer_Update(ctx.State.Enable_Internet && ctx.State.Enable_Update);
        }
    } else if (!ctx.State.Project_Active()) {
        Show_Message(this, MsgKind::Error, Lang_Text(ctx, 18));
    } else if (s == Btn_Prm_Gen) {
        if (ctx.Windows.ParGen != nullptr)
            ctx.Windows.ParGen->exec();
    } else if (s == Btn_PROFINET_Master_Access) {
        // While the loader fills the catalog nothing may read it.
        if (!ctx.Catalog_Ready)
            Show_Message(this, MsgKind::Information, Lang_Text(ctx, 27));
        else if (ctx.Windows.Network_Access != nullptr)
            ctx.Windows.Network_Access->exec();
    } else if (s == Btn_CreateBin) {
        Update_Device();
    }
}

void TFQuildoreFirmWare::Open_Place(const quildor::TFinding_Place& place)
{
    if (place.What == quildor::TFinding_Place::Field::Communication) {
        if (ctx.Windows.ParGen != nullptr)
            ctx.Windows.ParGen->exec();
    } else if (!ctx.Catalog_Ready) {
        Show_Message(this, MsgKind::Information, Lang_Text(ctx, 27));
    } else if (ctx.Windows.Network_Access != nullptr) {
        ctx.Windows.Network_Access->Show_At(place);
    }
}

void TFQuildoreFirmWare::Update_Device()
{
    bool compiled = false;
    if (!Guarded(this, [&] { compiled = !Compile_Hook || Compile_Hook(); }) || !compiled)
        return;
    // The engineer who programs the EtherNet/IP scanner needs to know where
    // each submodule's data lie in the image just written; the map comes
    // from compiling the project's files again (nothing is written).
    if (TFProcess_Image* map = ctx.Windows.Process_Image;
        map != nullptr && Show_Message(this, MsgKind::Confirmation,
                                       Lang_Text(ctx, Text_Offer_Process_Image)) == QMessageBox::Yes)
        map->Show_For_Project(ctx.State.Folder_Project);
    if (ctx.Windows.Boot != nullptr) {
        ctx.Windows.Boot->Form_Type = 1; // update over Ethernet
        ctx.Windows.Boot->exec();
    }
}

void TFQuildoreFirmWare::Enable_Timer_Update(bool enabled)
{
    if (!enabled)
        Timer_Update->stop();
    else if (!Timer_Update->isActive())
        Timer_Update->start();
}

bool TFQuildoreFirmWare::Timer_Update_Enabled() const
{
    return Timer_Update->isActive();
}

void TFQuildoreFirmWare::Timer_UpdateTimer()
{
    Timer_Update->stop();
    const bool newer = Check_Version_Hook && Check_Version_Hook();
    if (newer) {
        const QString url = QString::fromStdString(quildor::Version_Download_Url(ctx.State.Server_Base));
        LL_Update->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(url.toHtmlEscaped(), Lang_Text(ctx, 19).toHtmlEscaped()));
        LL_Update->adjustSize();
        LL_Update->show();
    } else {
        LL_Update->hide();
    }
    Timer_Update->setInterval(Next_Check_Ms);
    Timer_Update->start();
}

void TFQuildoreFirmWare::LL_UpdateLinkClick(const QString& link)
{
    Open_Link(QUrl(link));
}

void TFQuildoreFirmWare::L_TolvinClick()
{
    Open_Link(QUrl(QString::fromStdString(ctx.State.Server_Base +
                                          "/HOME/default.asp?frompg=" + ctx.State.Software_Code)));
}

bool TFQuildoreFirmWare::Loading_Visible() const
{
    return !ILoadCat->isHidden();
}

void TFQuildoreFirmWare::Show_Loading()
{
    ctx.Catalog_Ready = false;
    ILoadCat->show();
    LLoadCat->show();
    FLoadMovie->start();
}

void TFQuildoreFirmWare::Hide_Loading()
{
    ctx.Catalog_Ready = true;
    ILoadCat->hide();
    LLoadCat->hide();
    FLoadMovie->stop();
}

void TFQuildoreFirmWare::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TFQuildoreFirmWare::FormShow()
{
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Start_Catalog_Loader();
    // What the start-up did not take as it found it (settings that would
    // lead outside their folders, a language file refused or cut), said
    // once the window is up.
    if (!ctx.State.Start_Up_Notes.empty()) {
        QStringList lines{Lang_Text(ctx, Text_Start_Up_Notes), QString()};
        for (const std::string& note : ctx.State.Start_Up_Notes)
            lines << QString::fromStdString(note);
        QTimer::singleShot(0, this, [this, text = lines.join(QLatin1Char('\n'))] {
            Show_Message(this, MsgKind::Warning, text);
        });
    }
}

// The loader thread shows the indicator, fills the catalog and hides the
// indicator again, each indicator change run on this thread. It is a child of
// this window, which ends a load still running when the window goes away.
void TFQuildoreFirmWare::Start_Catalog_Loader()
{
    auto* loader = new TPROFINETCatLoad(ctx, this);
    connect(loader, &TPROFINETCatLoad::Loading_Started, this, &TFQuildoreFirmWare::Show_Loading);
    connect(loader, &TPROFINETCatLoad::Loading_Finished, this, &TFQuildoreFirmWare::Hide_Loading);
    loader->start();
}

void TFQuildoreFirmWare::keyPressEvent(QKeyEvent* event)
{
    // A button of a plain window ignores Enter (only a dialog's default
    // button takes it), so the key arrives here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            button != nullptr && button->window() == this && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TFQuildoreFirmWare::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TFQuildoreFirmWare::FormClose()
{
    Save_Setting();
}

/*
 * Builds and runs the Software Options dialog: a tab of language slots paged six at a time, a tab
 * for the internet connection and the new-version check, and a tab of two table options. Each show
 * reads the state again from Ctx.State and relists the language files. Picking a language loads
 * its texts at once and emits Language_Changed, so every window rewrites itself; only OK stores
 * the language name and the check box values back into Ctx.State. The version check blocks, and
 * its result stays in Last_Check until the next show, so Set_Lang can write it again in a new
 * language.
 */
#include "TFSoftOptions.h"

#include "AppContext.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "TitleBand.h"
#include "VersionQuery.h"

#include "lang/ULanguage.h"
#include "shell/USoftOptions.h"
#include "shell/UVersion.h"

#include <QBitmap>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int Flag_Size = 48;

// Creates a widget of type W under parent and gives it the object name passed in, such as "I_L3"
// for the third flag slot.
template <class W> W* Named(QWidget* parent, const char* name)
{
    auto* w = new W(parent); // owned by its Qt parent
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Hidden controls keep their room, so the slots and the paging buttons stay
// where they are whatever the page shows.
void Keep_Room(QWidget* w)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

// A flag drawn transparent: the colour of its bottom-left pixel is the
// background, as bitmaps for such slots are drawn.
QPixmap Transparent_Flag(const QImage& image)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    // The mask makes every pixel of that colour transparent, not only the border; Show_Flag has
    // already skipped null images, so height() - 1 is a valid row.
    const QColor background = image.pixelColor(0, image.height() - 1);
    pixmap.setMask(pixmap.createMaskFromColor(background, Qt::MaskInColor));
    return pixmap;
}

} // namespace

// Builds all three tabs, connects every handler, then writes the texts once. The language list is
// made only by FormShow, so until the first show the slots hold no text and the page line reads
// page 1 of 1.
TFSoftOptions::TFSoftOptions(TApp_Context& ctx, QWidget* parent) : TWindow_Base(ctx, parent)
{
    setObjectName(QStringLiteral("FSoftOptions"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    Apply_App_Look(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The band owns the code and description labels; these fields only point into it.
    Band = new TTitleBand(this);
    L_SW_Code = Band->L_SW_Code;
    L_SW_Desc = Band->L_SW_Desc;
    root->addWidget(Band);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 12);
    root->addLayout(body, 1);

    PC_Options = Named<QTabWidget>(this, "PC_Options");
    body->addWidget(PC_Options, 1);

    // Language tab: six slots, 1-3 down the left column and 4-6 down the right.
    TS_Language = Named<QWidget>(PC_Options, "TS_Language");
    auto* langLayout = new QVBoxLayout(TS_Language);
    L_Sel_Lang = Named<QLabel>(TS_Language, "L_Sel_Lang");
    L_Sel_Lang->setFont(App_Font(11, true));
    langLayout->addWidget(L_Sel_Lang);
    auto* slotGrid = new QGridLayout;
    slotGrid->setHorizontalSpacing(10);
    slotGrid->setVerticalSpacing(12);
    for (int i = 0; i < 6; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        I_L[i] = Named<QLabel>(TS_Language, ("I_L" + n).constData());
        I_L[i]->setFixedSize(Flag_Size, Flag_Size);
        I_L[i]->setAlignment(Qt::AlignCenter);
        L_L[i] = Named<QLabel>(TS_Language, ("L_L" + n).constData());
        L_L[i]->setMinimumWidth(150);
        for (QLabel* w : {I_L[i], L_L[i]}) {
            w->setCursor(Qt::PointingHandCursor);
            // Clicks on both the flag and the name reach eventFilter, which maps either one to the
            // same slot.
            w->installEventFilter(this);
            Keep_Room(w);
        }
        // Slot i goes to row i % 3 and column pair (i / 3) * 2. For i = 4 (slot 5), the flag sits
        // at row 1, column 2, and its name at column 3.
        const int row = i % 3;
        const int col = (i / 3) * 2;
        slotGrid->addWidget(I_L[i], row, col);
        slotGrid->addWidget(L_L[i], row, col + 1);
    }
    // Columns 0 and 2 hold flags and keep their width even when every flag on the page is hidden;
    // columns 1 and 3 take the spare width.
    slotGrid->setColumnMinimumWidth(0, Flag_Size);
    slotGrid->setColumnMinimumWidth(2, Flag_Size);
    slotGrid->setColumnStretch(1, 1);
    slotGrid->setColumnStretch(3, 1);
    langLayout->addSpacing(6);
    langLayout->addLayout(slotGrid);
    langLayout->addStretch(1);
    auto* pageRow = new QHBoxLayout;
    Btn_Prev = Named<QPushButton>(TS_Language, "Btn_Prev");
    Btn_Next = Named<QPushButton>(TS_Language, "Btn_Next");
    L_Page_Lang = Named<QLabel>(TS_Language, "L_Page_Lang");
    L_Page_Lang->setAlignment(Qt::AlignCenter);
    for (QPushButton* b : {Btn_Prev, Btn_Next}) {
        b->setMinimumWidth(90);
        Keep_Room(b);
    }
    pageRow->addWidget(Btn_Prev);
    pageRow->addWidget(L_Page_Lang, 1);
    pageRow->addWidget(Btn_Next);
    langLayout->addLayout(pageRow);
    PC_Options->addTab(TS_Language, QString());

    // Connection tab.
    TS_Con_Options = Named<QWidget>(PC_Options, "TS_Con_Options");
    auto* conLayout = new QVBoxLayout(TS_Con_Options);
    CB_En_Con = Named<QCheckBox>(TS_Con_Options, "CB_En_Con");
    CB_Update = Named<QCheckBox>(TS_Con_Options, "CB_Update");
    Btn_Check_Update = Named<QPushButton>(TS_Con_Options, "Btn_Check_Update");
    LL_Check_Update = Named<QLabel>(TS_Con_Options, "LL_Check_Update");
    LL_Check_Update->setWordWrap(true);
    // Link activation goes to LL_Check_UpdateLinkClick instead of Qt opening the link itself.
    LL_Check_Update->setOpenExternalLinks(false);
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    conLayout->addWidget(CB_En_Con);
    auto* indent = new QHBoxLayout;
    indent->addSpacing(22);
    indent->addWidget(CB_Update, 1);
    conLayout->addLayout(indent);
    conLayout->addSpacing(14);
    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(Btn_Check_Update);
    checkRow->addStretch(1);
    conLayout->addLayout(checkRow);
    conLayout->addWidget(LL_Check_Update);
    conLayout->addStretch(1);
    PC_Options->addTab(TS_Con_Options, QString());

    // Software settings tab.
    TS_Soft_Settings = Named<QWidget>(PC_Options, "TS_Soft_Settings");
    auto* softLayout = new QVBoxLayout(TS_Soft_Settings);
    CB_Soft_Set_Jump_Table = Named<QCheckBox>(TS_Soft_Settings, "CB_Soft_Set_Jump_Table");
    CB_DoubleClick_Auto_Size = Named<QCheckBox>(TS_Soft_Settings, "CB_DoubleClick_Auto_Size");
    softLayout->addWidget(CB_Soft_Set_Jump_Table);
    softLayout->addWidget(CB_DoubleClick_Auto_Size);
    softLayout->addStretch(1);
    PC_Options->addTab(TS_Soft_Settings, QString());

    // OK and Cancel at the bottom.
    auto* buttons = new QHBoxLayout;
    Btn_OK = Named<QPushButton>(this, "Btn_OK");
    Btn_Cancel = Named<QPushButton>(this, "Btn_Cancel");
    for (QPushButton* b : {Btn_OK, Btn_Cancel})
        b->setMinimumSize(96, 30);
    Btn_OK->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    body->addLayout(buttons);

    // Both paging buttons share Btn_NextClick, which tells the direction by comparing the sender
    // with Btn_Next.
    connect(Btn_Prev, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Prev); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Next); });
    // All four boxes share one handler, which only recomputes what is enabled; their values reach
    // Ctx.State only in Btn_OKClick.
    for (QCheckBox* cb : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        connect(cb, &QCheckBox::toggled, this, &TFSoftOptions::CB_En_ConClick);
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFSoftOptions::Btn_CancelClick);

    // FormCreate
    Band->Set_Code(QString::fromStdString(Ctx.State.Software_Code));
    Language_In_Use = Ctx.State.Language_Name;
    Set_Lang();
    setFixedSize(540, 440);
}

QString TFSoftOptions::Txt(int index) const
{
    // Looks up the entry with this index in the text table loaded in Ctx.
    return Lang_Text(Ctx, index);
}

void TFSoftOptions::Set_Lang()
{
    setWindowTitle(Txt(300));
    Band->Set_Desc(Txt(301));
    // Each tab is found by its page widget, so the order the tabs were added in does not matter
    // here.
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), Txt(302));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), Txt(303));
    PC_Options->setTabText(PC_Options->indexOf(TS_Soft_Settings), Txt(319));
    Btn_Prev->setText(Txt(307));
    Btn_Next->setText(Txt(308));
    CB_En_Con->setText(Txt(309));
    CB_Update->setText(Txt(310));
    Btn_Check_Update->setText(Txt(311));
    Btn_OK->setText(Txt(312));
    Btn_Cancel->setText(Txt(313));
    CB_Soft_Set_Jump_Table->setText(Txt(320));
    CB_DoubleClick_Auto_Size->setText(Txt(321));
    // These three lines are built from the dialog's state, so a language change while the dialog
    // is open keeps the selected name, the page and the check result.
    Write_Sel_Lang();
    Write_Page_Line();
    Write_Check_Result();
}

void TFSoftOptions::Write_Sel_Lang()
{
    L_Sel_Lang->setText(Txt(304) + QString::fromStdString(Language_In_Use));
}

void TFSoftOptions::Write_Page_Line()
{
    // Before the first listing the line reads page 1 of 1.
    const int pages = Listed ? quildor::Lang_Page_Count(static_cast<int>(SL_Languages.size())) : 1;
    const int page = Listed ? Show_Page : 1;
    // Built as Txt(305), the page, Txt(306), the page count; for page 2 of 3 that is Txt(305) +
    // "2" + Txt(306) + "3".
    L_Page_Lang->setText(Txt(305) + QString::number(page) + Txt(306) + QString::number(pages));
}

void TFSoftOptions::Write_Check_Result()
{
    // None clears the label. Newer shows one link to the download address built from Server_Base,
    // with both the address and the text HTML-escaped so they cannot break the anchor. Not_Newer
    // shows text 315 as plain text.
    switch (Last_Check) {
    case Check_Result::None:
        LL_Check_Update->clear();
        break;
    case Check_Result::Newer: {
        const QString target = QString::fromStdString(quildor::Version_Download_Url(Ctx.State.Server_Base));
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(
            QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), Txt(314).toHtmlEscaped()));
        break;
    }
    case Check_Result::Not_Newer:
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(Txt(315));
        break;
    }
}

// Runs each time the dialog is shown. The selected-language name and the check boxes are read
// again from Ctx.State, and the previous check result is dropped.
void TFSoftOptions::FormShow()
{
    Language_In_Use = Ctx.State.Language_Name;
    Create_Lang_List();
    Update_CheckBox();
    Last_Check = Check_Result::None;
    Write_Check_Result();
    // Hidden until Btn_Check_UpdateClick shows it.
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(Ctx.State.Enable_Internet);
    CB_Update->setChecked(Ctx.State.Enable_Update);
    CB_Soft_Set_Jump_Table->setChecked(Ctx.State.Enable_Jump_Field_Tables);
    CB_DoubleClick_Auto_Size->setChecked(Ctx.State.Double_Click_Auto_Size);
    Update_CheckBox(); // setChecked only signals a change; the boxes may already hold these values
    Btn_OK->setFocus();
}

void TFSoftOptions::Create_Lang_List()
{
    // Replaces the list from the language folder and goes back to page 1; from now on Listed makes
    // Write_Page_Line use the real page count.
    SL_Languages = quildor::Create_Lang_List(Ctx.State.Folder_Language);
    Listed = true;
    Show_Page = 1;
    Update_Lang_Page(1);
}

void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    const int count = static_cast<int>(SL_Languages.size());
    const int pages = quildor::Lang_Page_Count(count);
    Write_Sel_Lang();
    L_Page_Lang->setText(Txt(305) + QString::number(Num_Page) + Txt(306) + QString::number(pages));
    // Btn_Prev is hidden only on page 1, and Btn_Next shows while pages remain after this one.
    Btn_Prev->setVisible(Num_Page != 1);
    Btn_Next->setVisible(Num_Page < pages); // also hidden when there is no page at all
    // Slots past the number filled on this page hide both name and flag, and Keep_Room stops the
    // grid from closing up. A used slot shows its language name and, through Show_Flag, its flag
    // or no flag.
    const int filled = quildor::Lang_Slots_On_Page(count, Num_Page);
    for (int i = 0; i < 6; ++i) {
        const bool used = i < filled;
        L_L[i]->setVisible(used);
        if (!used) {
            I_L[i]->setVisible(false);
            continue;
        }
        // Lang_List_Index maps the page and the 1-based slot to a list position, the same mapping
        // LangClick uses on a click.
        const std::string name = quildor::Lang_Name_Of(
            SL_Languages[static_cast<size_t>(quildor::Lang_List_Index(Num_Page, i + 1))]);
        L_L[i]->setText(QString::fromStdString(name));
        Show_Flag(i, name);
    }
}

void TFSoftOptions::Show_Flag(int slot, const std::string& languageName)
{
    QLabel* picture = I_L[static_cast<size_t>(slot)];
    // Candidate files are tried in the order Lang_Flag_Files gives, and the first readable image
    // wins.
    for (const auto& file : quildor::Lang_Flag_Files(Ctx.State.Folder_Language, languageName)) {
        QImage image(QString::fromStdString(file.string()));
        if (image.isNull())
            continue; // not a picture we can read: try the next one
        picture->setPixmap(Transparent_Flag(image));
        picture->setVisible(true);
        return;
    }
    // With no readable flag the picture is cleared and hidden, while Keep_Room holds its space.
    picture->clear();
    picture->setVisible(false);
}

void TFSoftOptions::Btn_NextClick(QObject* Sender)
{
    const int pages = quildor::Lang_Page_Count(static_cast<int>(SL_Languages.size()));
    // Lang_Turn_Page gets the current page, the direction and the page count, and returns the page
    // to show.
    Show_Page = quildor::Lang_Turn_Page(Show_Page, Sender == Btn_Next ? +1 : -1, pages);
    Update_Lang_Page(Show_Page);
}

bool TFSoftOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release over a flag or a name counts. It picks slot i + 1 and is
    // consumed; every other event goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 6; ++i) {
            if (watched == I_L[static_cast<size_t>(i)] || watched == L_L[static_cast<size_t>(i)]) {
                LangClick(i + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFSoftOptions::LangClick(int Slot)
{
    const int index = quildor::Lang_List_Index(Show_Page, Slot);
    // Both the slot and the index are checked, so a click on a slot past the end of the list, or
    // before any list exists, does nothing.
    if (Slot < 1 || Slot > quildor::Lang_Slots_Per_Page || index < 0 ||
        index >= static_cast<int>(SL_Languages.size()))
        return;
    const std::string chosen = quildor::Lang_Name_Of(SL_Languages[static_cast<size_t>(index)]);
    const QString question = Txt(316) + QString::fromStdString(Language_In_Use) + Txt(317) +
                             QString::fromStdString(chosen) + Txt(318);
    // The question names the current language and then the chosen one; any answer but Yes leaves
    // the texts as they are.
    if (Show_Message(this, MsgKind::Confirmation, question) != QMessageBox::Yes)
        return;

    // The texts change now; the stored language only on OK.
    std::string loaded = chosen;
    quildor::Load_Language(Ctx.Lang, Ctx.State.Folder_Language, loaded);
    // A file gone since the listing leaves English loaded: name what is shown.
    Language_In_Use = loaded;
    Change_Language_Everywhere();
    Write_Sel_Lang();
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::CB_En_ConClick()
{
    Update_CheckBox();
}

void TFSoftOptions::Update_CheckBox()
{
    // Checking for updates needs the connection. With CB_En_Con cleared, CB_Update is disabled but
    // keeps its checked state, and the check button is enabled only when CB_Update is both enabled
    // and checked.
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

bool TFSoftOptions::Check_Version()
{
    // The global qualifier calls the free Check_Version with the application state, not this
    // member of the same name.
    return ::Check_Version(Ctx.State);
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    // The result is kept so Set_Lang can write the line again after a language change; the label
    // stays shown until the next FormShow.
    Last_Check = Check_Version() ? Check_Result::Newer : Check_Result::Not_Newer;
    Write_Check_Result();
    LL_Check_Update->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString& link)
{
    Open_Link(QUrl(link));
}

void TFSoftOptions::Btn_OKClick()
{
    // Stores the language that is shown, which may differ from the one picked when its file could
    // not be loaded.
    Ctx.State.Language_Name = Language_In_Use;
    Ctx.State.Enable_Internet = CB_En_Con->isChecked();
    Ctx.State.Enable_Update = CB_Update->isChecked();
    // The new-version timer runs only while both the connection and the update check are on.
    // CB_Update's value is stored even when the box is disabled.
    Set_Main_Timer(Ctx.State.Enable_Internet && Ctx.State.Enable_Update);
    Ctx.State.Enable_Jump_Field_Tables = CB_Soft_Set_Jump_Table->isChecked();
    Ctx.State.Double_Click_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
    accept();
}

void TFSoftOptions::Btn_CancelClick()
{
    reject();
}

void TFSoftOptions::Set_Main_Timer(bool enabled)
{
    // The request goes out as the Update_Check_Changed signal of Ctx.Events, not as a direct call.
    emit Ctx.Events->Update_Check_Changed(enabled);
}

void TFSoftOptions::Change_Language_Everywhere()
{
    // Every window listens, this one included.
    emit Ctx.Events->Language_Changed();
}

/*
 * Builds the About dialog from absolutely placed labels in the constructor and fills in their
 * values only in FormShow, from the application state and the language table. The identity labels
 * step down by 18 pixels, with captions at x 108 and values at x 232. The workspace line sits
 * below Identity_Height. Both the logo and the link label open the maker's page through
 * Label4Click.
 */
#include "TFAbout.h"

#include "GuiCommon.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
// The height of the identity part (logo, texts, OK button and web link); the
// workspace line sits below it.
constexpr int Identity_Height = 148;

// Each label is sized to its first text; FormShow's setter calls adjustSize again after it sets
// the real text.
QLabel* Fixed_Label(QWidget* parent, const char* name, const QString& text, int x, int y, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(App_Font(11, bold));
    l->move(x, y);
    l->adjustSize();
    return l;
}
} // namespace

TFAbout::TFAbout(TApp_Context& context, QWidget* parent)
    : TWindow_Base(context, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    // Runs before the logo's pixmap is loaded from the resource path below.
    Init_Quildor_Resources();
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("About..."));
    Apply_App_Look(this);

    Image2 = new TClickLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(12, 12, 81, 81);
    Image2->setScaledContents(true);
    Image2->setPixmap(QPixmap(QStringLiteral(":/icons/logo.png")));

    constexpr int x = 108, value_x = 232;
    Label1 = Fixed_Label(this, "Label1", QStringLiteral("Software Quildor "), x, 12, true);
    Label2 = Fixed_Label(this, "Label2", QString(), x, 32);
    Label3 = Fixed_Label(this, "Label3", QStringLiteral("Software Code : "), x, 56);
    Label9 = Fixed_Label(this, "Label9", QString(), value_x, 56);
    Label5 = Fixed_Label(this, "Label5", QStringLiteral("Version :"), x, 74);
    Label10 = Fixed_Label(this, "Label10", QString(), value_x, 74);
    Label11 = Fixed_Label(this, "Label11", QStringLiteral("Document Code :"), x, 92);
    Label12 = Fixed_Label(this, "Label12", QString(), value_x, 92);
    // Below the identity, over the whole width: which workspace is in use.
    L_Workspace = Fixed_Label(this, "L_Workspace", QString(), 12, Identity_Height + 4);
    L_Workspace_Path = Fixed_Label(this, "L_Workspace_Path", QString(), x, Identity_Height + 4);
    L_Workspace_Path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Label4 = new TClickLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(App_Font());
    // Dark blue window text makes the label read as a link; it is moved into place only in
    // FormShow, once its size and the dialog's width are known.
    QPalette link = Label4->palette();
    link.setColor(QPalette::WindowText, QColor(0, 0, 160));
    Label4->setPalette(link);
    Label4->setText(QString::fromLatin1(quildor::Maker_Web_Name));
    Label4->adjustSize();

    LbButton1 = new QPushButton(QStringLiteral("OK"), this);
    LbButton1->setObjectName(QStringLiteral("LbButton1"));
    LbButton1->setGeometry(12, 108, 81, 28);
    LbButton1->setDefault(true);

    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Label4, &TClickLabel::clicked, this, &TFAbout::Label4Click);
    connect(Image2, &TClickLabel::clicked, this, &TFAbout::Label4Click);
}

void TFAbout::FormShow()
{
    auto set = [](QLabel* l, const std::string& t) {
        l->setText(QString::fromStdString(t));
        l->adjustSize();
    };
    set(Label2, Ctx.State.Software_Desc);
    set(Label9, Ctx.State.Software_Code);
    set(Label10, Ctx.State.Current_Version);
    set(Label12, "MNK5R21");
    set(L_Workspace, Lang_Text(Ctx, 1500).toStdString());
    L_Workspace->setAccessibleName(L_Workspace->text());
    const QString folder = QString::fromStdString(Ctx.State.Folder_Workspace);
    // The path gets the width from its x to 12 pixels short of the 425-pixel dialog: 425 - 108 -
    // 12 = 305. A longer folder is elided in the middle but kept whole in the tool tip and the
    // accessible description.
    const int path_width = 425 - L_Workspace_Path->x() - 12;
    L_Workspace_Path->setText(
        L_Workspace_Path->fontMetrics().elidedText(folder, Qt::ElideMiddle, path_width));
    L_Workspace_Path->setToolTip(folder);
    L_Workspace_Path->setAccessibleName(L_Workspace->text());
    L_Workspace_Path->setAccessibleDescription(folder);
    L_Workspace_Path->resize(path_width, L_Workspace_Path->sizeHint().height());
    // The extra 28 pixels below the identity part make room for the workspace line at
    // Identity_Height + 4.
    setFixedSize(425, Identity_Height + 28);
    // Places the label's right edge 12 pixels in and its bottom 14 pixels above the end of the
    // identity part. This must come after setFixedSize because it reads width().
    Label4->move(width() - Label4->width() - 12, Identity_Height - Label4->height() - 14);
}

void TFAbout::Label4Click()
{
    Open_Link(QUrl(QString::fromStdString(Ctx.State.Server_Base +
                                          "/HOME/default.asp?frompg=" + Ctx.State.Software_Code)));
}

#include "TFPROFINETCatalog.h"

#include "AppContext.h"
#include "CatalogModel.h"
#include "DialogFrame.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "TitleBand.h"
#include "catalog/UPROFINETCatLoad.h"
#include "catalog/UPROFINETCatalog.h"
#include "gsdml/TGSDML.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace {

// Texts of the search, the details pane and its rows.
constexpr int Text_No_Match = 1319;
constexpr int Text_Details_First = 1320; // 1320-1328: one caption per row below
constexpr int Text_Details_Pane = 1329;

// The local GSDML files (by extension) among dropped or pasted URLs.
QStringList Gsdml_Files(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
            files << url.toLocalFile();
    return files;
}

} // namespace

TFPROFINETCatalog::TFPROFINETCatalog(TApp_Context& ctx, QWidget* parent) : TWindow_Base(ctx, parent)
{
    setObjectName("TFPROFINETCatalog");
    const TDialog_Frame frame = Make_Dialog_Frame(this, QStringLiteral("PCatalog"));
    P_Title = frame.Title;
    L_SW_Code = P_Title->L_SW_Code;
    L_SW_Desc = P_Title->L_SW_Desc;
    PCatalog = frame.Body;
    P_Button = frame.Buttons;
    setAcceptDrops(true);

    Model = new TCatalog_Model(style()->standardIcon(QStyle::SP_DirIcon),
                               style()->standardIcon(QStyle::SP_ComputerIcon), this);
    Filter = new TCatalog_Filter(this);
    Filter->setSourceModel(Model);

    auto* catalogLayout = new QVBoxLayout(PCatalog);
    catalogLayout->setContentsMargins(6, 6, 6, 6);
    E_Search = new QLineEdit(PCatalog);
    E_Search->setObjectName("E_Search");
    E_Search->setClearButtonEnabled(true);
    E_Search->installEventFilter(this);
    catalogLayout->addWidget(E_Search);
    L_No_Match = new QLabel(PCatalog);
    L_No_Match->setObjectName("L_No_Match");
    L_No_Match->hide();
    catalogLayout->addWidget(L_No_Match);

    auto* split = new QSplitter(Qt::Horizontal, PCatalog);
    split->setObjectName("SP_Catalog");
    split->setChildrenCollapsible(false);
    TW_Catalog = new QTreeView(split);
    TW_Catalog->setObjectName("TW_Catalog");
    TW_Catalog->setModel(Filter);
    TW_Catalog->setHeaderHidden(true);
    TW_Catalog->setRootIsDecorated(false);
    TW_Catalog->setIndentation(19);
    TW_Catalog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TW_Catalog->setSelectionMode(QAbstractItemView::SingleSelection);
    TW_Catalog->setItemsExpandable(true);
    TW_Catalog->setExpandsOnDoubleClick(true);
    TW_Catalog->setUniformRowHeights(true);
    TW_Catalog->installEventFilter(this);

    P_Details = new QFrame(split);
    P_Details->setObjectName("P_Details");
    P_Details->setFrameShape(QFrame::StyledPanel);
    auto* form = new QFormLayout(P_Details);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    static const char* const names[Detail_Rows] = {"Vendor",       "Family",     "Name",
                                                   "Order_Number", "SW_Version", "HW_Version",
                                                   "Description",  "File",       "Date"};
    for (int i = 0; i < Detail_Rows; ++i) {
        auto* caption = new QLabel(P_Details);
        caption->setObjectName(QStringLiteral("L_Det_%1_Caption").arg(QLatin1String(names[i])));
        auto* value = new QLabel(P_Details);
        value->setObjectName(QStringLiteral("L_Det_%1").arg(QLatin1String(names[i])));
        value->setWordWrap(true);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        caption->setBuddy(value);
        form->addRow(caption, value);
        L_Detail_Caption[static_cast<std::size_t>(i)] = caption;
        L_Detail_Value[static_cast<std::size_t>(i)] = value;
    }
    split->addWidget(TW_Catalog);
    split->addWidget(P_Details);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    catalogLayout->addWidget(split, 1);

    L_Problems = new QLabel(PCatalog);
    L_Problems->setObjectName("L_Problems");
    catalogLayout->addWidget(L_Problems);
    LB_Problems = new QListWidget(PCatalog);
    LB_Problems->setObjectName("LB_Problems");
    catalogLayout->addWidget(LB_Problems);
    L_Problems->hide(); // shown by Fill_Problems when there is something to name
    LB_Problems->hide();

    Btn_AddDevice = new QPushButton(P_Button);
    Btn_AddDevice->setObjectName("Btn_AddDevice");
    Btn_AddDevice->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    Btn_OK = new QPushButton(P_Button);
    Btn_OK->setObjectName("Btn_OK");
    Btn_OK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    Btn_Cancel = new QPushButton(P_Button);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // Enter typed in the search field must not press a button (a dialog makes
    // its first auto-default button the default one); Enter on a device leaf
    // adds it, on a group it opens or closes the group.
    for (QPushButton* b : {Btn_AddDevice, Btn_OK, Btn_Cancel})
        b->setAutoDefault(false);
    frame.Button_Row->addWidget(Btn_AddDevice);
    frame.Button_Row->addStretch(1);
    frame.Button_Row->addWidget(Btn_OK);
    frame.Button_Row->addWidget(Btn_Cancel);

    connect(TW_Catalog->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { TW_CatalogClick(); });
    connect(TW_Catalog, &QTreeView::doubleClicked, this, &TFPROFINETCatalog::TW_CatalogActivate);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_AddDevice, &QPushButton::clicked, this, &TFPROFINETCatalog::Btn_AddDeviceClick);
    connect(E_Search, &QLineEdit::textChanged, this, &TFPROFINETCatalog::E_SearchChange);

    FormCreate();
}

TFPROFINETCatalog::~TFPROFINETCatalog() = default;

void TFPROFINETCatalog::FormCreate()
{
    P_Title->Set_Code(QString::fromStdString(Ctx.State.Software_Code));
    resize(800, 500);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Set_Lang();
    Fill_Details();
}

void TFPROFINETCatalog::Set_Lang()
{
    setWindowTitle(Text(1300));
    P_Title->Set_Desc(Text(1301));
    Btn_OK->setText(Text(1302));
    Btn_OK->setToolTip(Text(1303));
    Btn_Cancel->setText(Text(1304));
    Btn_Cancel->setToolTip(Text(1305));
    Btn_AddDevice->setText(Text(1306));
    Btn_AddDevice->setToolTip(Text(1307));
    E_Search->setPlaceholderText(Text(1308));
    E_Search->setToolTip(Text(1309));
    E_Search->setAccessibleName(Text(1308));
    TW_Catalog->setAccessibleName(Text(1301));
    L_No_Match->setText(Text(Text_No_Match));
    P_Details->setAccessibleName(Text(Text_Details_Pane));
    for (int i = 0; i < Detail_Rows; ++i)
        L_Detail_Caption[static_cast<std::size_t>(i)]->setText(Text(Text_Details_First + i));
    L_Problems->setText(Text(1310));
    Update_Accessible_Names(this);
    // A language change reaches this window also while the loader is still
    // filling the catalog; the catalog is read only while the window shows,
    // which the Step 3 gate allows only after the load.
    if (isVisible())
        Fill_Problems();
}

void TFPROFINETCatalog::FormShow()
{
    // Every opening starts from the whole tree, nothing chosen, and the
    // keys go to the search field (not to the tree the last choice left
    // them in, whose type-ahead would swallow the search).
    const QSignalBlocker quiet(E_Search);
    E_Search->clear();
    Show_Catalog();
    E_Search->setFocus();
}

std::optional<quildor::TCat_Device> TFPROFINETCatalog::Choose()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Selection();
}

std::optional<quildor::TCat_Device> TFPROFINETCatalog::Selection() const
{
    const quildor::TCat_Device* device = Model->Device(Filter->mapToSource(TW_Catalog->currentIndex()));
    if (!device)
        return std::nullopt;
    return *device;
}

void TFPROFINETCatalog::Show_Catalog()
{
    Model->Rebuild(Ctx.Catalog);
    E_SearchChange();
    Fill_Problems();
    Fill_Details();
}

void TFPROFINETCatalog::E_SearchChange()
{
    const auto current = [this] { return Model->Device(Filter->mapToSource(TW_Catalog->currentIndex())); };
    const quildor::TCat_Device* before = current();
    Filter->Set_Search(E_Search->text());
    // A device the search hides is no longer a choice, and the current entry
    // must not slide onto a neighbour that OK would then add.
    if (current() != before)
        TW_Catalog->selectionModel()->clear();
    // The matches are shown opened; the whole tree comes back collapsed.
    if (Filter->Filtering())
        TW_Catalog->expandAll();
    else
        TW_Catalog->collapseAll();
    L_No_Match->setVisible(Filter->Filtering() && Filter->Matching_Devices() == 0);
    Fill_Details();
}

void TFPROFINETCatalog::Fill_Problems()
{
    LB_Problems->clear();
    if (Ctx.Catalog) {
        for (const quildor::TCat_Problem& p : Ctx.Catalog->Problem_List) {
            const int reason = quildor::Cat_Problem_Text_Index(p.Kind);
            QString line = QString::fromStdString(p.File_Name) + ": " + Text(reason);
            if (!p.Detail.empty())
                line += " (" + QString::fromStdString(p.Detail) + ")";
            LB_Problems->addItem(line);
        }
    }
    const bool any = LB_Problems->count() > 0;
    if (Ctx.Catalog)
        L_Problems->setText(Text(quildor::Cat_Problems_Heading_Index(Ctx.Catalog->Problem_List)));
    L_Problems->setVisible(any);
    LB_Problems->setVisible(any);
    if (any) {
        // As tall as its lines, up to four; the tree keeps the room.
        const int rows = std::min(LB_Problems->count(), 4);
        LB_Problems->setFixedHeight(rows * LB_Problems->sizeHintForRow(0) + 2 * LB_Problems->frameWidth() +
                                    2);
    }
}

void TFPROFINETCatalog::Fill_Details()
{
    const std::optional<quildor::TCat_Device> d = Selection();
    const std::string* values[Detail_Rows] = {};
    if (d) {
        values[0] = &d->Vendor;
        values[1] = &d->Product_Family;
        values[2] = &d->Module_Name;
        values[3] = &d->Order_Number;
        values[4] = &d->Software_Release;
        values[5] = &d->Hardware_Release;
        values[6] = &d->Description;
        values[7] = &d->File_Name;
        values[8] = &d->File_Date;
    }
    for (int i = 0; i < Detail_Rows; ++i) {
        const std::string* v = values[i];
        L_Detail_Value[static_cast<std::size_t>(i)]->setText(v ? QString::fromStdString(*v) : QString());
    }
    P_Details->setEnabled(d.has_value());
}

void TFPROFINETCatalog::TW_CatalogClick()
{
    // A device the filter hides is no longer current: the view moves the
    // current index away, which lands here too.
    Fill_Details();
}

void TFPROFINETCatalog::TW_CatalogActivate(const QModelIndex& index)
{
    if (!Model->Device(Filter->mapToSource(index)))
        return; // a group opens or closes instead
    TW_Catalog->setCurrentIndex(index);
    accept();
}

bool TFPROFINETCatalog::eventFilter(QObject* watched, QEvent* event)
{
    // Down in the search field goes on to the first device it left, so a
    // search, Down and Enter add a device without the mouse.
    if (watched == E_Search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        const QModelIndexList devices = Filter->match(Filter->index(0, 0), TCatalog_Model::Device_Role, true,
                                                      1, Qt::MatchExactly | Qt::MatchRecursive);
        TW_Catalog->setFocus();
        if (!devices.isEmpty()) {
            TW_Catalog->scrollTo(devices.first());
            TW_Catalog->setCurrentIndex(devices.first());
        }
        return true;
    }
    if (watched == TW_Catalog && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            Model->Device(Filter->mapToSource(TW_Catalog->currentIndex()))) {
            TW_CatalogActivate(TW_Catalog->currentIndex());
            return true;
        }
    }
    return TWindow_Base::eventFilter(watched, event);
}

void TFPROFINETCatalog::dragEnterEvent(QDragEnterEvent* event)
{
    if (Ctx.Catalog && !Gsdml_Files(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFPROFINETCatalog::dropEvent(QDropEvent* event)
{
    const QStringList files = Gsdml_Files(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    Add_Files(files);
}

void TFPROFINETCatalog::Btn_AddDeviceClick()
{
    if (!Ctx.Catalog)
        return;
    const QString chosen =
        Get_Open_File_Name(this, Text(1306), QString(), "GSDML File (*.xml);;All File (*)");
    if (chosen.isEmpty())
        return;
    Add_Files({chosen});
}

void TFPROFINETCatalog::Add_Files(const QStringList& files)
{
    if (!Ctx.Catalog)
        return;
    bool any = false;
    for (const QString& file : files) {
        // Each file on its own: an error names that file and the next one is
        // still offered.
        any =
            Guard([&] {
                quildor::Add_File_To_Catalog(
                    *Ctx.Catalog, std::filesystem::path(Ctx.State.Folder_Catalog),
                    std::filesystem::path(file.toStdString()), [this] {
                        return Show_Message(this, MsgKind::Error_Question,
                                            "File already present in Catalog. Do you wanto to overwrite?") ==
                               QMessageBox::Yes;
                    });
            }) ||
            any;
    }
    if (any)
        Show_Catalog();
}

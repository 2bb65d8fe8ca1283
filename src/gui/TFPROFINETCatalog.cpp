#include "TFPROFINETCatalog.h"

#include "AppContext.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "TitleBand.h"
#include "catalog/UPROFINETCatLoad.h"
#include "catalog/UPROFINETCatalog.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"
#include "lang/ULanguage.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace {

constexpr int Image_Role = Qt::UserRole;
constexpr int Image_Group = 0;
constexpr int Image_Device = 1;

QTreeWidgetItem* Item(quildor::TTree_Node node)
{
    return static_cast<QTreeWidgetItem*>(node);
}

// Adds the entries the core hands over to the tree view, collapsed.
class Tree_Builder : public quildor::TCat_Tree_Sink {
public:
    Tree_Builder(QTreeWidget* tree, QIcon group, QIcon device)
        : FTree(tree), FGroup(std::move(group)), FDevice(std::move(device))
    {
    }
    quildor::TTree_Node Add_Group(quildor::TTree_Node parent, const std::string& text) override
    {
        return Add(parent, text, Image_Group, FGroup);
    }
    quildor::TTree_Node Add_Device(quildor::TTree_Node parent, const std::string& text) override
    {
        return Add(parent, text, Image_Device, FDevice);
    }

private:
    QTreeWidgetItem* Add(quildor::TTree_Node parent, const std::string& text, int image, const QIcon& icon)
    {
        auto* item = parent ? new QTreeWidgetItem(Item(parent)) : new QTreeWidgetItem(FTree);
        item->setText(0, QString::fromStdString(text));
        item->setIcon(0, icon);
        item->setData(0, Image_Role, image);
        return item;
    }
    QTreeWidget* FTree;
    QIcon FGroup;
    QIcon FDevice;
};

// A group stays visible when one of its entries does.
bool Show_Matching_Groups(QTreeWidgetItem* item, bool filtering)
{
    if (item->data(0, Image_Role).toInt() == Image_Device)
        return !item->isHidden();
    bool any = false;
    for (int i = 0; i < item->childCount(); ++i)
        any = Show_Matching_Groups(item->child(i), filtering) || any;
    item->setHidden(filtering && !any);
    item->setExpanded(filtering && any);
    return !filtering || any;
}

} // namespace

TFPROFINETCatalog::TFPROFINETCatalog(TApp_Context& ctx, QWidget* parent) : TWindow_Base(ctx, parent)
{
    setObjectName("TFPROFINETCatalog");
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setModal(true);
    Apply_App_Look(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    P_Title = new TTitleBand(this);
    P_Title->setObjectName("P_Title");
    P_Title->setFixedHeight(69);
    L_SW_Code = P_Title->L_SW_Code;
    L_SW_Desc = P_Title->L_SW_Desc;
    layout->addWidget(P_Title);

    PCatalog = new QFrame(this);
    PCatalog->setObjectName("PCatalog");
    auto* catalogLayout = new QVBoxLayout(PCatalog);
    catalogLayout->setContentsMargins(6, 6, 6, 6);
    E_Search = new QLineEdit(PCatalog);
    E_Search->setObjectName("E_Search");
    E_Search->setClearButtonEnabled(true);
    catalogLayout->addWidget(E_Search);
    TW_Catalog = new QTreeWidget(PCatalog);
    TW_Catalog->setObjectName("TW_Catalog");
    TW_Catalog->setHeaderHidden(true);
    TW_Catalog->setRootIsDecorated(false);
    TW_Catalog->setIndentation(19);
    TW_Catalog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TW_Catalog->setSelectionMode(QAbstractItemView::SingleSelection);
    TW_Catalog->setItemsExpandable(true);
    TW_Catalog->setExpandsOnDoubleClick(true);
    catalogLayout->addWidget(TW_Catalog, 1);
    L_Problems = new QLabel(PCatalog);
    L_Problems->setObjectName("L_Problems");
    catalogLayout->addWidget(L_Problems);
    LB_Problems = new QListWidget(PCatalog);
    LB_Problems->setObjectName("LB_Problems");
    catalogLayout->addWidget(LB_Problems);
    L_Problems->hide(); // shown by Fill_Problems when there is something to name
    LB_Problems->hide();
    layout->addWidget(PCatalog, 1);

    P_Button = new QFrame(this);
    P_Button->setObjectName("P_Button");
    P_Button->setFixedHeight(40);
    auto* buttons = new QHBoxLayout(P_Button);
    buttons->setContentsMargins(6, 4, 6, 4);
    Btn_AddDevice = new QPushButton(P_Button);
    Btn_AddDevice->setObjectName("Btn_AddDevice");
    Btn_AddDevice->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    Btn_OK = new QPushButton(P_Button);
    Btn_OK->setObjectName("Btn_OK");
    Btn_OK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    Btn_Cancel = new QPushButton(P_Button);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // Enter typed in the search field or on a leaf must not press a button
    // (a dialog makes its first auto-default button the default one).
    for (QPushButton* b : {Btn_AddDevice, Btn_OK, Btn_Cancel})
        b->setAutoDefault(false);
    buttons->addWidget(Btn_AddDevice);
    buttons->addStretch(1);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    layout->addWidget(P_Button);

    connect(TW_Catalog, &QTreeWidget::itemClicked, this, [this] { TW_CatalogClick(); });
    connect(TW_Catalog, &QTreeWidget::currentItemChanged, this, [this] { TW_CatalogClick(); });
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
    L_Problems->setText(Text(1310));
    // A language change reaches this window also while the loader is still
    // filling the catalog; the catalog is read only while the window shows,
    // which the Step 3 gate allows only after the load.
    if (isVisible())
        Fill_Problems();
}

void TFPROFINETCatalog::FormShow()
{
    Selected_GSDML = nullptr;
    Selected_Device_ID.clear();
    Selected_Device.clear();
    Selected_CategoryRef.clear();
    // Every opening starts from the whole tree.
    const QSignalBlocker quiet(E_Search);
    E_Search->clear();
    Show_Catalog();
}

void TFPROFINETCatalog::Show_Catalog()
{
    TW_Catalog->clear();
    if (Ctx.Catalog) {
        Tree_Builder builder(TW_Catalog, style()->standardIcon(QStyle::SP_DirIcon),
                             style()->standardIcon(QStyle::SP_ComputerIcon));
        quildor::Build_Catalog_Tree(*Ctx.Catalog, builder);
    }
    E_SearchChange();
    Fill_Problems();
}

void TFPROFINETCatalog::E_SearchChange()
{
    if (!Ctx.Catalog)
        return;
    const std::string filter = E_Search->text().toStdString();
    const bool filtering = !quildor::Trim_View(filter).empty();
    auto apply = [&](const quildor::TCat_GSDML& entry, const auto& nodes) {
        for (const auto& node : nodes)
            if (node->Node)
                Item(node->Node)->setHidden(!quildor::Cat_Node_Matches(*node, entry.File_Name(), filter));
    };
    for (const auto& main : Ctx.Catalog->MainFamily_list)
        for (const auto& vendor : main->Vendor_List)
            for (const auto& family : vendor->ProductFamily_List)
                for (const auto& entry : family->GSDML_List) {
                    apply(*entry, entry->List_Node_Device);
                    for (const auto& category : entry->CategoryRefList) {
                        apply(*entry, category->List_Node_Device);
                        for (const auto& sub : category->SubCategory1RefList)
                            apply(*entry, sub->List_Node_Device);
                    }
                }
    for (int i = 0; i < TW_Catalog->topLevelItemCount(); ++i)
        Show_Matching_Groups(TW_Catalog->topLevelItem(i), filtering);
    // A device the filter hides is no longer a choice.
    if (QTreeWidgetItem* current = TW_Catalog->currentItem()) {
        for (QTreeWidgetItem* i = current; i; i = i->parent())
            if (i->isHidden()) {
                TW_Catalog->setCurrentItem(nullptr);
                break;
            }
    }
}

void TFPROFINETCatalog::Fill_Problems()
{
    LB_Problems->clear();
    if (Ctx.Catalog) {
        for (const quildor::TCat_Problem& p : Ctx.Catalog->Problem_List) {
            int reason = 1315;
            switch (p.Kind) {
            case quildor::TCat_Problem_Kind::Read_Only:
                reason = 1311;
                break;
            case quildor::TCat_Problem_Kind::Not_Valid:
                reason = 1312;
                break;
            case quildor::TCat_Problem_Kind::Not_Well_Formed:
                reason = 1313;
                break;
            case quildor::TCat_Problem_Kind::Already_Filed:
                reason = 1314;
                break;
            case quildor::TCat_Problem_Kind::Error:
                reason = 1315;
                break;
            }
            QString line = QString::fromStdString(p.File_Name) + ": " + Text(reason);
            if (!p.Detail.empty())
                line += " (" + QString::fromStdString(p.Detail) + ")";
            LB_Problems->addItem(line);
        }
    }
    const bool any = LB_Problems->count() > 0;
    L_Problems->setVisible(any);
    LB_Problems->setVisible(any);
    if (any) {
        // As tall as its lines, up to four; the tree keeps the room.
        const int rows = std::min(LB_Problems->count(), 4);
        LB_Problems->setFixedHeight(rows * LB_Problems->sizeHintForRow(0) + 2 * LB_Problems->frameWidth() +
                                    2);
    }
}

void TFPROFINETCatalog::TW_CatalogClick()
{
    Selected_GSDML = nullptr;
    Selected_Device_ID.clear();
    Selected_Device.clear();
    Selected_CategoryRef.clear();
    QTreeWidgetItem* item = TW_Catalog->currentItem();
    if (!item || !Ctx.Catalog || item->data(0, Image_Role).toInt() != Image_Device)
        return;
    const quildor::TCat_Selection found = quildor::Find_Cat_Node(*Ctx.Catalog, item);
    if (!found.Node)
        return;
    Selected_GSDML = found.Entry->GSDML.get();
    Selected_Device_ID = found.Node->FModuleNameID;
    Selected_Device = found.Node->FModuleName;
    Selected_CategoryRef = found.Node->FCategoryRef;
}

void TFPROFINETCatalog::Btn_AddDeviceClick()
{
    if (!Ctx.Catalog)
        return;
    const QString chosen =
        Get_Open_File_Name(this, Text(1306), QString(), "GSDML File (*.xml);;All File (*)");
    if (chosen.isEmpty())
        return;
    const bool done = Guard([&] {
        quildor::Add_File_To_Catalog(
            *Ctx.Catalog, std::filesystem::path(Ctx.State.Folder_Catalog),
            std::filesystem::path(chosen.toStdString()), [this] {
                return Show_Message(this, MsgKind::Error_Question,
                                    "File already present in Catalog. Do you wanto to overwrite?") ==
                       QMessageBox::Yes;
            });
    });
    if (done)
        Show_Catalog();
}

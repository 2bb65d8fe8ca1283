/*
 * Exposes the core catalog tree to Qt views and filters it by a search text. TCatalog_Model owns
 * the tree that Rebuild makes, and each QModelIndex carries a raw pointer to its tree entry; Entry
 * turns the invalid index into the tree's root. TCatalog_Filter sits on that model and asks it
 * through Device whether a source row is a matching device. It also keeps FMatching, the count of
 * shown device leaves, current after a model reset or a new search.
 */
#include "CatalogModel.h"

#include "catalog/UPROFINETCatalog.h"

TCatalog_Model::TCatalog_Model(QIcon group, QIcon device, QObject* parent)
    : QAbstractItemModel(parent), FGroup(std::move(group)), FDevice(std::move(device))
{
}

TCatalog_Model::~TCatalog_Model() = default;

void TCatalog_Model::Rebuild(const quildor::TPROFINET_Catalog* catalog)
{
    // The reset brackets the tree swap: every index handed out so far points into the old tree,
    // which the assignment frees, so views must drop those indexes first.
    beginResetModel();
    FTree = catalog ? quildor::Build_Catalog_Tree(*catalog) : nullptr;
    endResetModel();
}

const quildor::TCat_Tree_Entry* TCatalog_Model::Entry(const QModelIndex& index) const
{
    // The invalid index stands for the root, so index and rowCount work from the top; with no tree
    // there is no root, and the model is empty.
    if (!index.isValid())
        return FTree ? &FTree->Root : nullptr;
    return static_cast<const quildor::TCat_Tree_Entry*>(index.internalPointer());
}

const quildor::TCat_Device* TCatalog_Model::Device(const QModelIndex& index) const
{
    // An index of another model, such as the filter's, carries a pointer of another kind, so it is
    // refused before its internal pointer is read.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return Entry(index)->Device.get();
}

int TCatalog_Model::Device_Count() const
{
    return FTree ? static_cast<int>(FTree->Leaves.size()) : 0;
}

QModelIndex TCatalog_Model::index(int row, int column, const QModelIndex& parent) const
{
    const quildor::TCat_Tree_Entry* p = Entry(parent);
    if (!p || column != 0 || row < 0 || row >= static_cast<int>(p->Children.size()))
        return {};
    // The child entry's address goes into the index and stays valid until the next Rebuild.
    return createIndex(row, 0, p->Children[static_cast<std::size_t>(row)].get());
}

QModelIndex TCatalog_Model::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const quildor::TCat_Tree_Entry* p = Entry(child)->Parent;
    if (!p)
        return {};
    // The parent's row comes from its Row field, which must match its position in its own parent's
    // Children, or index and parent disagree.
    return createIndex(p->Row, 0, const_cast<quildor::TCat_Tree_Entry*>(p));
}

int TCatalog_Model::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, as Qt's tree views expect.
    if (parent.column() > 0)
        return 0;
    const quildor::TCat_Tree_Entry* p = Entry(parent);
    return p ? static_cast<int>(p->Children.size()) : 0;
}

int TCatalog_Model::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TCatalog_Model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const quildor::TCat_Tree_Entry* e = Entry(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(e->Text);
    case Qt::DecorationRole:
        return e->Device ? FDevice : FGroup;
    case Device_Role:
        return e->Device != nullptr;
    default:
        return {};
    }
}

TCatalog_Filter::TCatalog_Filter(QObject* parent) : QSortFilterProxyModel(parent)
{
    // A group stays when one of the entries below it does.
    setRecursiveFilteringEnabled(true);
    // A reset leaves the count stale, so it is taken again.
    connect(this, &QAbstractItemModel::modelReset, this, &TCatalog_Filter::Count_Matching);
}

void TCatalog_Filter::Set_Search(const QString& text)
{
    std::string folded = quildor::Cat_Search_Fold(text.toStdString());
    // Texts that fold to the same string need no new filtering.
    if (folded == FFolded)
        return;
    FFolded = std::move(folded);
    invalidateFilter();
    Count_Matching();
}

bool TCatalog_Filter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // With no search every row stays, empty groups included.
    if (FFolded.empty())
        return true;
    const auto* model = static_cast<const TCatalog_Model*>(sourceModel());
    const quildor::TCat_Device* device = model->Device(model->index(sourceRow, 0, sourceParent));
    // A group row is never accepted by itself here; recursive filtering keeps it when a row below
    // it is accepted.
    return device && quildor::Cat_Device_Matches(*device, FFolded);
}

void TCatalog_Filter::Count_Matching()
{
    const auto* model = static_cast<const TCatalog_Model*>(sourceModel());
    if (!model) {
        FMatching = 0;
        return;
    }
    if (FFolded.empty()) {
        FMatching = model->Device_Count();
        return;
    }
    // Counted on the proxy: every device leaf it shows.
    int n = 0;
    // A std::function lets the lambda call itself for each group it meets.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < rowCount(parent); ++r) {
            const QModelIndex i = index(r, 0, parent);
            if (i.data(TCatalog_Model::Device_Role).toBool())
                ++n;
            else
                walk(i);
        }
    };
    walk({});
    FMatching = n;
}

#pragma once

// The Qt item model of the catalog window: a read-only tree over the core's
// catalog walk (Build_Catalog_Tree). Each index points at its core entry, so
// a clicked leaf is its device directly; nothing is searched for, and the
// catalog keeps no handle of the view. A filter model on top keeps the
// devices the search field matches and the groups above them.

#include "catalog/Catalog_Walk.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QSortFilterProxyModel>
#include <functional>
#include <memory>
#include <string>

namespace quildor {
class TPROFINET_Catalog;
}

class TCatalog_Model : public QAbstractItemModel {
    Q_OBJECT
public:
    // True on a device leaf (the tree's image 1), false on a group.
    static constexpr int Device_Role = Qt::UserRole;

    TCatalog_Model(QIcon group, QIcon device, QObject* parent = nullptr);
    ~TCatalog_Model() override;

    // Walks the catalog again (null: empty tree).
    void Rebuild(const quildor::TPROFINET_Catalog* catalog);
    // The device of a leaf of this model, or null.
    const quildor::TCat_Device* Device(const QModelIndex& index) const;
    int Device_Count() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const quildor::TCat_Tree_Entry* Entry(const QModelIndex& index) const;

    std::unique_ptr<quildor::TCat_Tree> FTree;
    QIcon FGroup;
    QIcon FDevice;
};

class TCatalog_Filter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TCatalog_Filter(QObject* parent = nullptr);

    // Keeps the devices that match `text` (Cat_Device_Matches) and their groups.
    void Set_Search(const QString& text);
    bool Filtering() const { return !FFolded.empty(); }
    // Devices left by the search.
    int Matching_Devices() const { return FMatching; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void Count_Matching();

    std::string FFolded;
    int FMatching = 0;
};

#pragma once

// The device catalog window: the catalog as a tree of families, vendors,
// product families, categories and devices (one leaf per access point); the
// engineer picks a device for the network (OK, double-click or Enter on the
// leaf) or adds GSDML files to the catalog folder (Add Device, or dropped on
// the window). A search field filters the leaves by every text the tree
// shows, a details pane describes the chosen device, and a problems list
// names every catalog file that could not be loaded.

#include "WindowBase.h"
#include "catalog/Catalog_Walk.h"

#include <QStringList>
#include <array>
#include <optional>

struct TApp_Context;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QPushButton;
class QDragEnterEvent;
class QDropEvent;
class QTreeView;
class TCatalog_Filter;
class TCatalog_Model;
class TTitleBand;

class TFPROFINETCatalog : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFPROFINETCatalog(TApp_Context& ctx, QWidget* parent = nullptr);
    ~TFPROFINETCatalog() override;

    void Set_Lang() override;
    // Rebuilds the tree from the catalog (and the problems list).
    void Show_Catalog();

    // Opens the window modally; the device chosen when it closes with OK
    // (or a double-click or Enter on a device), nothing otherwise. The copy
    // refers to the catalog's document, which lives as long as the catalog.
    std::optional<quildor::TCat_Device> Choose();
    // The device of the current leaf, if any.
    std::optional<quildor::TCat_Device> Selection() const;

    // Handlers.
    void FormShow() override;
    void TW_CatalogClick();
    void TW_CatalogActivate(const QModelIndex& index);
    void Btn_AddDeviceClick();
    void E_SearchChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void Fill_Problems();
    void Fill_Details();
    // Adds each file to the catalog folder and the catalog as Add Device
    // does (the overwrite question included); rebuilds the tree once.
    void Add_Files(const QStringList& files);

    TCatalog_Model* Model = nullptr;
    TCatalog_Filter* Filter = nullptr;

    TTitleBand* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QFrame* PCatalog = nullptr;
    QLineEdit* E_Search = nullptr;
    QLabel* L_No_Match = nullptr;
    QTreeView* TW_Catalog = nullptr;
    QFrame* P_Details = nullptr;
    static constexpr int Detail_Rows = 9;
    std::array<QLabel*, Detail_Rows> L_Detail_Caption{};
    std::array<QLabel*, Detail_Rows> L_Detail_Value{};
    QLabel* L_Problems = nullptr;
    QListWidget* LB_Problems = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_AddDevice = nullptr;
};

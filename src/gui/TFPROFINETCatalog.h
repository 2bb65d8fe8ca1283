#pragma once

// The device catalog window: the catalog as a tree of families, vendors,
// product families, categories and devices (one leaf per access point); the
// engineer picks a device for the network or adds a GSDML file to the
// catalog folder. A search field filters the leaves, and a problems list
// names every catalog file that could not be loaded.

#include "WindowBase.h"
#include <string>

struct TApp_Context;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class TTitleBand;

namespace quildor {
class TGSDML;
}

class TFPROFINETCatalog : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFPROFINETCatalog(TApp_Context& ctx, QWidget* parent = nullptr);
    ~TFPROFINETCatalog() override;

    void Set_Lang() override;
    // Rebuilds the tree from the catalog (and the problems list).
    void Show_Catalog();

    // The choice, read by the network window after the window closes with OK.
    const quildor::TGSDML* Selected_GSDML = nullptr;
    std::string Selected_Device_ID;
    std::string Selected_Device;
    std::string Selected_CategoryRef;

    // Handlers.
    void FormShow() override;
    void TW_CatalogClick();
    void Btn_AddDeviceClick();
    void E_SearchChange();

protected:
private:
    void FormCreate();
    void Fill_Problems();

    TTitleBand* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QFrame* PCatalog = nullptr;
    QLineEdit* E_Search = nullptr;
    QTreeWidget* TW_Catalog = nullptr;
    QLabel* L_Problems = nullptr;
    QListWidget* LB_Problems = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_AddDevice = nullptr;
};

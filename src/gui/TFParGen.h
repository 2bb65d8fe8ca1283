#pragma once

// Set Communication: the project's communication parameters (ParGen.xml) in
// three collapsible panels, Ethernet connection, PROFINET Master and
// EtherNet/IP. Loads the file on every opening; checks and rewrites it on OK.

#include "comm/UParGen.h"

#include "WindowBase.h"

#include <array>
#include <map>

struct TApp_Context;
class CategoryPanel;
class CategoryPanelGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TRule_Status;
class TTitleBand;

class TFParGen : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFParGen(TApp_Context& ctx, QWidget* parent = nullptr);

    void Set_Lang() override;

    // True when a field was changed since the last load.
    bool Is_Change = false;

    // The values the controls hold, and the reverse.
    quildor::TParGen Get_Params() const;
    void Set_Params(const quildor::TParGen& p);

    // Handlers, connected in the constructor.
    void FormShow() override;
    void Move_GroupBoxs();
    void On_Change();
    void On_Click(QCheckBox* Sender);
    void Btn_OKClick();
    void Btn_CancelClick();
    // Marks the fields that break a project rule (red: the converter cannot
    // run it; amber: unusual) and says the first reason in the status line.
    void Check_Fields();

    // Cancel, Escape and the title-bar close box all end here: after a change
    // the engineer confirms before the edits are dropped.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void Order_TAB_Panels();
    void RePosition_Object_Ethernet_Connection();
    void RePosition_Object_PROFINET_Master();
    void RePosition_Object_EtherNetIP();
    bool KeyPress(QLineEdit* Sender, const QString& text);
    QString Txt(int index) const;

    // Layout helpers.
    QLabel* Add_Label(QWidget* parent, const char* name, int y);
    QLineEdit* Add_Edit(QWidget* parent, const char* name, int x, int y, int w, int max_length = 0);
    std::array<QLineEdit*, 4> Add_Address_Row(QWidget* parent, const char* prefix, int y);
    QCheckBox* Add_Check(QWidget* parent, const char* name, int x, int y, int w);

    TTitleBand* P_Title = nullptr;
    CategoryPanelGroup* CPG = nullptr;
    CategoryPanel* CP_Ethernet_Connection = nullptr;
    CategoryPanel* CP_PROFINET_Master = nullptr;
    CategoryPanel* CP_EtherNetIP = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    TRule_Status* L_Rule_Status = nullptr;

    // Ethernet connection
    QLabel* L_EthConn_Device_Name = nullptr;
    QLineEdit* E_EthConn_Device_Name = nullptr;
    QCheckBox* CB_EthConn_En_DHCP_Cable = nullptr;
    QCheckBox* CB_EthConn_En_DHCP_WiFi = nullptr;
    QCheckBox* CB_EthConn_Enable_DNS = nullptr;
    QLabel* L_EthConn_Pri_DNS = nullptr;
    std::array<QLineEdit*, 4> E_EthConn_Pri_DNS_IP{};
    QLabel* L_EthConn_Sec_DNS = nullptr;
    std::array<QLineEdit*, 4> E_EthConn_Sec_DNS_IP{};

    // PROFINET Master
    QLabel* L_PROFINET_Master_IP = nullptr;
    std::array<QLineEdit*, 4> E_PROFINET_Master_IP{};
    QLabel* L_PROFINET_Master_SM = nullptr;
    std::array<QLineEdit*, 4> E_PROFINET_Master_SM{};
    QCheckBox* CB_PROFINET_Master_GAT = nullptr;
    std::array<QLineEdit*, 4> E_PROFINET_Master_GAT{};
    QLabel* L_PROFINET_Master_NameStation = nullptr;
    QLineEdit* E_PROFINET_Master_NameStation = nullptr;

    // EtherNet/IP
    QLabel* L_EtherNetIP_IP = nullptr;
    std::array<QLineEdit*, 4> E_EtherNetIP_IP{};
    QLabel* L_EtherNetIP_SM = nullptr;
    std::array<QLineEdit*, 4> E_EtherNetIP_SM{};
    QCheckBox* CB_EtherNetIP_GAT = nullptr;
    std::array<QLineEdit*, 4> E_EtherNetIP_GAT{};
    QLabel* L_EtherNetIP_TunnelPort = nullptr;
    QLineEdit* E_EtherNetIP_TunnelPort = nullptr;
    QLabel* L_EtherNetIP_NByte_In = nullptr;
    QLineEdit* E_EtherNetIP_NByte_In = nullptr;
    QLabel* L_EtherNetIP_NByte_Out = nullptr;
    QLineEdit* E_EtherNetIP_NByte_Out = nullptr;

    // The edit or check box of each key, in file order.
    std::array<QWidget*, quildor::ParGen_Count> Key_Controls{};

    // Address-part edits and where a typed dot sends the focus (null: nowhere).
    std::map<QLineEdit*, QLineEdit*> Dot_Next;
    // The length limits of the name edits: a limit on typing only, so a
    // longer text loaded from the file is kept whole and written back as it was.
    std::map<QLineEdit*, int> Typing_Limit;
};

#pragma once

// The update window (Step 4): the converter's address, what to update and
// whether to read back; Execute checks the address with ICMP echo, writes the
// updater's job file beside the executable and runs the updater.

#include "update/EchoClient.h"
#include "update/Send_Ping.h"

#include "WindowBase.h"

#include <array>
#include <memory>

struct TApp_Context;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TProgram_Starter;
class TTitleBand;

class TFBoot : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFBoot(TApp_Context& ctx, QWidget* parent = nullptr);
    ~TFBoot() override;

    void Set_Lang() override;

    // How the update runs; the main window sets 1 (over Ethernet) before opening.
    int Form_Type = 0;
    // Result of the last echo exchange: 0 none yet, 1 a reply, 2 no reply.
    int ping_res = quildor::Ping_None;

    // The echo client and the clock of the reachability check; tests put in
    // their own.
    std::unique_ptr<quildor::TEcho_Client> Ping;
    std::unique_ptr<quildor::TClock> Clock;
    // Starts the updater and waits for it (a child of this window).
    TProgram_Starter* Starter = nullptr;

    // The four address edits joined with "." exactly as typed.
    QString Host_Text() const;

    // Handlers, connected in the constructor.
    void FormShow() override;
    bool Send_Ping();
    void Btn_UpdateClick();
    void Btn_CancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    bool KeyPress(QLineEdit* Sender, const QString& text);
    bool Compile_XML_Parameter();
    // Starts the updater that serves on this machine (see
    // update/Updater_Locate.h) through the window's program starter; when
    // none does, says where it looked and offers the job file's folder.
    // Defined in TFBoot_Updater.cpp.
    void Start_Updater();
    QString Txt(int index) const;

    bool FChecking = false;

    TTitleBand* P_Title = nullptr;
    QFrame* P_IP_Address = nullptr;
    QLabel* L_IP_Address = nullptr;
    std::array<QLineEdit*, 4> E_IP{};
    QFrame* P_Options = nullptr;
    QLabel* L_Update_Option = nullptr;
    QComboBox* CB_Update_Options = nullptr;
    QCheckBox* CB_Update_Option_Read_Back = nullptr;
    QFrame* P_Button = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_Update = nullptr;
};

#pragma once

// The Online window of the network window: finds the PROFINET devices on one
// Ethernet interface, flashes a station's LED, writes a project device's
// name of station and address into a station, resets one, and holds the
// project's devices against what answered (the commissioning check).
//
// The window never sends a frame itself: raw Ethernet needs CAP_NET_RAW,
// which only the program quildor-dcp holds. Each button runs it as a child
// process and reads its JSON and exit status; nothing is sent until a button
// is pressed.

#include "WindowBase.h"

#include "online/Commissioning_Check.h"

#include <QStringList>
#include <functional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TGrid;
class TTitleBand;

class TFPROFINET_Online : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFPROFINET_Online(TApp_Context& ctx, QWidget* parent = nullptr);
    ~TFPROFINET_Online() override;

    void Set_Lang() override;

    // The project's devices as the network window holds them (unsaved edits
    // included) and the one selected there (-1: none).
    void Set_Project(std::vector<quildor::dcp::Project_Device> devices, int selected);

    // The program that sends the frames: quildor-dcp beside the configurator,
    // else the one on the PATH. Tests put a script in its place; the default
    // is for every window created after the call.
    void Set_Dcp_Program(const QString& path) { Dcp_Program = path; }
    static void Set_Default_Dcp_Program(const QString& path);
    static QString Default_Dcp_Program();

    // The interfaces offered: the machine's Ethernet interfaces without
    // loopback; tests give their own list.
    void Set_Interfaces(const QStringList& names);
    static QStringList Ethernet_Interfaces();

    // The Online button of the network window, added to its button row at
    // `index`; a click opens this window for the devices `devices` gives.
    static QPushButton* Add_Online_Button(TWindow_Base* owner, TApp_Context& ctx, QBoxLayout* row, int index,
                                          std::function<std::vector<quildor::dcp::Project_Device>()> devices,
                                          std::function<int()> selected);

    // Handlers, connected in the constructor.
    void Btn_BrowseClick();
    void Btn_CheckClick();
    void Btn_FlashClick();
    void Btn_Assign_NameClick();
    void Btn_Assign_AddressClick();
    void Btn_ResetClick();
    void CB_InterfaceChange();

    // What the last Browse found, and the last check.
    const std::vector<quildor::dcp::Station>& Stations() const { return Found_Stations; }
    const std::vector<quildor::dcp::Check_Finding>& Findings() const { return Check_Findings; }

protected:
    void FormShow() override;

private:
    struct Run_Result {
        bool Started = false;
        int Exit = -1;
        QString Out;
        QString Err;
    };
    void FormCreate();
    // Runs quildor-dcp with `args`, showing the progress and taking no input
    // until it ends.
    Run_Result Run_Dcp(const QStringList& args);
    // Shows why a run failed; false when it did.
    bool Run_Ok(const Run_Result& r);
    bool Browse();
    // A station-changing request on the selected station; true when done.
    bool Station_Request(const QStringList& args, const QString& done);
    void Show_Stations();
    void Show_Findings();
    const quildor::dcp::Station* Selected_Station() const;
    const quildor::dcp::Project_Device* Selected_Project_Device() const;
    QString Interface() const;
    void Set_Busy(bool busy);

    TTitleBand* P_Title = nullptr;
    QLabel* L_Interface = nullptr;
    QComboBox* CB_Interface = nullptr;
    QPushButton* Btn_Browse = nullptr;
    QPushButton* Btn_Check = nullptr;
    QProgressBar* PB_Wait = nullptr;
    QLabel* L_Status = nullptr;
    QLabel* L_Stations = nullptr;
    TGrid* ACG_Stations = nullptr;
    QLabel* L_Project_Device = nullptr;
    QComboBox* CB_Project_Device = nullptr;
    QPushButton* Btn_Flash = nullptr;
    QPushButton* Btn_Assign_Name = nullptr;
    QPushButton* Btn_Assign_Address = nullptr;
    QPushButton* Btn_Reset = nullptr;
    QLabel* L_Check = nullptr;
    TGrid* ACG_Check = nullptr;
    QPushButton* Btn_Close = nullptr;

    QString Dcp_Program;
    std::vector<quildor::dcp::Project_Device> Project;
    std::vector<quildor::dcp::Station> Found_Stations;
    std::vector<quildor::dcp::Check_Finding> Check_Findings;
    bool Busy = false;
};

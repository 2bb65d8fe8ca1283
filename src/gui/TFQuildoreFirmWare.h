#pragma once

// The main window: product identity, the active project, one row of buttons
// per step, the catalog-loading indicator, the new-version link and the
// launcher of external programs. Its creation runs the start-up sequence.

#include "AppContext.h"

#include "image/Compile_Diagnostics.h"

#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QMovie;
class QPushButton;
class QTimer;
class TClickLabel;
class TProject_Handover;

class TFQuildoreFirmWare : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate: workspace folders, settings, language, last project.
    explicit TFQuildoreFirmWare(TApp_Context& ctx, QWidget* parent = nullptr);
    ~TFQuildoreFirmWare() override;

    // Writes every text of the window and the status line.
    void Set_Lang();
    // Set_Lang of every window that exists, in the fixed order: main, New,
    // Open, Software Options, update, Set Communication, catalog window
    // (each listens to the language signal; this window was created first).
    void Change_Language();
    // Writes Quildor.xml; a failure is shown in the standard error box.
    void Save_Setting();
    // Project file paths from Folder_Project.
    void Set_Files();
    void Create_New_Project();
    void Open_Project();
    // Step 4: Compile_Hook, the offer of the process image (text 40), then
    // the update window with Form_Type 1.
    void Update_Device();
    // The default Compile_Hook: compiles the active project and writes
    // bin/bank1.bin and bin/bank2.bin; throws on any failure. When the
    // compile has diagnostics it asks first (TFCompile_Diagnostics) and
    // returns false, having written nothing, when the engineer goes back.
    bool Compile_Active_Project();
    // Opens the window of a finding's place (Step 4's findings): Set
    // Communication, or the network window at the device (and the module
    // window at a slot or parameter).
    void Open_Place(const quildor::TFinding_Place& place);

    // The new-version timer: enabling an enabled timer keeps its count;
    // disabling and enabling restarts it with the current interval.
    void Enable_Timer_Update(bool enabled);
    bool Timer_Update_Enabled() const;

    bool Loading_Visible() const;

    // Compiles the active project into the image files; Compile_Active_Project
    // unless a test replaces it. It may throw (the message is shown in
    // the standard error box and Step 4 ends there) or return false after
    // telling the user itself, which also ends Step 4.
    std::function<bool()> Compile_Hook;
    // The new-version query; true when a newer version exists. Set by whoever
    // owns the query; empty: no newer version.
    std::function<bool()> Check_Version_Hook;

public slots:
    // The catalog loader's signals, which it waits for.
    void Show_Loading();
    void Hide_Loading();

    void Btn_Click();
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick(const QString& link);
    void L_TolvinClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Enter and Return press the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void Create_Controls();
    void Write_Status_Line();
    void Start_Catalog_Loader();

    TApp_Context& ctx;
    bool FShown = false;

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* L_Begin;
    QFrame* Shape2;
    QLabel* L_Name_Conf;
    QLabel* L_Name_Conf_L2;
    QPushButton* Btn_Info;
    QPushButton* Btn_Opz;
    QPushButton* Btn_Close;
    QLabel* L_Step_1;
    QLabel* L_Step_2;
    QLabel* L_Step_3;
    QLabel* L_Step_4;
    QPushButton* Btn_New;
    QPushButton* Btn_Open;
    QPushButton* Btn_Prm_Gen;
    QPushButton* Btn_PROFINET_Master_Access;
    QPushButton* Btn_CreateBin;
    QFrame* Shape1;
    TClickLabel* L_Tolvin;
    QLabel* ILoadCat;
    QMovie* FLoadMovie;
    QLabel* LLoadCat;
    QLabel* LL_Update;
    QTimer* Timer_Update;

    // --- hand-over row (report, export, import): TProject_Handover.cpp ---
public:
    TProject_Handover* Handover = nullptr;
};

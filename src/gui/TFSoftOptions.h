#pragma once

// Software Options: the language of every window, picked from the language
// files present; the internet connection and the new-version check; two
// table options that are stored but read by no window.

#include "WindowBase.h"

#include <array>
#include <string>
#include <vector>

struct TApp_Context;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TTitleBand;

class TFSoftOptions : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFSoftOptions(TApp_Context& ctx, QWidget* parent = nullptr);

    // Writes every text of the dialog from the text table; the selected-language
    // line and the page line are composed again from the dialog's state.
    void Set_Lang() override;

    // The new-version query (blocks until it ends); true when the maker's
    // server names a version newer than ours. Also run by the main window's timer.
    bool Check_Version();

    // Dialog state, for the main window and tests.
    const std::vector<std::string>& Languages() const { return SL_Languages; }
    int Page_Shown() const { return Show_Page; }
    const std::string& Selected_Language() const { return Language_In_Use; }

    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    void Update_CheckBox();

    // Handlers, connected in the constructor.
    void Btn_NextClick(QObject* Sender); // Btn_Prev and Btn_Next
    void LangClick(int Slot);            // slot 1 to 6 of the page shown
    void CB_En_ConClick();               // all four check boxes
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString& link);
    void Btn_OKClick();
    void Btn_CancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow() override;
    void Write_Sel_Lang();
    void Write_Page_Line();
    void Write_Check_Result();
    void Show_Flag(int slot, const std::string& languageName);
    void Set_Main_Timer(bool enabled);
    void Change_Language_Everywhere();
    QString Txt(int index) const;

    std::vector<std::string> SL_Languages; // file names "<language>.lng", sorted
    int Show_Page = 1;
    std::string Language_In_Use;
    bool Listed = false; // the list has been made at least once

    enum class Check_Result { None, Newer, Not_Newer };
    Check_Result Last_Check = Check_Result::None;

    TTitleBand* Band = nullptr;
    QLabel* L_SW_Code = nullptr; // in the band

    QLabel* L_SW_Desc = nullptr;
    QTabWidget* PC_Options = nullptr;
    QWidget* TS_Language = nullptr;
    QWidget* TS_Con_Options = nullptr;
    QWidget* TS_Soft_Settings = nullptr;
    QLabel* L_Sel_Lang = nullptr;
    std::array<QLabel*, 6> I_L{};
    std::array<QLabel*, 6> L_L{};
    QLabel* L_Page_Lang = nullptr;
    QPushButton* Btn_Prev = nullptr;
    QPushButton* Btn_Next = nullptr;
    QCheckBox* CB_En_Con = nullptr;
    QCheckBox* CB_Update = nullptr;
    QPushButton* Btn_Check_Update = nullptr;
    QLabel* LL_Check_Update = nullptr;
    QCheckBox* CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox* CB_DoubleClick_Auto_Size = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
};

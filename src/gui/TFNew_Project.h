#pragma once

// New Configuration: asks for a name and creates the project folder, which
// becomes the active project.

#include "WindowBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TTitleBand;

class TFNew_Project : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFNew_Project(TApp_Context& ctx, QWidget* parent = nullptr);

    void Set_Lang() override;

public slots:
    void Btn_OKClick();
    void E_New_ProjKeyPress(); // Enter in the edit box

protected:
private:
    void FormShow() override;

    TTitleBand* Band;
    QLabel* L_New_Proj;
    QLineEdit* E_New_Proj;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

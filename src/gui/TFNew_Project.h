#pragma once

// New Configuration: asks for a name and creates the project folder, which
// becomes the active project.

#include "AppContext.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TTitleBand;

class TFNew_Project : public QDialog {
    Q_OBJECT
public:
    explicit TFNew_Project(TApp_Context& ctx, QWidget* parent = nullptr);

    void Set_Lang();

public slots:
    void Btn_OKClick();
    void E_New_ProjKeyPress(); // Enter in the edit box

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    TApp_Context& ctx;
    TTitleBand* Band;
    QLabel* L_New_Proj;
    QLineEdit* E_New_Proj;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

#pragma once

// The About box: the product identity in fixed English texts, and the
// workspace in use (beside the program, or the user's data folder).

#include "WindowBase.h"

class QLabel;
class QPushButton;
class TClickLabel;

class TFAbout : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFAbout(TApp_Context& ctx, QWidget* parent = nullptr);

public slots:
    void Label4Click(); // the maker's home page

private:
    void FormShow() override;

    TClickLabel* Image2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label9;
    QLabel* Label5;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* L_Workspace;      // "Workspace :" from the text table
    QLabel* L_Workspace_Path; // the folder, shortened in the middle when long
    TClickLabel* Label4;
    QPushButton* LbButton1;
};

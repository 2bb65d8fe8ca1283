#pragma once

// The About box: the product identity in fixed English texts.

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
    TClickLabel* Label4;
    QPushButton* LbButton1;
};

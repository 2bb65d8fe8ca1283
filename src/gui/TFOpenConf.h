#pragma once

// Open Configuration: lists the project folders and returns the chosen name
// in Name_Conf.

#include "WindowBase.h"
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class TTitleBand;

class TFOpenConf : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFOpenConf(TApp_Context& ctx, QWidget* parent = nullptr);

    void Set_Lang() override;

    // The name chosen in the list, read by the caller after OK; empty when
    // the list is empty.
    std::string Name_Conf;

public slots:
    void ListBox1Click();

protected:
private:
    void FormShow() override;
    void Load_Existing_Configuration();
    void Search_Open_Conf();

    std::vector<std::string> FList;
    TTitleBand* Band;
    QLabel* L_ListBox1;
    QListWidget* ListBox1;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

#pragma once

// The main window's hand-over row: the project report (saved as PDF or HTML,
// or printed), Export Project (one NAME.quildor.zip) and Import Project (a
// project file read into PROJECTS). Its controls sit on the main window,
// under the step rows; the report and the archive are core's
// (report/Project_Report.h, archive/Project_Archive.h), the paper layout the
// report renderer's (Report_Render.h).

#include "AppContext.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

class TProject_Handover : public QObject {
    Q_OBJECT
public:
    // Creates the row's controls on `mainWindow` at row top `top`.
    TProject_Handover(TApp_Context& ctx, QWidget* mainWindow, int top);

    // Writes the row's texts (the main window's Set_Lang calls it).
    void Set_Lang();

    // Handlers.
    void Btn_Report_PDFClick();
    void Btn_Report_HTMLClick();
    void Btn_Report_PrintClick();
    void Btn_Export_ProjectClick();
    void Btn_Import_ProjectClick();

    // Asks for another project name when the archive's name is taken;
    // std::nullopt: cancelled. Tests put in their own answer.
    std::function<std::optional<QString>(const QString& label, const QString& suggestion)> Ask_Name;

private:
    bool Project_Needed();
    void Save_Report(const char* extension, int filterText);
    QString Now_Text() const;

    TApp_Context& ctx;
    QWidget* FMain;
    QLabel* L_Handover;
    QPushButton* Btn_Report;
    QMenu* FReport_Menu;
    QAction* Act_PDF;
    QAction* Act_HTML;
    QAction* Act_Print;
    QPushButton* Btn_Export_Project;
    QPushButton* Btn_Import_Project;
};

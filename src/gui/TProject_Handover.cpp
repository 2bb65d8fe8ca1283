/*
 * Builds the handover row on the main window: a label, a Report button with a menu for PDF, HTML
 * and printing, and Export and Import buttons. Set_Lang fills in every text and must run again
 * whenever the language changes. Report and Export first require an active project through
 * Project_Needed. They then ask for a file, run the work inside Guarded and report the result in a
 * message box. Import needs no active project and loops until the archive is imported, refused or
 * cancelled. Each time the target name exists, it asks for another name through the replaceable
 * Ask_Name function.
 */
#include "TProject_Handover.h"

#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "Report_Render.h"
#include "WindowBase.h"

#include "archive/Project_Archive.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "lang/ULanguage.h"
#include "report/Project_Report.h"

#include <QDateTime>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <filesystem>

namespace {

// Text ids passed to Lang_Text for this row's labels, hints, menu entries, messages and file
// filters.
enum : int {
    Text_Handover = 60,
    Text_Report = 61,
    Text_Export = 62,
    Text_Import = 63,
    Text_Report_Hint = 64,
    Text_Export_Hint = 65,
    Text_Import_Hint = 66,
    Text_Save_PDF = 67,
    Text_Save_HTML = 68,
    Text_Print = 69,
    Text_Report_Written = 70,
    Text_Exported = 71,
    Text_Imported = 72,
    Text_Refused = 73,
    Text_Name_Taken = 74,
    Text_Filter_Archive = 75,
    Text_Filter_PDF = 76,
    Text_Filter_HTML = 77,
    Text_Project_Not_Valid = 18,
};

// Every button has the same fixed size of 170 by 36. The x positions 80, 258 and 436 leave an
// 8-pixel gap, because 80 + 170 + 8 = 258. TabFocus keeps a click from moving the focus.
QPushButton* Make_Row_Button(QWidget* parent, const char* name, int x, int y, const char* icon)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, 170, 36);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    b->setIconSize(QSize(24, 24));
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Case-insensitive, so "REPORT.PDF" counts as ending in ".pdf".
bool Ends_With(const QString& s, const char* suffix)
{
    return s.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

} // namespace

TProject_Handover::TProject_Handover(TApp_Context& context, QWidget* mainWindow, int top)
    : QObject(mainWindow), ctx(context), FMain(mainWindow)
{
    setObjectName(QStringLiteral("Project_Handover"));
    L_Handover = new QLabel(mainWindow);
    L_Handover->setObjectName(QStringLiteral("L_Handover"));
    // Normal weight: the row's name is longer than "Step 4" and must end
    // before the buttons.
    L_Handover->setFont(App_Font(11));
    // The label sits 16 pixels below top, and the buttons start at top itself.
    L_Handover->move(16, top + 16);

    Btn_Report = Make_Row_Button(mainWindow, "Btn_Report", 80, top, ":/icons/report.png");
    FReport_Menu = new QMenu(mainWindow);
    FReport_Menu->setObjectName(QStringLiteral("Report_Menu"));
    Act_PDF = FReport_Menu->addAction(QString());
    Act_PDF->setObjectName(QStringLiteral("Act_Report_PDF"));
    Act_HTML = FReport_Menu->addAction(QString());
    Act_HTML->setObjectName(QStringLiteral("Act_Report_HTML"));
    Act_Print = FReport_Menu->addAction(QString());
    Act_Print->setObjectName(QStringLiteral("Act_Report_Print"));
    Btn_Report->setMenu(FReport_Menu);
    Btn_Export_Project = Make_Row_Button(mainWindow, "Btn_Export_Project", 258, top, ":/icons/export.png");
    Btn_Import_Project = Make_Row_Button(mainWindow, "Btn_Import_Project", 436, top, ":/icons/import.png");

    connect(Act_PDF, &QAction::triggered, this, &TProject_Handover::Btn_Report_PDFClick);
    connect(Act_HTML, &QAction::triggered, this, &TProject_Handover::Btn_Report_HTMLClick);
    connect(Act_Print, &QAction::triggered, this, &TProject_Handover::Btn_Report_PrintClick);
    connect(Btn_Export_Project, &QPushButton::clicked, this, &TProject_Handover::Btn_Export_ProjectClick);
    connect(Btn_Import_Project, &QPushButton::clicked, this, &TProject_Handover::Btn_Import_ProjectClick);

    // Asks for another project name, with the colliding name as the suggestion. Cancel gives
    // nullopt. OK can return an empty string, which Btn_Import_ProjectClick treats like cancel.
    // The member is a function so it can be replaced.
    Ask_Name = [this](const QString& label, const QString& suggestion) -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(FMain, Lang_Text(ctx, Text_Import).trimmed(), label,
                                                   QLineEdit::Normal, suggestion, &ok);
        if (!ok)
            return std::nullopt;
        return name;
    };
}

void TProject_Handover::Set_Lang()
{
    auto text = [this](int i) { return Lang_Text(ctx, i); };
    L_Handover->setText(text(Text_Handover));
    // adjustSize makes the label fit the new language's text.
    L_Handover->adjustSize();
    Btn_Report->setText(text(Text_Report));
    Btn_Report->setToolTip(text(Text_Report_Hint));
    Act_PDF->setText(text(Text_Save_PDF));
    Act_HTML->setText(text(Text_Save_HTML));
    Act_Print->setText(text(Text_Print));
    FReport_Menu->setAccessibleName(text(Text_Report));
    Btn_Export_Project->setText(text(Text_Export));
    Btn_Export_Project->setToolTip(text(Text_Export_Hint));
    Btn_Import_Project->setText(text(Text_Import));
    Btn_Import_Project->setToolTip(text(Text_Import_Hint));
}

// The report and the export are about the active project, like Steps 2 to 4.
bool TProject_Handover::Project_Needed()
{
    if (ctx.State.Project_Active())
        return true;
    Show_Message(FMain, MsgKind::Error, Lang_Text(ctx, Text_Project_Not_Valid));
    return false;
}

// The time stamp passed into the report, in minutes.
QString TProject_Handover::Now_Text() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The extension is both the suggested suffix and the one enforced afterwards. filterText chooses
// the dialog's file filter.
void TProject_Handover::Save_Report(const char* extension, int filterText)
{
    if (!Project_Needed())
        return;
    const quildor::TApp_State& s = ctx.State;
    QString file = Get_Save_File_Name(FMain, Lang_Text(ctx, Text_Report).trimmed(),
                                      QString::fromStdString(s.Folder_Project + "/" + s.Project_Name) +
                                          QLatin1String(extension),
                                      Lang_Text(ctx, filterText));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    // A name without the extension gets it appended: "plan" becomes "plan.pdf". A name ending in
    // ".htm" is kept as it is for HTML reports.
    if (!Ends_With(file, extension) && !(Ends_With(file, ".htm") && QLatin1String(extension) == ".html"))
        file += QLatin1String(extension);
    // Guarded wraps building and writing the report, so the success message appears only if the
    // writing returned normally.
    Guarded(FMain, [&] {
        const auto report = quildor::Build_Project_Report(s.Folder_Project, s.Project_Name,
                                                          Now_Text().toStdString(), s.Current_Version);
        quildor::Write_Report_File(file.toStdString(), report, ctx.Lang,
                                   quildor::Report_Page_Size(QLocale()));
        Show_Message(FMain, MsgKind::Information, Lang_Text(ctx, Text_Report_Written) + file);
    });
}

void TProject_Handover::Btn_Report_PDFClick()
{
    Save_Report(".pdf", Text_Filter_PDF);
}

void TProject_Handover::Btn_Report_HTMLClick()
{
    Save_Report(".html", Text_Filter_HTML);
}

void TProject_Handover::Btn_Report_PrintClick()
{
    if (!Project_Needed())
        return;
    const quildor::TApp_State& s = ctx.State;
    // The report is built before the print dialog opens. Cancelling the dialog prints nothing.
    Guarded(FMain, [&] {
        const auto report = quildor::Build_Project_Report(s.Folder_Project, s.Project_Name,
                                                          Now_Text().toStdString(), s.Current_Version);
        QPrinter printer(QPrinter::HighResolution);
        // The page size comes from the same locale rule as the saved report.
        printer.setPageSize(quildor::Report_Page_Size(QLocale()));
        printer.setDocName(QString::fromStdString(s.Project_Name));
        QPrintDialog dialog(&printer, FMain);
        if (dialog.exec() == QDialog::Accepted)
            quildor::Print_Report(quildor::Project_Report_Html(report, ctx.Lang), printer);
    });
}

void TProject_Handover::Btn_Export_ProjectClick()
{
    if (!Project_Needed())
        return;
    const quildor::TApp_State& s = ctx.State;
    // The suggested name is placed in the workspace folder, not the project folder, and carries
    // the archive suffix.
    QString file = Get_Save_File_Name(FMain, Lang_Text(ctx, Text_Export).trimmed(),
                                      QString::fromStdString(s.Folder_Workspace + "/" + s.Project_Name) +
                                          quildor::Project_Archive_Suffix,
                                      Lang_Text(ctx, Text_Filter_Archive));
    if (file.isEmpty())
        return;
    // Project_Archive_Suffix is appended unless the name already ends in ".zip".
    if (!Ends_With(file, ".zip"))
        file += QLatin1String(quildor::Project_Archive_Suffix);
    Guarded(FMain, [&] {
        quildor::Export_Project(s.Folder_Project, file.toStdString());
        Show_Message(FMain, MsgKind::Information, Lang_Text(ctx, Text_Exported) + file);
    });
}

void TProject_Handover::Btn_Import_ProjectClick()
{
    const quildor::TApp_State& s = ctx.State;
    const QString file =
        Get_Open_File_Name(FMain, Lang_Text(ctx, Text_Import).trimmed(),
                           QString::fromStdString(s.Folder_Workspace), Lang_Text(ctx, Text_Filter_Archive));
    if (file.isEmpty())
        return;
    // The first name tried is the one taken from the archive. A collision leads to a prompt for
    // another.
    QString name = QString::fromStdString(quildor::Project_Name_From_Archive(file.toStdString()));
    // The loop exists only to retry with a new name after Project_Exists. Every other outcome
    // returns.
    for (;;) {
        try {
            quildor::Import_Project(file.toStdString(), s.Folder_Projects, name.toStdString());
            Show_Message(FMain, MsgKind::Information, Lang_Text(ctx, Text_Imported) + name);
            return;
        } catch (const quildor::Archive_Refused& e) {
            Show_Message(FMain, MsgKind::Error,
                         Lang_Text(ctx, Text_Refused) + QString::fromStdString(e.what()));
            return;
        } catch (const quildor::Project_Exists&) {
            const auto other = Ask_Name(Lang_Text(ctx, Text_Name_Taken), name);
            // Cancelling the prompt, or entering an empty name, ends the import without a message.
            if (!other || other->isEmpty())
                return;
            name = *other;
        } catch (const std::exception& e) {
            Show_Error_Box(FMain, QString::fromStdString(e.what()));
            return;
        }
    }
}

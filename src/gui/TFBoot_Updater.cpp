// The update window's start of the external updater on Linux: which program
// serves is core's answer (Find_Updater); the window starts it through the
// window's program starter, or tells the engineer where it looked and what would serve.

#include "TFBoot.h"

#include "AppContext.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "ProgramStarter.h"
#include "common/UComon.h"
#include "update/Updater_Locate.h"

#include <QStringList>
#include <QUrl>

namespace {
constexpr int Text_Updater_Not_Found = 1050; // followed by the folders searched
constexpr int Text_Updater_Would_Serve = 1051;
constexpr int Text_Open_Job_Folder = 1052;
} // namespace

void TFBoot::Start_Updater()
{
    const quildor::TApp_State& s = Ctx.State;
    const quildor::TUpdater_Launch launch =
        quildor::Find_Updater(s.Folder_Exe, s.Folder_Workspace, qEnvironmentVariable("PATH").toStdString());
    if (launch.Found) {
        // The starter splits its parameter text like QProcess::splitCommand:
        // every argument quoted, a quote inside written as three.
        QStringList args;
        for (const std::string& a : launch.Arguments)
            args << "\"" + QString::fromStdString(a).replace("\"", "\"\"\"") + "\"";
        Starter->Start(QString::fromStdString(quildor::Path_Text(launch.Program)), args.join(' '), this);
        return;
    }
    QString text = Txt(Text_Updater_Not_Found).trimmed();
    for (const auto& folder : launch.Looked_In)
        text += "\n    " + QString::fromStdString(quildor::Path_Text(folder));
    text += "\n\n" + Txt(Text_Updater_Would_Serve).trimmed() + "\n\n" + Txt(Text_Open_Job_Folder).trimmed();
    // The job file lies in the workspace (Compile_XML_Parameter).
    if (Show_Message(this, MsgKind::Confirmation, text) == QMessageBox::Yes)
        Open_Link(QUrl::fromLocalFile(QString::fromStdString(s.Folder_Workspace)));
}

// The configurator: chooses the workspace (beside the executable, or the
// user's data folder for an installed program), creates the application
// state, the text table and every window once, in a fixed order, then runs
// the event loop until the main window closes.

#include "AppContext.h"
#include "AppStart.h"
#include "AppWindows.h"
#include "TFQuildoreFirmWare.h"
#include "VersionQuery.h"

#include "catalog/UPROFINETCatalog.h"
#include "lang/ULanguage.h"
#include "shell/AppState.h"
#include "shell/UWorkspace.h"
#include "shell/Workspace_Lock.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

int Term_Pipe[2] = {-1, -1};

extern "C" void On_Terminate(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(Term_Pipe[1], &c, 1);
}

// Closes the open modal windows, then the main window, as the user would.
// A window that keeps asking (a question box on close) is given a few
// rounds; then the main window closes (writing the settings) and every event
// loop ends.
void Close_Like_The_User(QWidget* main, int rounds = 0)
{
    constexpr int Max_Rounds = 20;
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && rounds < Max_Rounds) {
        modal->close();
        QTimer::singleShot(0, main, [main, rounds] { Close_Like_The_User(main, rounds + 1); });
        return;
    }
    main->close();
    if (rounds >= Max_Rounds)
        QCoreApplication::exit(0);
}

// The end of the desktop session (or `kill`) sends SIGTERM: the main window
// closes as with its close button, so the settings are written, instead of
// the process dying with them. The signal is caught from the first moment; one
// that comes while the windows are being created waits in the pipe until the
// event loop runs.
bool Catch_Terminate()
{
    if (::pipe2(Term_Pipe, O_CLOEXEC) != 0)
        return false;
    struct sigaction sa = {};
    sa.sa_handler = On_Terminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &sa, nullptr) == 0;
}

void Close_On_Terminate(QWidget* main)
{
    auto* notifier = new QSocketNotifier(Term_Pipe[0], QSocketNotifier::Read, main);
    QObject::connect(notifier, &QSocketNotifier::activated, main, [main] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = ::read(Term_Pipe[0], &c, 1);
        Close_Like_The_User(main);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    const bool terminate_caught = Catch_Terminate();
    QApplication app(argc, argv);
    // Names the user's data folder: ~/.local/share/Quildor.
    QCoreApplication::setApplicationName(QStringLiteral("Quildor"));

    const std::filesystem::path folderExe(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    const std::string folderUserData =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toStdString();
    const quildor::TWorkspace_Choice workspace =
        quildor::Choose_Workspace(quildor::Workspace_Facts(folderExe, folderUserData));
    quildor::TApp_State state(folderExe, workspace.Folder);
    // An installed program brings its language files along; the user's
    // workspace gets the ones it lacks before the main window loads one.
    quildor::Prepare_Workspace(state, quildor::Installed_Data_Folder(folderExe) / "LANGUAGE");
    quildor::TLang_Table lang;
    // The device catalog, filled by the loader thread the main window starts;
    // declared before the windows so it outlives them.
    quildor::TPROFINET_Catalog catalog;
    TApp_Context ctx{state, lang, &catalog, {}};
    // Held until the program ends, after the main window has written the
    // settings on closing.
    quildor::TWorkspace_Lock workspaceLock;

    // The main window comes first: its creation creates the workspace, reads
    // the settings and loads the language every later window reads. The other
    // windows are its children, so they live as long as it does.
    TFQuildoreFirmWare main(ctx);
    // A second copy on the same workspace would overwrite the first one's
    // saved edits: it is told so (in the chosen language) and stops here,
    // before any window shows or any file is written.
    if (!Claim_Workspace(ctx, workspaceLock, nullptr))
        return 1;
    TQt_Translations qtTexts(ctx);
    qtTexts.Apply();
    Create_Windows(ctx, main);
    main.Check_Version_Hook = [&state] { return Check_Version(state); };

    if (terminate_caught)
        Close_On_Terminate(&main);
    main.show();
    return app.exec();
}

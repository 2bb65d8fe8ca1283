// The configurator: creates the application state beside the executable,
// the text table and every window once, in a fixed order, then runs the
// event loop until the main window closes.

#include "AppContext.h"
#include "TFAbout.h"
#include "TFNew_Project.h"
#include "TFOpenConf.h"
#include "TFQuildoreFirmWare.h"

#include "lang/ULanguage.h"
#include "shell/AppState.h"

#include <QApplication>
#include <QFile>

#include <filesystem>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    const std::filesystem::path folderExe(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    quildor::TApp_State state(folderExe);
    quildor::TLang_Table lang;
    TApp_Context ctx{state, lang, nullptr, {}};

    // The main window comes first: its creation creates the workspace, reads
    // the settings and loads the language every later window reads. The other
    // windows are its children, so they live as long as it does.
    TFQuildoreFirmWare main(ctx);
    ctx.Windows.Main = &main;
    ctx.Windows.New_Project = new TFNew_Project(ctx, &main);
    ctx.Windows.OpenConf = new TFOpenConf(ctx, &main);
    ctx.Windows.About = new TFAbout(ctx, &main);
    // Software Options, update window, Set Communication and the device
    // catalog window follow here in that order.

    main.show();
    return app.exec();
}

// The configurator: creates the application state beside the executable,
// the text table and every window once, in a fixed order, then runs the
// event loop until the main window closes.

#include "AppContext.h"
#include "TFAbout.h"
#include "TFBoot.h"
#include "TFNew_Project.h"
#include "TFOpenConf.h"
#include "TFPROFINETCatalog.h"
#include "TFPROFINET_Modules_Def.h"
#include "TFPROFINET_Network_Access.h"
#include "TFParGen.h"
#include "TFProcess_Image.h"
#include "TFQuildoreFirmWare.h"
#include "TFSoftOptions.h"
#include "VersionQuery.h"

#include "catalog/UPROFINETCatalog.h"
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
    // The device catalog, filled by the loader thread the main window starts;
    // declared before the windows so it outlives them.
    quildor::TPROFINET_Catalog catalog;
    TApp_Context ctx{state, lang, &catalog, {}};

    // The main window comes first: its creation creates the workspace, reads
    // the settings and loads the language every later window reads. The other
    // windows are its children, so they live as long as it does.
    TFQuildoreFirmWare main(ctx);
    ctx.Windows.Main = &main;
    ctx.Windows.New_Project = new TFNew_Project(ctx, &main);
    ctx.Windows.OpenConf = new TFOpenConf(ctx, &main);
    ctx.Windows.About = new TFAbout(ctx, &main);
    ctx.Windows.SoftOptions = new TFSoftOptions(ctx, &main);
    main.Check_Version_Hook = [&state] { return Check_Version(state); };
    ctx.Windows.Boot = new TFBoot(ctx, &main);
    ctx.Windows.ParGen = new TFParGen(ctx, &main);
    ctx.Windows.Catalog = new TFPROFINETCatalog(ctx, &main);
    ctx.Windows.Network_Access = new TFPROFINET_Network_Access(ctx, &main);
    ctx.Windows.Modules_Def = new TFPROFINET_Modules_Def(ctx, &main);
    ctx.Windows.Process_Image = new TFProcess_Image(ctx, &main);

    main.show();
    return app.exec();
}

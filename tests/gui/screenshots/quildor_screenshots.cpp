// Takes a picture of each window of the configurator for the README, on a
// workspace given by scripts/screenshots.sh:
//     quildor_screenshots WORKSPACE OUTPUT_FOLDER
// The windows are created as the program entry creates them, on WORKSPACE as
// if it were the folder of the executable; each one is shown (its FormShow
// fills it as when the user opens it), drawn with QWidget::grab() and hidden
// again. Run with QT_QPA_PLATFORM=offscreen: the pictures hold the window's
// contents without the window manager's frame.
//
// A new window: add one line to Shots() below.

#include "AppContext.h"
#include "AppWindows.h"
#include "TFAbout.h"
#include "TFBoot.h"
#include "TFNew_Project.h"
#include "TFOpenConf.h"
#include "TFPROFINETCatalog.h"
#include "TFPROFINET_Modules_Def.h"
#include "TFPROFINET_Online.h"
#include "TFPROFINET_Network_Access.h"
#include "TFParGen.h"
#include "TFProcess_Image.h"
#include "TFQuildoreFirmWare.h"
#include "TFSoftOptions.h"
#include "TPROFINETCatLoad.h"

#include "catalog/UPROFINETCatalog.h"
#include "lang/ULanguage.h"
#include "online/Commissioning_Check.h"
#include "shell/AppState.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QThread>
#include <QTreeView>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

struct TShot {
    const char* file;                      // picture name, without .png
    std::function<QWidget*()> window;      // the window, prepared for its picture
    std::function<void(QWidget*)> shown{}; // what the user would do once it is open
};

std::vector<TShot> Shots(TApp_Context& ctx)
{
    TApp_Windows& w = ctx.Windows;
    return {
        {"1-main", [&w] { return static_cast<QWidget*>(w.Main); }},
        {"2-new-configuration", [&w] { return static_cast<QWidget*>(w.New_Project); }},
        {"3-open-configuration", [&w] { return static_cast<QWidget*>(w.OpenConf); }},
        {"4-set-communication", [&w] { return static_cast<QWidget*>(w.ParGen); }},
        {"5-profinet-network", [&w] { return static_cast<QWidget*>(w.Network_Access); }},
        {"6-device-catalog", [&w] { return static_cast<QWidget*>(w.Catalog); },
         [](QWidget* catalog) {
             // Everything open, the first device chosen (its details shown).
             for (QTreeView* tree : catalog->findChildren<QTreeView*>()) {
                 tree->expandAll();
                 const QModelIndexList devices =
                     tree->model()->match(tree->model()->index(0, 0), Qt::UserRole, true, 1,
                                          Qt::MatchExactly | Qt::MatchRecursive);
                 if (!devices.isEmpty())
                     tree->setCurrentIndex(devices.first());
             }
         }},
        // The first device of the network as the network window loaded it.
        {"7-module-definition",
         [&w]() -> QWidget* {
             if (w.Network_Access->List_PROFINET_Device.empty())
                 return nullptr;
             w.Modules_Def->Device = w.Network_Access->List_PROFINET_Device.front().get();
             w.Modules_Def->Prepare_Temp_Data();
             return w.Modules_Def;
         }},
        {"8-process-image",
         [&w, &ctx]() -> QWidget* {
             return w.Process_Image->Load_Project(ctx.State.Folder_Project) ? w.Process_Image : nullptr;
         }},
        {"9-update-device",
         [&w] {
             w.Boot->Form_Type = 1; // update over Ethernet, as Step 4 opens it
             return static_cast<QWidget*>(w.Boot);
         }},
        {"10-options", [&w] { return static_cast<QWidget*>(w.SoftOptions); }},
        {"11-about", [&w] { return static_cast<QWidget*>(w.About); }},
        // The Online window over the network's devices, before any browse
        // (it sends nothing until the engineer asks).
        {"12-profinet-online",
         [&w, &ctx]() -> QWidget* {
             auto* online = new TFPROFINET_Online(ctx, w.Network_Access);
             online->setAttribute(Qt::WA_DeleteOnClose);
             online->Set_Project(quildor::dcp::Project_Devices_Of(w.Network_Access->List_PROFINET_Device), 0);
             return online;
         }},
    };
}

void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// The main window starts the catalog loader when it is first shown; the
// catalog window's picture needs the catalog full.
bool Wait_For_Catalog(TFQuildoreFirmWare& main)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        const auto loaders = main.findChildren<TPROFINETCatLoad*>();
        bool running = false;
        for (const TPROFINETCatLoad* l : loaders)
            running = running || !l->isFinished();
        if (!loaders.isEmpty() && !running)
            return true;
        Settle(50);
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quildor_screenshots WORKSPACE OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path workspace(QFile::encodeName(QString::fromLocal8Bit(argv[1])).toStdString());
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);

    quildor::TApp_State state(workspace);
    quildor::TLang_Table lang;
    quildor::TPROFINET_Catalog catalog;
    TApp_Context ctx{state, lang, &catalog, {}};

    TFQuildoreFirmWare main(ctx);
    Create_Windows(ctx, main);

    main.show();
    if (!Wait_For_Catalog(main)) {
        std::fprintf(stderr, "the catalog did not finish loading\n");
        return 1;
    }
    Settle(200);

    int failures = 0;
    for (const TShot& shot : Shots(ctx)) {
        QWidget* window = shot.window();
        if (window == nullptr) {
            std::fprintf(stderr, "%s: window not created\n", shot.file);
            ++failures;
            continue;
        }
        window->show();
        Settle(300);
        if (shot.shown) {
            shot.shown(window);
            Settle(100);
        }
        const QString file = QDir(out).filePath(QString::fromLatin1(shot.file) + QStringLiteral(".png"));
        if (!window->grab().save(file)) {
            std::fprintf(stderr, "%s: not written\n", qPrintable(file));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
        if (window != &main)
            window->hide();
    }
    // The settings stay as the script wrote them.
    main.hide();
    return failures == 0 ? 0 : 1;
}

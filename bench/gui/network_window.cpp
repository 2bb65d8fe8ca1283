// Opening the two windows of Step 3 on real device files: the network window
// with ten devices of the largest corpus file (from show until the grid is
// filled, the ten decodes included) and the catalog window over the whole
// corpus; and, in that network window, one edit with its undo (the edit
// recorded as the network's text, the undo setting the devices back to the
// text before it), and the undo and redo of a module choice and of a
// delete, each of which must stay under a frame (16 ms).

#include "AppContext.h"
#include "TFPROFINETCatalog.h"
#include "TFPROFINET_Network_Access.h"
#include "TGrid.h"

#include <QCheckBox>
#include <QUndoStack>

#include "catalog/UPROFINETCatLoad.h"
#include "catalog/UPROFINETCatalog.h"
#include "common/UComon.h"
#include "gsdml/TGSDML.h"
#include "lang/ULanguage.h"
#include "network/UPROFINET_Network_Access.h"
#include "shell/AppState.h"
#include "shell/UNew_Project.h"

#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
const char* const kBig = "gsdml-v2.1-siemens-et200s-20070629.xml";

} // namespace

class BenchNetworkWindow : public QObject {
    Q_OBJECT

    // A project whose network holds ten devices of the largest corpus file.
    static void Write_Ten_Devices(quildor::TApp_State& state)
    {
        fs::create_directories(state.Folder_Projects);
        QCOMPARE(quildor::Create_Project(state, "Bench"), quildor::TCreate_Project_Result::Ok);
        quildor::TGSDML doc;
        QVERIFY(doc.Decode_GSDML(kCorpus.string() + "/", kBig));
        const auto& ap = *doc.ProfileBody->ApplicationProcess->DeviceAccessPointList->DevAccPointItemList[0];
        const std::string id(ap.ModuleInfo->FName);
        const std::string name = std::string(doc.GetString_ExternalTextList(ap.ModuleInfo->FName));
        quildor::TPROFINET_Device_List list;
        for (int i = 0; i < 10; ++i)
            list.push_back(quildor::Add_PROFINET_Device(state.Folder_Project, doc, id, name, ""));
        quildor::Save_PROFINET_Netword_Project(list, state.File_PROFINET_Network);
    }

    // The network window shown over such a project.
    struct Ten_Device_Window {
        QTemporaryDir tmp;
        quildor::TApp_State state{fs::path(tmp.path().toStdString())};
        quildor::TLang_Table lang;
        std::unique_ptr<TApp_Context> ctx;
        std::unique_ptr<TFPROFINET_Network_Access> w;

        Ten_Device_Window()
        {
            Write_Ten_Devices(state);
            lang.Load_Default_Lang();
            ctx = std::make_unique<TApp_Context>(TApp_Context{state, lang, nullptr, {}});
            w = std::make_unique<TFPROFINET_Network_Access>(*ctx);
            w->show();
            QCoreApplication::processEvents();
        }
    };

private slots:
    void editAndUndoWithTenDevices()
    {
        if (!fs::exists(kCorpus / kBig))
            QSKIP("corpus not present");
        Ten_Device_Window window;
        TFPROFINET_Network_Access& w = *window.w;
        QCOMPARE(w.List_PROFINET_Device.size(), size_t(10));
        // One edit (the option box of the shown device) and its undo.
        auto* spi = w.findChild<QCheckBox*>("CB_Dev_DevProp_New_Session_SPI");
        {
            // The two halves apart.
            QElapsedTimer t;
            t.start();
            spi->click();
            const qint64 edit = t.nsecsElapsed();
            w.Undo_Stack()->undo();
            qInfo("edit %.1f ms, undo %.1f ms", edit / 1e6, (t.nsecsElapsed() - edit) / 1e6);
        }
        QBENCHMARK
        {
            spi->click();
            w.Undo_Stack()->undo();
        }
        QCOMPARE(w.Undo_Stack()->index(), 0);
        QCOMPARE(w.List_PROFINET_Device.size(), size_t(10));
        QVERIFY(!w.List_PROFINET_Device[0]->FNewSessionSPI);
        w.hide();
    }

    // Undo and redo of steps that change a device's slots or the list
    // itself, through the window's restore of a network text.
    void moduleAndDeleteStepsWithTenDevices()
    {
        if (!fs::exists(kCorpus / kBig))
            QSKIP("corpus not present");
        Ten_Device_Window window;
        TFPROFINET_Network_Access& w = *window.w;
        const quildor::TApp_State& state = window.state;
        auto& devices = w.List_PROFINET_Device;
        const std::string before = quildor::PROFINET_Network_Text(devices, state.Current_Version);
        // Another module in the first free slot that offers one.
        quildor::TPROFINET_Device& dev = *devices[3];
        for (auto& slot : dev.SlotList) {
            if (!slot->FFixed && slot->ModulesList.size() > 1 && slot->Selected_Module != slot->ModulesList[1]) {
                slot->Select_Module(slot->ModulesList[1]);
                break;
            }
        }
        const std::string moduleChosen = quildor::PROFINET_Network_Text(devices, state.Current_Version);
        QVERIFY(moduleChosen != before);
        w.Restore_Network_Text(before, 3);
        devices.erase(devices.begin() + 5);
        const std::string deleted = quildor::PROFINET_Network_Text(devices, state.Current_Version);
        w.Restore_Network_Text(before, 3);
        QBENCHMARK
        {
            w.Restore_Network_Text(moduleChosen, 3); // redo
            w.Restore_Network_Text(before, 3);       // undo
            w.Restore_Network_Text(deleted, 3);
            w.Restore_Network_Text(before, 3);
        }
        QCOMPARE(quildor::PROFINET_Network_Text(devices, state.Current_Version), before);
        w.hide();
    }

    void networkWindowWithTenDevices()
    {
        if (!fs::exists(kCorpus / kBig))
            QSKIP("corpus not present");
        QTemporaryDir tmp;
        quildor::TApp_State state(fs::path(tmp.path().toStdString()));
        Write_Ten_Devices(state);

        // The share of the network load (ten decodes and builds) alone.
        {
            QElapsedTimer t;
            t.start();
            quildor::TPROFINET_Device_List loaded;
            quildor::Load_PROFINET_Network_Project(loaded, state.Folder_Project, state.File_PROFINET_Network);
            qInfo("network load alone: %lld ms", static_cast<long long>(t.elapsed()));
        }
        quildor::TLang_Table lang;
        lang.Load_Default_Lang();
        TApp_Context ctx{state, lang, nullptr, {}};
        TFPROFINET_Network_Access w(ctx);
        auto* grid = w.findChild<TGrid*>("ACG_ListDevice");
        QBENCHMARK
        {
            w.show();
            QCoreApplication::processEvents(); // lay out and paint once
            w.hide();
        }
        QCOMPARE(grid->Row_Count(), 10);
    }

    void catalogWindowWithTheWholeCorpus()
    {
        if (!fs::exists(kCorpus))
            QSKIP("corpus not present");
        QTemporaryDir tmp;
        const fs::path folder = fs::path(tmp.path().toStdString()) / "catalog";
        fs::create_directories(folder);
        for (const auto& e : fs::directory_iterator(kCorpus)) {
            const fs::path target = folder / e.path().filename();
            fs::copy_file(e.path(), target);
            fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
        }
        quildor::TPROFINET_Catalog catalog;
        quildor::Load_Catalog_Folder(catalog, folder);
        QVERIFY(catalog.Count() > 10);
        quildor::TApp_State state(fs::path(tmp.path().toStdString()));
        quildor::TLang_Table lang;
        lang.Load_Default_Lang();
        TApp_Context ctx{state, lang, &catalog, {}};
        TFPROFINETCatalog w(ctx);
        QBENCHMARK
        {
            w.show();
            QCoreApplication::processEvents();
            w.hide();
        }
    }
};

QTEST_MAIN(BenchNetworkWindow)
#include "network_window.moc"

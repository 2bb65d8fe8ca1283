// The module definition window on the largest modular corpus device (the
// access point of gsdml-v2.1-siemens-et200s-20070629.xml with the most
// template subslots and parameters): preparing the working copy and filling
// the slot table; choosing another module (table filled anew); clicking a
// subslot (parameter table filled); undo and redo of a module choice. Run
// offscreen, Release.

#include "AppContext.h"
#include "TFPROFINET_Modules_Def.h"
#include "TGrid.h"
#include "gsdml/TGSDML.h"
#include "lang/ULanguage.h"
#include "network/UPROFINET_Network_Access.h"
#include "shell/AppState.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace quildor;

namespace {

const char* kFile = "gsdml-v2.1-siemens-et200s-20070629.xml";

// Weight ranks access points in initTestCase. It counts one for each template subslot of each
// module offered in every slot, plus every parameter in each of that subslot's submodules'
// parameter groups. For example, a slot offering one module with two subslots, each holding one
// submodule with one group of 3 parameters, weighs 2 + 2·3 = 8.
size_t Weight(const TPROFINET_Device& dev)
{
    size_t n = 0;
    for (const auto& s : dev.SlotList)
        for (const TPROFINET_Module* m : s->ModulesList)
            for (const auto& ss : m->SubslotsList) {
                ++n;
                for (const TPROFINET_Submodule* sub : ss->SubmodulesList)
                    for (const auto& g : sub->ParametersList)
                        n += g->Parameters_List.size();
            }
    return n;
}

// Each group counts once for itself and once per parameter, so groups of 4 and 0 parameters give
// (1+4) + (1+0) = 6.
size_t Parameter_Count(const TParamGroupList& groups)
{
    size_t n = 0;
    for (const auto& g : groups)
        n += 1 + g->Parameters_List.size();
    return n;
}

} // namespace

class BenchModulesDef : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TApp_State> state;
    TLang_Table lang;
    std::unique_ptr<TApp_Context> ctx;
    // The form reads the device through the raw pointer set in initTestCase, so device must stay
    // alive while the form uses it.
    std::unique_ptr<TFPROFINET_Modules_Def> form;
    std::unique_ptr<TPROFINET_Device> device;

    // Looks the grid up by object name on every call rather than caching it.
    TGrid* Slots() { return form->findChild<TGrid*>("ASG_SlotModule"); }
    // Scans column 0 for the slot number's text and returns -1 when no row matches. Callers look
    // the row up afresh after each refill instead of keeping it.
    int Row_Of_Slot(int slotNum)
    {
        for (int r = 0; r < Slots()->Row_Count(); ++r)
            if (Slots()->Text(r, 0) == QString::number(slotNum))
                return r;
        return -1;
    }

private slots:
    void initTestCase()
    {
        const fs::path gsdml = fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
        if (!fs::exists(gsdml / kFile))
            QSKIP("corpus folder absent");
        TGSDML doc;
        // The folder is passed with a trailing slash, separately from the file name.
        QVERIFY(doc.Decode_GSDML(gsdml.string() + "/", kFile));
        const fs::path project = fs::path(dir.path().toStdString());
        // Every access point as the catalog offers it; keep the heaviest.
        for (const auto& ap :
             doc.ProfileBody->ApplicationProcess->DeviceAccessPointList->DevAccPointItemList) {
            // Access points without ModuleInfo have no name to build a device from, so they are
            // passed over.
            if (!ap->ModuleInfo)
                continue;
            const std::string cat =
                ap->ModuleInfo->FCategoryRef.empty()
                    ? std::string()
                    : std::string(doc.GetString_ExternalTextList(ap->ModuleInfo->FCategoryRef));
            auto dev =
                Add_PROFINET_Device(project, doc, std::string(ap->ModuleInfo->FName),
                                    std::string(doc.GetString_ExternalTextList(ap->ModuleInfo->FName)), cat);
            // A null result is ignored. Only a strictly greater weight replaces the kept device,
            // so the first of equal-weight access points wins.
            if (dev && (!device || Weight(*dev) > Weight(*device)))
                device = std::move(dev);
        }
        QVERIFY(device);
        qInfo("device: %s, %zu slots, weight %zu", device->FDeviceName.c_str(), device->SlotList.size(),
              Weight(*device));

        state = std::make_unique<TApp_State>(dir.path().toStdString());
        lang.Load_Default_Lang();
        // The modules window gets no catalog; it works only on the device it is handed.
        ctx = std::make_unique<TApp_Context>(TApp_Context{*state, lang, nullptr, {}});
        form = std::make_unique<TFPROFINET_Modules_Def>(*ctx);
        form->Device = device.get();
        // Builds the working copy (form->SlotList) before showing, since the later slots read it
        // directly.
        form->Prepare_Temp_Data();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void prepareAndFillSlotTable()
    {
        // Times the working-copy build together with the slot table fill; prepareOnly and fillOnly
        // below time each half alone.
        QBENCHMARK
        {
            form->Prepare_Temp_Data();
            form->Compile_Def_Val_Table();
        }
        QVERIFY(Slots()->Row_Count() > 0);
    }

    void prepareOnly()
    {
        QBENCHMARK
        {
            form->Prepare_Temp_Data();
        }
    }

    void fillOnly()
    {
        QBENCHMARK
        {
            form->Compile_Def_Val_Table();
        }
    }

    void chooseAnotherModule()
    {
        // The slot offering the most modules; alternate its two largest.
        const TPROFINET_Slot* best = nullptr;
        // Takes the non-fixed slot with the longest ModNameList; ties keep the earlier slot.
        for (const auto& s : form->SlotList)
            if (!s->FFixed && (!best || s->ModNameList.size() > best->ModNameList.size()))
                best = s.get();
        QVERIFY(best && best->ModulesList.size() >= 2);
        std::vector<const TPROFINET_Module*> mods(best->ModulesList.begin(), best->ModulesList.end());
        // Sorted by descending subslot count, so names holds the two modules with the most
        // subslots.
        std::sort(mods.begin(), mods.end(),
                  [](auto* a, auto* b) { return a->SubslotsList.size() > b->SubslotsList.size(); });
        const QString names[2] = {QString::fromStdString(mods[0]->Display_Name()),
                                  QString::fromStdString(mods[1]->Display_Name())};
        const int slotNum = best->FSlotNum;
        int k = 0;
        // k ^= 1 flips 0→1→0, so the first pass picks names[1] and each pass after it swaps. The
        // row is found again each time because the queued refill rebuilds the table.
        QBENCHMARK
        {
            const int row = Row_Of_Slot(slotNum);
            form->ASG_SlotModuleComboChange(row, 2, 1, names[k ^= 1]);
            QCoreApplication::processEvents(); // the queued refill and its repaint
        }
        // After the loop, names[k] is the last name chosen, which column 2 of that slot's row must
        // now show.
        QCOMPARE(Slots()->Text(Row_Of_Slot(slotNum), 2), names[k]);
    }

    // The steps chooseAnotherModule left: undo and redo of a module choice
    // (working slots set back from the step's copy, both tables filled anew).
    void undoAndRedoAModuleChoice()
    {
        // QtTest runs private slots in declaration order, so the undo stack still holds the
        // choices made by chooseAnotherModule. Undo followed by redo leaves the stack as it was,
        // so every pass starts from the same state.
        auto* undo = form->findChild<QPushButton*>("Btn_Undo");
        auto* redo = form->findChild<QPushButton*>("Btn_Redo");
        QVERIFY(undo && redo && undo->isEnabled());
        QBENCHMARK
        {
            undo->click();
            redo->click();
            QCoreApplication::processEvents();
        }
    }

    void clickSubslot()
    {
        // Place, in two slots, the module whose first submodule has the most
        // parameters; click between their rows.
        int placed = 0;
        for (const auto& s : form->SlotList) {
            // Once two slots are filled, the remaining slots are skipped.
            if (s->FFixed || s->ModulesList.empty() || placed == 2)
                continue;
            const TPROFINET_Module* heavy = nullptr;
            // most starts at 0, so a module whose selected submodule has no parameter groups is
            // never picked.
            size_t most = 0;
            for (const TPROFINET_Module* m : s->ModulesList)
                for (const auto& ss : m->SubslotsList)
                    if (ss->Selected_SubModule &&
                        Parameter_Count(ss->Selected_SubModule->ParametersList) > most) {
                        most = Parameter_Count(ss->Selected_SubModule->ParametersList);
                        heavy = m;
                    }
            if (!heavy)
                continue;
            form->ASG_SlotModuleComboChange(Row_Of_Slot(s->FSlotNum), 2, 1,
                                            QString::fromStdString(heavy->Display_Name()));
            QCoreApplication::processEvents();
            ++placed;
        }
        QVERIFY(placed == 2);
        // The two rows whose parameter tables are longest.
        std::vector<std::pair<size_t, int>> sizes;
        for (int r = 0; r < Slots()->Row_Count(); ++r) {
            // Each row's slot and subslot are found from the texts in columns 0 and 1, and the row
            // is weighed by how many parameter rows that subslot shows.
            const TRow_Place place = Locate_Slot_Row(form->SlotList, Slots()->Text(r, 0).toStdString(),
                                                     Slots()->Text(r, 1).toStdString());
            sizes.emplace_back(Parameter_Rows(place.Subslot).size(), r);
        }
        // Reverse sort orders the pairs by parameter rows descending (then by row), so sizes[0]
        // and sizes[1] are the two longest tables.
        std::sort(sizes.rbegin(), sizes.rend());
        const int r0 = sizes[0].second;
        const int r1 = sizes[1].second;
        qInfo("parameter rows: %zu and %zu", sizes[0].first, sizes[1].first);
        auto* params = form->findChild<TGrid*>("ASG_ModProp");
        int k = 0;
        // Alternating between r1 and r0 makes every click change the selected row, so each pass
        // refills the parameter table.
        QBENCHMARK
        {
            form->ASG_SlotModuleClickCell((k ^= 1) ? r1 : r0, 1);
            QCoreApplication::processEvents();
        }
        // A filled parameter table holds more than one row.
        QVERIFY(params->Row_Count() > 1);
    }
};

QTEST_MAIN(BenchModulesDef)
#include "modules_def.moc"

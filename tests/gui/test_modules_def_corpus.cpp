// A network of real corpus devices configured through the module definition
// window: a modular station (modules chosen in several slots, named and
// typed parameters set, both mapping options ticked, a mnemonic) and a
// device whose free subslots get other submodules. Saved, loaded again
// identical, compiled; the listing shows the chosen modules and values.
// Skips when the corpus folder is absent.

#include "Modules_Def_Driver.h"

#include "image/USaveBincc.h"

#include <QRegularExpression>

using namespace quildor;

namespace {

fs::path Corpus()
{
    return fs::path(QUILDOR_SHARED_DIR) / "testdata" / "gsdml";
}

size_t Parameters_Of(const TPROFINET_Module& m)
{
    size_t n = 0;
    for (const auto& ss : m.SubslotsList)
        if (ss->Selected_SubModule)
            for (const auto& g : ss->Selected_SubModule->ParametersList)
                n += g->Parameters_List.size();
    return n;
}

} // namespace

class TestModulesDefCorpus : public QObject, Modules_Def_Driver {
    Q_OBJECT

    // A device as "Add From Catalog" makes it from a corpus file.
    void Add(const char* file, size_t apIndex, const char* ip)
    {
        TGSDML doc;
        QVERIFY(doc.Decode_GSDML(Corpus().string() + "/", file));
        const auto* ap =
            doc.ProfileBody->ApplicationProcess->DeviceAccessPointList->DevAccPointItemList[apIndex];
        const std::string cat =
            ap->ModuleInfo->FCategoryRef.empty()
                ? std::string()
                : std::string(doc.GetString_ExternalTextList(ap->ModuleInfo->FCategoryRef));
        auto dev =
            Add_PROFINET_Device(project, doc, std::string(ap->ModuleInfo->FName),
                                std::string(doc.GetString_ExternalTextList(ap->ModuleInfo->FName)), cat);
        QVERIFY(dev);
        dev->FIPAddress = ip;
        devices.push_back(std::move(dev));
    }

    // Sets the value of the first parameter of the shown table whose value
    // cell is of `kind`, to something else than it shows; its row, or -1.
    int Change_First(TGrid::Cell_Kind kind)
    {
        TGrid* p = Params();
        for (int r = 0; r < p->Row_Count(); ++r) {
            if (p->Read_Only(r, 1) || p->Kind(r, 1) != kind)
                continue;
            if (kind == TGrid::Cell_Kind::Combo) {
                QComboBox* list = Open_List(p, r, 1);
                const QString now = p->Text(r, 1);
                const QString other = list->itemText(list->count() - 1) == now
                                          ? list->itemText(0)
                                          : list->itemText(list->count() - 1);
                Close_List(p);
                Choose(p, r, 1, other);
            } else if (kind == TGrid::Cell_Kind::Check) {
                Click(p, r, 1); // a bit: the other state
            } else {
                // A fitting value that differs from the default.
                Type(p, r, 1, p->Text(r, 3) == "1" ? "0" : "1");
                Leave_Editor(p);
            }
            return r;
        }
        return -1;
    }

private slots:
    void init()
    {
        if (!fs::exists(Corpus() / "gsdml-v2.1-siemens-et200s-20070629.xml"))
            QSKIP("corpus folder absent");
        Start();
        fs::copy_file(fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden" / "ParGen.xml",
                      project / "ParGen.xml");
        Add("gsdml-v2.1-siemens-et200s-20070629.xml", 4, "192.168.0.30");
        Add("GSDML-V2.32-wago-8215_wago_idevice_Generic_PROFINET_Controller-20181012-110504.xml", 0,
            "192.168.0.31");
        Save();
        Reload();
    }
    void cleanup() { Stop(); }

    void stationBuiltThroughTheWindowSavesReloadsAndCompiles()
    {
        // The station: in slots 1 to 4 the modules with the most parameters
        // the slot offers, each a different one where the slot allows.
        Open(0);
        std::vector<uint32_t> idents;
        std::vector<const TPROFINET_Module*> taken;
        for (int slot = 1; slot <= 4; ++slot) {
            const TPROFINET_Slot& w =
                *form->SlotList[static_cast<size_t>(GetSlotIndex(form->SlotList, slot))];
            const TPROFINET_Module* best = nullptr;
            for (const TPROFINET_Module* m : w.ModulesList)
                if (std::find(taken.begin(), taken.end(), m) == taken.end() &&
                    (!best || Parameters_Of(*m) > Parameters_Of(*best)))
                    best = m;
            QVERIFY(best);
            taken.push_back(best);
            idents.push_back(best->FModuleIdentNumber);
            Choose(Slots(), Row(slot), 2, QString::fromStdString(best->Display_Name()));
            QCOMPARE(Slots()->Text(Row(slot), 2), QString::fromStdString(best->Display_Name()));
        }

        // Named and typed values in slot 1, mapping options and a mnemonic
        // on the first slot with input or output data.
        Click(Slots(), Row(1), 1);
        const int named = Change_First(TGrid::Cell_Kind::Combo);
        // A number with a wide range is typed; a bit is ticked.
        int typed = Change_First(TGrid::Cell_Kind::Text);
        if (typed < 0)
            typed = Change_First(TGrid::Cell_Kind::Check);
        QVERIFY(named >= 0 && typed >= 0);
        const QString namedShown = Params()->Text(named, 1);
        int dataRow = -1;
        for (int slot = 1; slot <= 4 && dataRow < 0; ++slot)
            if (Slots()->Text(Row(slot), 12) != "0" || Slots()->Text(Row(slot), 13) != "0")
                dataRow = Row(slot);
        QVERIFY(dataRow >= 0);
        Click(Slots(), dataRow, 10);
        Click(Slots(), dataRow, 11);
        Type(Slots(), dataRow, 14, "conveyor");
        Leave_Editor(Slots());
        const QStringList station = Table(Slots());
        Ok(0);

        // The second device: every free subslot takes its last submodule.
        Open(1);
        int changed = 0;
        for (int r = 0; r < Slots()->Row_Count(); ++r) {
            if (Slots()->Read_Only(r, 4) || Slots()->Kind(r, 4) != TGrid::Cell_Kind::Combo)
                continue;
            QComboBox* list = Open_List(Slots(), r, 4);
            const QString last = list->itemText(list->count() - 1);
            Close_List(Slots());
            Choose(Slots(), r, 4, last);
            QCOMPARE(Slots()->Text(r, 4), last);
            ++changed;
        }
        QVERIFY(changed > 0);
        const QStringList second = Table(Slots());
        Ok(1);

        // Saved, loaded again: the same file and the same tables.
        Save();
        const std::string saved = Read_All(Network_File());
        Reload();
        Save();
        QCOMPARE(Read_All(Network_File()), saved);
        Open(0);
        QCOMPARE(Table(Slots()), station);
        Click(Slots(), Row(1), 1);
        QCOMPARE(Params()->Text(named, 1), namedShown);
        Cancel();
        Open(1);
        QCOMPARE(Table(Slots()), second);
        Cancel();

        // Compiled: both devices, the chosen modules, the mapping options.
        const Compile_Result image = Compile_Bin_Files(Compile_Input::For_Project(project));
        QCOMPARE(image.Device_Count, 2);
        Save_Bin_Files(image, project);
        const QString listing = QString::fromStdString(List_Image(image));
        for (uint32_t id : idents)
            QVERIFY2(listing.contains("module 0x" + QString("%1").arg(id, 8, 16, QChar('0')).toUpper()),
                     qPrintable(QString::number(id, 16)));
        QVERIFY(listing.contains(QRegularExpression("options 3\\]")));
        bool slot1Record = false;
        for (const auto& rec : image.Network.Device_wr_Data[0].Device_Data)
            slot1Record = slot1Record || rec.Slot == 1;
        QVERIFY(slot1Record);
        QCOMPARE(boxes, 0);
    }
};

QTEST_MAIN(TestModulesDefCorpus)
#include "test_modules_def_corpus.moc"

// The module definition window, offscreen, on a device of the small network
// fixture built, saved and loaded with the core functions the network window
// uses: editors of fixed and free slots and subslots, choosing modules,
// submodules and named values, the mapping options and mnemonics reaching
// the network file and the image, OK and Cancel, the range check; and the
// module definition opened from the network window, applied and saved by it.

#include "Modules_Def_Driver.h"

#include "TFPROFINET_Network_Access.h"
#include "image/USaveBincc.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

using namespace quildor;

class TestModulesDef : public QObject, Modules_Def_Driver {
    Q_OBJECT

private slots:
    void init()
    {
        Start();
        // The device as "Add From Catalog" makes it, then a round through the file.
        const fs::path fixtures = fs::path(QUILDOR_FIXTURES_DIR) / "network";
        TGSDML catalogDoc;
        QVERIFY(catalogDoc.Decode_GSDML(fixtures.string() + "/", "GSDML-V2.4-Quildor-NetTest-20260101.xml"));
        devices.push_back(Add_PROFINET_Device(project, catalogDoc, "T_DAP1", "Test DAP One", "Heads"));
        QVERIFY(devices[0]);
        devices[0]->FIPAddress = "192.168.0.20"; // the network keeps every rule
        Save();
        Reload();
    }

    void cleanup() { Stop(); }

    void editorsFollowFixedSlotsAndEmptyLists()
    {
        Open();
        TGrid* g = Slots();
        QCOMPARE(g->Row_Count(), 11);
        for (int c = 6; c <= 9; ++c)
            QVERIFY(g->isColumnHidden(c));
        QCOMPARE(g->model()->headerData(10, Qt::Horizontal).toString(), QString("Map Only Data"));
        QCOMPARE(Params()->model()->headerData(2, Qt::Horizontal).toString(), QString("Allow Values"));
        QCOMPARE(form->findChild<QPushButton*>("Btn_OK")->accessibleName(), QString("OK"));
        // The access point's slot and a slot whose module list is empty: no editor.
        for (int slot : {0, 3, 4}) {
            QVERIFY(!Editable(g, Row(slot), 2));
            QVERIFY(!Open_List(g, Row(slot), 2));
        }
        QCOMPARE(Items(Open_List(g, Row(1), 2)), (QStringList{"", "Module A (A-1)"}));
        Close_List(g);
        // Built-in subslots are fixed; a free subslot offers its submodules and the empty entry.
        QVERIFY(!Editable(g, Row(0, 32768), 4));
        QVERIFY(!Editable(g, Row(3, 1), 4));
        QCOMPARE(Items(Open_List(g, Row(1, 3), 4)), (QStringList{"", "Submodule 3", "Extra port"}));
        Close_List(g);
        QCOMPARE(Index(g, Row(1), 2).data(Qt::ToolTipRole).toString(),
                 QString("Order Number: A-1\nModule A info"));
        QCOMPARE(Index(g, Row(1), 4).data(Qt::ToolTipRole).toString(), QString("Submodule 1 info"));
        Cancel();
        QCOMPARE(boxes, 0);
    }

    void emptyModuleLeavesTheSlotNumberAndAModuleBringsItsSubslots()
    {
        Open();
        TGrid* g = Slots();
        Choose(g, Row(1, 4), 2, "");
        QCOMPARE(g->Row_Count(), 8);
        const int r = Row(1);
        QCOMPARE(Table(g)[r], QString("1||||||||||||||"));
        QCOMPARE(g->Selected_Row(), r);
        QCOMPARE(Params()->Row_Count(), 1);

        Choose(g, r, 2, "Module A (A-1)");
        QCOMPARE(g->Row_Count(), 11);
        QCOMPARE(g->Selected_Row(), Row(1));
        QCOMPARE(g->Text(Row(1) + 3, 1), QString("9 - Channel 9"));
        Ok();
        std::vector<int> numbers;
        for (const auto& ss : devices[0]->Find_Slot(1)->SubSlotList)
            numbers.push_back(ss->FSubslotNum);
        QCOMPARE(numbers, (std::vector<int>{1, 3, 4, 9}));
    }

    void namedValueStoresItsNumberCompilesAndShowsItsNameAgain()
    {
        Open();
        Click(Slots(), Row(1, 1), 1);
        TGrid* p = Params();
        // Nothing chosen yet: the default's name, which is what the device gets.
        QCOMPARE(Table(p), (QStringList{"Settings||||", "Mode|On|0..2|1|", "Limit|100||100|"}));
        QCOMPARE(p->columnSpan(0, 0), 5);
        QCOMPARE(Items(Open_List(p, 1, 1)), (QStringList{"Off", "On", "Auto"}));
        Close_List(p);
        // "Off" is not the default (1), so the image shows that the number was stored.
        Choose(p, 1, 1, "Off");
        Ok();
        const TParam& mode = *devices[0]->Find_Slot(1)->SubSlotList[0]->ParametersList[0]->Parameters_List[0];
        QCOMPARE(QString::fromStdString(mode.FValue), QString("0"));

        Save();
        const Compile_Result image = Compile_Bin_Files(Compile_Input::For_Project(project));
        bool found = false;
        for (const auto& rec : image.Network.Device_wr_Data[0].Device_Data)
            if (rec.Slot == 1 && rec.Subslot == 1 && rec.Index == 100) {
                found = true;
                QCOMPARE(int(rec.Data.at(0)), 0);
            }
        QVERIFY(found);

        // Reopened, from the device and from the file: the name again.
        Open();
        Click(Slots(), Row(1, 1), 1);
        QCOMPARE(Params()->Text(1, 1), QString("Off"));
        Cancel();
        Reload();
        Open();
        Click(Slots(), Row(1, 1), 1);
        QCOMPARE(Params()->Text(1, 1), QString("Off"));
        Cancel();
    }

    void mappingOptionsAndMnemonicsReachTheFile()
    {
        Open();
        TGrid* g = Slots();
        const int r = Row(1, 1);
        Click(g, r, 10);
        Click(g, r, 11);
        QVERIFY(g->Checked(r, 10) && g->Checked(r, 11));
        Type(g, r, 14, "pump 1");
        // Enter moved on to the next editable cell.
        QTRY_COMPARE(g->currentIndex().row(), r + 1);
        Leave_Editor(g);
        Type(g, 0, 14, "head"); // the first data row like any other
        Ok();
        Save();

        pugi::xml_document doc;
        const pugi::xml_node ss = Subslot_Element(doc, 1, 0);
        QCOMPARE(QString(ss.attribute("Status").value()), QString("Y"));
        QCOMPARE(QString(ss.attribute("Word_Pos").value()), QString("Y"));
        QCOMPARE(QString(ss.attribute("Mnemonic").value()), QString("pump 1"));
        QCOMPARE(QString(Subslot_Element(doc, 0, 0).attribute("Mnemonic").value()), QString("head"));

        Reload();
        Open();
        QCOMPARE(Slots()->Text(Row(1, 1), 14), QString("pump 1"));
        QVERIFY(Slots()->Checked(Row(1, 1), 10) && Slots()->Checked(Row(1, 1), 11));
        Cancel();
    }

    void cancelChangesNothingOkAppliesAndReopensApplied()
    {
        const std::string before = Read_All(Network_File());
        Open();
        Choose(Slots(), Row(2), 2, "Module A (A-1)");
        Choose(Slots(), Row(1, 3), 4, "Extra port");
        Click(Slots(), Row(1, 1), 10);
        // Edits show in the title and closing asks before they go.
        QVERIFY(form->isWindowModified());
        Cancel();
        QCOMPARE(closeQuestions, 1);
        QVERIFY(form->SlotList.empty());
        Save();
        QCOMPARE(Read_All(Network_File()), before);

        Open();
        Choose(Slots(), Row(2), 2, "Module A (A-1)");
        Choose(Slots(), Row(1, 3), 4, "Extra port");
        const QStringList applied = Table(Slots());
        Ok();
        Open();
        QCOMPARE(Table(Slots()), applied);
        Ok();
        Open();
        QCOMPARE(Table(Slots()), applied);
        QVERIFY(!form->isWindowModified());
        Cancel();
        QCOMPARE(closeQuestions, 1); // nothing edited: closing asks nothing
        Save();
        QVERIFY(Read_All(Network_File()) != before);
        QCOMPARE(devices[0]->Adopted_Object_Count(), size_t{0});
    }

    // Every edit is one step. Undone to the start, the working copy is the
    // device's again and the title has no "*"; redone, OK applies exactly
    // what the same edits without undo apply.
    void undoAndRedoEveryKindOfEdit()
    {
        const auto edit = [&] {
            Choose(Slots(), Row(2), 2, "Module A (A-1)");
            Choose(Slots(), Row(1, 3), 4, "Extra port");
            Click(Slots(), Row(1, 1), 10);
            Click(Slots(), Row(1, 1), 1);
            Choose(Params(), 1, 1, "Off");
        };
        const std::string original = Read_All(Network_File());
        Open();
        edit();
        Ok();
        Save();
        const std::string direct = Read_All(Network_File());
        std::ofstream(Network_File(), std::ios::binary) << original;
        Reload();

        Open();
        auto* undo = form->findChild<QPushButton*>("Btn_Undo");
        auto* redo = form->findChild<QPushButton*>("Btn_Redo");
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());
        QCOMPARE(undo->accessibleName(), QString("Undo"));
        const std::string start = Slots_Text(devices[0]->SlotList);
        const QStringList startTable = Table(Slots());
        edit();
        const std::string edited = Slots_Text(form->SlotList);
        const QStringList editedTable = Table(Slots());
        QVERIFY(edited != start);
        QVERIFY(form->isWindowModified());

        // The value's step, undone, leaves the other edits and shows its
        // subslot and parameter again.
        Click(Slots(), Row(2), 0);
        QTest::keyClick(Slots(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Table(Slots()), editedTable);
        QCOMPARE(Slots()->Selected_Row(), Row(1, 1));
        QCOMPARE(Params()->currentIndex().row(), 1);
        QCOMPARE(Params()->Text(1, 1), QString("On"));
        QVERIFY(redo->isEnabled());
        int steps = 1;
        for (; undo->isEnabled() && steps < 10; ++steps)
            QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(steps, 4); // the selection of a row is no step
        QCOMPARE(Slots_Text(form->SlotList), start);
        QCOMPARE(Table(Slots()), startTable);
        QVERIFY(!form->isWindowModified());

        QTest::keyClick(Slots(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(Slots(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        while (redo->isEnabled())
            QTest::mouseClick(redo, Qt::LeftButton);
        QCOMPARE(Slots_Text(form->SlotList), edited);
        QCOMPARE(Table(Slots()), editedTable);
        QVERIFY(form->isWindowModified());
        Ok();
        Save();
        QCOMPARE(Read_All(Network_File()), direct);

        // Ctrl+Z in an open editor is the editor's; a new edit after an
        // undo drops the steps that could be redone.
        Open();
        QVERIFY(!undo->isEnabled());
        Click(Slots(), Row(1, 1), 11);
        QTest::keyClick(Slots(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(redo->isEnabled() && !undo->isEnabled());
        QVERIFY(Open_List(Slots(), Row(2), 2));
        QTest::keyClick(Slots()->viewport()->findChild<QComboBox*>(), Qt::Key_Z,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(redo->isEnabled());
        Close_List(Slots());
        Click(Slots(), Row(1, 1), 10);
        QVERIFY(!redo->isEnabled() && undo->isEnabled());
        Cancel();
        QVERIFY(!undo->isEnabled());
    }

    // A value outside the allowed ones cannot be typed; one a project file
    // brings in is shown red with the reason, and OK asks before taking it.
    void outOfRangeValueCannotBeTypedAndOneFromAFileIsRed()
    {
        Open();
        Click(Slots(), Row(1, 1), 1);
        TGrid* p = Params();
        QCOMPARE(p->Text(2, 1), QString("100")); // untouched: the default
        Type(p, 2, 1, "70000");
        QCOMPARE(p->Text(2, 1), QString("7000")); // the last 0 is refused
        const QModelIndex value = Index(p, 2, 1);
        QVERIFY(!value.data(Qt::ForegroundRole).isValid());
        QCOMPARE(value.data(Qt::ToolTipRole).toString(), QString("Allowed values: 0..65535"));
        Leave_Editor(p);
        Cancel();

        TParam& limit = *devices[0]->Find_Slot(1)->SubSlotList[0]->ParametersList[0]->Parameters_List[1];
        limit.FValue = "70000";
        Open();
        Click(Slots(), Row(1, 1), 1);
        QCOMPARE(Index(p, 2, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(Index(p, 2, 1).data(Qt::ToolTipRole).toString(),
                 QString("Allowed values: 0..65535\nThe value 70000 is outside the allowed values 0..65535."));
        QCOMPARE(form->findChild<QLabel*>("L_Rule_Status")->text(),
                 QString("The value 70000 is outside the allowed values 0..65535."));
        // OK asks; the recorder's answer is not Yes, so the window stays.
        boxes = 0;
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(boxes, 1);
        QVERIFY(form->isVisible());
        // A fitting value clears the mark.
        Type(p, 2, 1, "100");
        QVERIFY(!Index(p, 2, 1).data(Qt::ForegroundRole).isValid());
        QVERIFY(form->findChild<QLabel*>("L_Rule_Status")->text().isEmpty());
        Leave_Editor(p);
        Ok();
        QCOMPARE(QString::fromStdString(
                     devices[0]->Find_Slot(1)->SubSlotList[0]->ParametersList[0]->Parameters_List[1]->FValue),
                 QString("100"));
    }

    // 99 for a parameter allowing 0..32 cannot be typed.
    void editorRefusesWhatTheParameterCannotTake()
    {
        TParam& limit = *devices[0]->Find_Slot(1)->SubSlotList[0]->ParametersList[0]->Parameters_List[1];
        limit.FAllowedValues = "0..32";
        Open();
        Click(Slots(), Row(1, 1), 1);
        TGrid* p = Params();
        Type(p, 2, 1, "99");
        QCOMPARE(p->Text(2, 1), QString("9"));
        Leave_Editor(p);
        Cancel();
        Open();
        Click(Slots(), Row(1, 1), 1);
        Type(p, 2, 1, "32");
        QCOMPARE(p->Text(2, 1), QString("32"));
        Leave_Editor(p);
        Cancel();
    }

    // Opened from a finding of Step 4: at its slot, subslot and parameter.
    void opensAtAFindingsPlace()
    {
        TFinding_Place place;
        place.What = TFinding_Place::Field::Parameter;
        place.Device = 0;
        place.Slot = 1;
        place.Subslot = 1;
        place.Parameter = "Limit";
        form->Show_Place = place;
        Open();
        QCOMPARE(Slots()->Selected_Row(), Row(1, 1));
        QCOMPARE(Params()->currentIndex().row(), 2);
        QCOMPARE(Params()->Text(2, 0), QString("Limit"));
        QVERIFY(!form->Show_Place); // used once
        Cancel();
        Open();
        QCOMPARE(Slots()->Selected_Row(), 0);
        Cancel();
    }

    void parameterTableFollowsTheKeyboard()
    {
        Open();
        TGrid* g = Slots();
        Click(g, Row(1, 9), 1);
        QCOMPARE(Params()->Text(1, 0), QString("Limit"));
        // Moving up with the keyboard shows that row's parameters, so an
        // edit lands in the subslot the engineer sees.
        QTest::keyClick(g->viewport(), Qt::Key_Up);
        QCOMPARE(g->currentIndex().row(), Row(1, 4));
        QCOMPARE(Params()->Text(1, 0), QString("Mode"));
        Cancel();
    }

    void throughTheNetworkWindow()
    {
        state->Folder_Project = project.string();
        state->File_PROFINET_Network = Network_File().string();
        ctx->Windows.Modules_Def = form.get();
        TFPROFINET_Network_Access net(*ctx);
        ctx->Windows.Network_Access = &net;
        // Btn_Modules opens this window modally; `drive` runs inside it and
        // always closes it, so a failing check cannot leave the test waiting.
        auto modules = [&](const std::function<void()>& drive) {
            QTimer::singleShot(0, form.get(), [&] {
                auto close = qScopeGuard([&] {
                    if (form->isVisible())
                        form->reject();
                });
                QVERIFY(QTest::qWaitForWindowExposed(form.get()));
                drive();
            });
            net.findChild<TGrid*>("ACG_ListDevice")->Select_Row(0);
            QTest::mouseClick(net.findChild<QPushButton*>("Btn_Modules"), Qt::LeftButton);
            QVERIFY(!form->isVisible());
        };
        auto ok = [&] { QTest::mouseClick(form->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton); };

        net.show();
        QStringList applied;
        modules([&] {
            TGrid* g = Slots();
            const int r = Row(1, 1);
            Click(g, r, 10);
            Click(g, r, 11);
            Type(g, r, 14, "pump 1");
            Leave_Editor(g);
            Choose(g, Row(2), 2, "Module A (A-1)");
            applied = Table(g);
            ok();
        });
        QVERIFY(!applied.isEmpty());
        // Opened twice in a row after OK: the applied state both times.
        for (int round = 0; round < 2; ++round) {
            QStringList shown;
            modules([&] {
                shown = Table(Slots());
                ok();
            });
            QCOMPARE(shown, applied);
        }
        QTest::mouseClick(net.findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QVERIFY(!net.isVisible());

        pugi::xml_document doc;
        const pugi::xml_node ss = Subslot_Element(doc, 1, 0);
        QCOMPARE(QString(ss.attribute("Status").value()), QString("Y"));
        QCOMPARE(QString(ss.attribute("Word_Pos").value()), QString("Y"));
        QCOMPARE(QString(ss.attribute("Mnemonic").value()), QString("pump 1"));
        QCOMPARE(QString(ss.parent().parent().next_sibling().attribute("Module_ID").value()), QString("M_A"));

        // The network window reopened from the file: the same again.
        net.show();
        QStringList shown;
        modules([&] { shown = Table(Slots()); });
        QCOMPARE(shown, applied);
        QCOMPARE(boxes, 0);
    }
};

QTEST_MAIN(TestModulesDef)
#include "test_modules_def.moc"

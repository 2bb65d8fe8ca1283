// The editable grid: its model keeps Qt's model rules through every change
// the windows make, and its three kinds of editable cells answer real
// keyboard and mouse events with the grid's signals.

#include "TGrid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void modelFollowsTheRulesThroughEveryChange()
    {
        TGrid grid;
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.Set_Col_Count(4);
        grid.Set_Row_Count(3);
        grid.Set_Header(0, "Slot");
        QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QString("Slot"));
        grid.Set_Text(1, 2, "x");
        grid.Set_Kind(2, 3, TGrid::Cell_Kind::Check);
        grid.Set_Checked(2, 3, true);
        grid.Set_Read_Only(0, 0, true);
        grid.Set_Color(1, 1, Qt::yellow);
        grid.Set_Font_Color(1, 1, Qt::red);
        grid.Set_Hint(1, 1, "hint");
        grid.Merge_Cells(0, 1, 3);
        QCOMPARE(grid.columnSpan(0, 1), 3);
        // Covered cells take no editor; the first cell of the merge does.
        QVERIFY(!(grid.model()->flags(grid.model()->index(0, 2)) & Qt::ItemIsEditable));
        QVERIFY(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(grid.model()->index(2, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(grid.model()->index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(Qt::yellow));
        QCOMPARE(grid.model()->index(1, 1).data(Qt::ToolTipRole).toString(), QString("hint"));
        grid.Set_Row_Count(5);
        QCOMPARE(grid.Text(1, 2), QString("x")); // rows that remain keep their cells
        grid.Set_Row_Count(1);
        grid.Set_Col_Count(2);
        QCOMPARE(grid.Text(1, 2), QString());
        grid.Split_All_Cells();
        grid.Clear_Rows();
        QCOMPARE(grid.Row_Count(), 0);
        QCOMPARE(grid.Selected_Row(), -1);
    }

    void comboCheckAndEditAnswerRealEvents()
    {
        TGrid grid;
        grid.resize(500, 300);
        grid.Set_Col_Count(5); // read-only, combo, check, text, hidden
        grid.Set_Row_Count(2);
        grid.Set_Col_Hidden(4, true);
        for (int r = 0; r < 2; ++r) {
            grid.Set_Read_Only(r, 0, true);
            grid.Set_Kind(r, 1, TGrid::Cell_Kind::Combo);
            grid.Set_Kind(r, 2, TGrid::Cell_Kind::Check);
        }
        grid.Set_Text(0, 1, "b");
        grid.Set_Enter_Moves_Next(true);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        int asked = 0;
        connect(&grid, &TGrid::Get_Editor_Type, this, [&](int row, int col, TGrid::Editor& e) {
            ++asked;
            if (col == 1)
                e.Items = {"a", "b", QString("row %1").arg(row)};
        });
        QSignalSpy combo(&grid, &TGrid::Combo_Change);
        QSignalSpy check(&grid, &TGrid::Check_Box_Change);
        QSignalSpy edit(&grid, &TGrid::Edit_Done);
        QSignalSpy click(&grid, &TGrid::Click_Cell);
        QSignalSpy dbl(&grid, &TGrid::Dbl_Click_Cell);

        // Combo: F2 opens the list filled at that moment; Down chooses the next item.
        grid.setCurrentIndex(grid.model()->index(0, 1));
        QTest::keyClick(grid.viewport(), Qt::Key_F2);
        auto* list = grid.viewport()->findChild<QComboBox*>();
        QVERIFY(list);
        QCOMPARE(asked, 1);
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentText(), QString("b"));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo[0], (QList<QVariant>{0, 1, 2, QString("row 0")}));
        QCOMPARE(grid.Text(0, 1), QString("row 0"));

        // Check box: a click on the centred box toggles it and reports.
        const QRect cell = grid.visualRect(grid.model()->index(0, 2));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(check.count(), 1);
        QCOMPARE(check[0], (QList<QVariant>{0, 2, true}));
        QVERIFY(grid.Checked(0, 2));
        QCOMPARE(click.last(), (QList<QVariant>{0, 2}));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(2, 2));
        QCOMPARE(check.count(), 1); // beside the box: no toggle

        // Edit, with Enter moving on to the next editable cell (hidden and
        // read-only cells skipped).
        grid.setCurrentIndex(grid.model()->index(0, 3));
        QTest::keyClick(grid.viewport(), Qt::Key_F2);
        auto* line = grid.viewport()->findChild<QLineEdit*>();
        QVERIFY(line);
        QTest::keyClicks(line, "12");
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(edit.count(), 1);
        QCOMPARE(edit[0], (QList<QVariant>{0, 3, QString("12")}));
        QCOMPARE(grid.Text(0, 3), QString("12"));
        QTRY_COMPARE(grid.currentIndex(), grid.model()->index(1, 1));
        QTRY_COMPARE(grid.viewport()->findChildren<QComboBox*>().size(), 1);
        QCOMPARE(asked, 3);

        // A double click below the rows reports row -1.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(20, grid.viewport()->height() - 5));
        QVERIFY(!dbl.isEmpty());
        QCOMPARE(dbl.last()[0].toInt(), -1);
    }
};

QTEST_MAIN(TestGrid)
#include "test_grid.moc"

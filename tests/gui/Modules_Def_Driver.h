#pragma once

// Drives the module definition window the way an engineer does (real
// widgets found by object name, editors opened with F2, lists chosen from,
// boxes clicked) on devices built, saved and loaded with the core functions
// the network window uses.

#include "AppContext.h"
#include "MessageBoxes.h"
#include "TFPROFINET_Modules_Def.h"
#include "TGrid.h"
#include "gsdml/TGSDML.h"
#include "lang/ULanguage.h"
#include "network/UPROFINET_Network_Access.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

namespace fs = std::filesystem;

inline std::string Read_All(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Modules_Def_Driver {
protected:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<quildor::TApp_State> state;
    quildor::TLang_Table lang;
    std::unique_ptr<TApp_Context> ctx;
    std::unique_ptr<TFPROFINET_Modules_Def> form;
    quildor::TPROFINET_Device_List devices;
    fs::path project;
    int boxes = 0;
    int closeQuestions = 0; // "Take edits, Discard or Keep editing?" on closing

    fs::path Network_File() const { return project / "PROFINET_Master_Network.xml"; }
    TGrid* Slots() { return form->findChild<TGrid*>("ASG_SlotModule"); }
    TGrid* Params() { return form->findChild<TGrid*>("ASG_ModProp"); }

    // The network window's part: hand the device over, prepare, show.
    void Open(size_t device = 0)
    {
        form->Device = devices[device].get();
        form->Prepare_Temp_Data();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // OK, then apply as the network window does.
    void Ok(size_t device = 0)
    {
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QVERIFY(devices[device]->Apply_Working_Slots(std::move(form->SlotList)));
    }
    void Cancel()
    {
        QTest::mouseClick(form->findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton);
        QCOMPARE(form->result(), int(QDialog::Rejected));
    }
    void Save() { Save_PROFINET_Netword_Project(devices, Network_File()); }
    void Reload()
    {
        const size_t count = devices.size();
        devices.clear();
        const quildor::TNetwork_Load_Result loaded =
            Load_PROFINET_Network_Project(devices, project, Network_File());
        QVERIFY(loaded.Dropped.empty());
        QCOMPARE(devices.size(), count);
    }

    // The first slot-table row of a slot (and subslot number, when given).
    int Row(int slot, int subslot = -1)
    {
        TGrid* g = Slots();
        for (int r = 0; r < g->Row_Count(); ++r)
            if (g->Text(r, 0) == QString::number(slot) &&
                (subslot < 0 || g->Text(r, 1).startsWith(QString::number(subslot) + " ")))
                return r;
        return -1;
    }
    QModelIndex Index(TGrid* g, int row, int col) { return g->model()->index(row, col); }
    bool Editable(TGrid* g, int row, int col)
    {
        return g->model()->flags(Index(g, row, col)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }
    void Click(TGrid* g, int row, int col)
    {
        g->scrollTo(Index(g, row, col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(Index(g, row, col)).center());
    }
    // Opens the editor of a cell with F2; the drop-down list it shows, if any.
    QComboBox* Open_List(TGrid* g, int row, int col)
    {
        g->setCurrentIndex(Index(g, row, col));
        QTest::keyClick(g->viewport(), Qt::Key_F2);
        return g->viewport()->findChild<QComboBox*>();
    }
    void Close_List(TGrid* g)
    {
        QTest::keyClick(g->viewport()->findChild<QComboBox*>(), Qt::Key_Escape);
        QTRY_VERIFY(g->viewport()->findChildren<QComboBox*>().isEmpty());
    }
    // Closes the editor that Enter opened on the next cell, if any.
    QList<QWidget*> Open_Editors(TGrid* g)
    {
        QList<QWidget*> out;
        for (QWidget* w : g->viewport()->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
                out << w;
        return out;
    }
    void Leave_Editor(TGrid* g)
    {
        for (QWidget* w : Open_Editors(g))
            QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(Open_Editors(g).isEmpty());
    }
    QStringList Items(QComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    // Chooses `text` in the cell's drop-down list as a click in the list would.
    void Choose(TGrid* g, int row, int col, const QString& text)
    {
        QComboBox* list = Open_List(g, row, col);
        QVERIFY(list);
        const int i = list->findText(text, Qt::MatchExactly);
        QVERIFY2(i >= 0, qPrintable(text));
        list->setCurrentIndex(i);
        emit list->activated(i);
        QTRY_VERIFY(g->viewport()->findChildren<QComboBox*>().isEmpty());
        QCoreApplication::processEvents(); // the table filled anew after a choice
    }
    void Type(TGrid* g, int row, int col, const QString& text)
    {
        g->setCurrentIndex(Index(g, row, col));
        QTest::keyClick(g->viewport(), Qt::Key_F2);
        auto* edit = g->viewport()->findChild<QLineEdit*>();
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QStringList Table(TGrid* g)
    {
        QStringList out;
        for (int r = 0; r < g->Row_Count(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->Col_Count(); ++c)
                cells << g->Text(r, c) + (g->Checked(r, c) ? "[x]" : "");
            out << cells.join('|');
        }
        return out;
    }
    pugi::xml_node Subslot_Element(pugi::xml_document& doc, int slotIndex, int subslotIndex)
    {
        doc.load_file(Network_File().c_str());
        auto slot = doc.child("PROFINET_Master_Network")
                        .child("Network")
                        .child("Device")
                        .child("Slots")
                        .first_child();
        for (int i = 0; i < slotIndex; ++i)
            slot = slot.next_sibling();
        auto ss = slot.child("Subslots").first_child();
        for (int j = 0; j < subslotIndex; ++j)
            ss = ss.next_sibling();
        return ss;
    }

    // A fresh project folder, window and message recorder.
    void Start()
    {
        boxes = 0;
        closeQuestions = 0;
        // Closing with edits is answered Discard: Cancel() means what it says.
        Set_Message_Hook([this](MsgKind kind, const QString&) {
            if (kind == MsgKind::Save_Question) {
                ++closeQuestions;
                return QMessageBox::Discard;
            }
            ++boxes;
            return QMessageBox::Ok;
        });
        dir = std::make_unique<QTemporaryDir>();
        project = fs::path(dir->path().toStdString()) / "Project";
        fs::create_directories(project / "GSDML");
        fs::create_directories(project / "bin");
        state = std::make_unique<quildor::TApp_State>(dir->path().toStdString());
        lang.Load_Default_Lang();
        ctx = std::make_unique<TApp_Context>(TApp_Context{*state, lang, nullptr, {}});
        form = std::make_unique<TFPROFINET_Modules_Def>(*ctx);
        devices.clear();
    }
    void Stop()
    {
        form.reset();
        devices.clear();
        ctx.reset();
        state.reset();
        dir.reset();
        Set_Message_Hook({});
    }
};

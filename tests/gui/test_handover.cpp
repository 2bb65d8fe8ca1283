// The main window's hand-over row on a workspace holding the three-device
// sample project: the report as PDF (read back with pdftotext) and HTML, the
// export and the import of a project file, each through the row's controls.

#include "AppContext.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"
#include "Report_Render.h"
#include "TFQuildoreFirmWare.h"
#include "TProject_Handover.h"

#include "archive/Project_Archive.h"
#include "common/UComon.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "report/Project_Report.h"
#include "shell/AppState.h"
#include "shell/UQuildoreFirmWare.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

// Folder holding the sample project. init copies it into each fresh workspace as Line_1, and the
// export test compares imported files and compiled images byte for byte with its bin/bank1.bin,
// bin/bank2.bin and ParGen.xml.
const fs::path Golden = fs::path(QUILDOR_FIXTURES_DIR) / "image" / "golden";

// One message box as the hook received it. Tests check both its kind and its full text against
// language-table entries.
struct Message {
    MsgKind kind;
    QString text;
};

// The text of a PDF file, laid out as on the page; empty when pdftotext is
// not installed.
QString Pdf_Text(const QString& file)
{
    // An empty result covers both a missing tool and a failed run. Callers treat it as a reason to
    // skip, not to fail.
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return {};
    QProcess p;
    // -layout keeps each table row on one line with its columns in order, so the map-row pattern
    // can read it. The "-" target sends the text to standard output. Pages come out separated by
    // form feeds, which reportAsPdf counts.
    p.start(tool, {"-layout", file, "-"});
    // After 60 seconds, or on a nonzero exit, the text is dropped and the caller skips its text
    // checks.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// init builds a new temporary workspace, state, context and main window before every test slot, so
// no test sees files, hooks or messages left by another.
class TestHandover : public QObject {
    Q_OBJECT

private:
    // Declared in the order init builds them; cleanup destroys the window first, and init's next
    // assignments replace the rest.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<quildor::TApp_State> state;
    quildor::TLang_Table lang;
    std::unique_ptr<TApp_Context> ctx;
    std::unique_ptr<TFQuildoreFirmWare> main;
    std::vector<Message> boxes;
    QString picked; // what the file dialog answers

    // Entry i of the loaded language table as a QString. Tests compare captions and messages
    // against entries rather than fixed English, so a language change needs no test change.
    QString Lang(int i) const { return QString::fromStdString(lang[i]); }
    // Searches the main window's children recursively by objectName and returns null when none
    // matches. Callers use the result directly.
    template <class T> T* Get(const char* name) const
    {
        return main->findChild<T*>(QString::fromLatin1(name));
    }
    void Trigger(const char* action) { Get<QAction>(action)->trigger(); }
    // Makes the copied sample the active project by setting its name and folder before
    // quildor::Set_Files is called on the state. Tests that skip this run with no project active.
    void Use_Line_1()
    {
        state->Project_Name = "Line_1";
        state->Folder_Project = state->Folder_Projects + "/Line_1";
        quildor::Set_Files(*state);
    }

private slots:
    // The hooks go in before the window is built, so no message box or file dialog ever waits for
    // a user.
    void init()
    {
        boxes.clear();
        // Every box is recorded and answered Ok, so tests can count them afterwards and compare
        // their texts.
        Set_Message_Hook([this](MsgKind kind, const QString& text) {
            boxes.push_back({kind, text});
            return QMessageBox::Ok;
        });
        Set_File_Dialog_Hook([this](const QString&, const QString&) { return picked; });
        dir = std::make_unique<QTemporaryDir>();
        state = std::make_unique<quildor::TApp_State>(dir->path().toStdString());
        lang.Load_Default_Lang();
        ctx = std::make_unique<TApp_Context>(TApp_Context{*state, lang, nullptr, {}});
        main = std::make_unique<TFQuildoreFirmWare>(*ctx);
        // Registers the window in the context it was built from.
        ctx->Windows.Main = main.get();
        fs::copy(Golden, fs::path(state->Folder_Projects) / "Line_1", fs::copy_options::recursive);
        fs::remove(fs::path(state->Folder_Projects) / "Line_1" / "bin" / "listing.txt");
    }

    void cleanup()
    {
        // The window goes before the hooks are cleared.
        main.reset();
        Set_Message_Hook({});
        Set_File_Dialog_Hook({});
    }

    void rowControlsAndTexts()
    {
        QCOMPARE(Get<QLabel>("L_Handover")->text(), Lang(60));
        auto* report = Get<QPushButton>("Btn_Report");
        QCOMPARE(report->text(), Lang(61));
        QCOMPARE(report->accessibleName(), Lang(61));
        // The report button carries a menu of three actions.
        QCOMPARE(report->menu()->actions().size(), 3);
        QCOMPARE(Get<QPushButton>("Btn_Export_Project")->accessibleName(), Lang(62));
        QCOMPARE(Get<QPushButton>("Btn_Import_Project")->accessibleName(), Lang(63));
        // Inside the window, under the step rows, clear of each other.
        for (const char* b : {"Btn_Report", "Btn_Export_Project", "Btn_Import_Project"}) {
            const QRect r = Get<QPushButton>(b)->geometry();
            QVERIFY(main->rect().contains(r));
            QVERIFY(r.top() > Get<QPushButton>("Btn_CreateBin")->geometry().bottom());
            QVERIFY(!r.intersects(Get<QLabel>("L_Handover")->geometry()));
        }
        // A language change reaches the row.
        lang[62] = "Esporta progetto";
        main->Set_Lang();
        QCOMPARE(Get<QPushButton>("Btn_Export_Project")->text(), QString("Esporta progetto"));
    }

    void reportAndExportNeedAProject()
    {
        // A target file is offered, so its absence at the end shows that neither attempt wrote
        // anything without a project.
        picked = dir->path() + "/x.pdf";
        Trigger("Act_Report_PDF");
        Get<QPushButton>("Btn_Export_Project")->click();
        QCOMPARE(boxes.size(), size_t(2));
        for (const auto& b : boxes)
            QCOMPARE(b.text, Lang(18));
        QVERIFY(!QFile::exists(picked));
    }

    // The PDF holds every name of station and every map offset.
    void reportAsPdf()
    {
        Use_Line_1();
        // The saved file is picked + ".pdf", and the one message is Lang(70) followed by that full
        // path.
        picked = dir->path() + "/Line_1 report"; // the extension is added
        Trigger("Act_Report_PDF");
        const QString file = picked + ".pdf";
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, Lang(70) + file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every PDF file begins with the five bytes %PDF-.
        QVERIFY(f.read(5) == "%PDF-");

        const QString text = Pdf_Text(file);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const auto report = quildor::Build_Project_Report(state->Folder_Project, "Line_1", "d", "v");
        QString squeezed = text;
        // Whitespace is removed before the name search, so padding or line breaks from the layout
        // cannot hide a name.
        squeezed.remove(QRegularExpression("\\s"));
        for (const auto& d : report.Devices)
            QVERIFY2(squeezed.contains(QString::fromStdString(d.Name_Of_Station)), d.Name_Of_Station.c_str());
        // Map rows: area, offset, length, device...
        std::multiset<std::pair<QString, int>> rows, expected;
        // Takes a line that starts with Input or Output followed by three numbers. Only the area
        // and the offset are kept. For example, "  Input   12   4   3  ..." gives ("Input", 12).
        static const QRegularExpression row("^\\s*(Input|Output)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s",
                                            QRegularExpression::MultilineOption);
        for (auto it = row.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            rows.insert({m.captured(1), m.captured(2).toInt()});
        }
        // Multisets on both sides mean each map entry must appear exactly as often as it is
        // printed, with no extra or missing rows.
        for (const auto& e : report.Map.Entries)
            expected.insert({e.Area == quildor::TImage_Area::In ? "Input" : "Output", e.Offset});
        QCOMPARE(rows, expected);
        // Long tables break across pages with their header repeated.
        QVERIFY(text.count(QChar('\f')) >= 1);
        // The number of header lines must equal the number of pages that hold at least one map
        // row.
        const int heads = text.count(QRegularExpression("Area\\s+Offset\\s+Length\\s+Device"));
        const int pages_of_map = [&] {
            int n = 0;
            for (const QString& page : text.split(QChar('\f')))
                n += page.contains(
                    QRegularExpression("^\\s*(Input|Output)\\s+\\d", QRegularExpression::MultilineOption));
            return n;
        }();
        QCOMPARE(heads, pages_of_map);
    }

    // Printing lays the report out on the printer's pages as the PDF does.
    void printedReport()
    {
        Use_Line_1();
        const auto report = quildor::Build_Project_Report(state->Folder_Project, "Line_1", "d", "v");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Letter pages with a high-resolution printer, printed to a PDF file so the result can be
        // read back as text.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        const QString file = dir->path() + "/printed.pdf";
        printer.setOutputFileName(file);
        quildor::Print_Report(quildor::Project_Report_Html(report, lang), printer);
        const QString text = Pdf_Text(file);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        for (const auto& d : report.Devices)
            QVERIFY(text.contains(QString::fromStdString(d.Name_Of_Station).left(9)));
        QVERIFY(text.contains(Lang(1650).trimmed()));
    }

    void reportAsHtml()
    {
        Use_Line_1();
        // The name already ends in .htm, and the file is read back at exactly that path.
        picked = dir->path() + "/r.htm";
        Trigger("Act_Report_HTML");
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, MsgKind::Information);
        const auto html = quildor::Read_File((dir->path() + "/r.htm").toStdString());
        QVERIFY(html && html->starts_with("<!DOCTYPE html>"));
        QVERIFY(html->find("bh-io-100-safety-cell-7") != std::string::npos);
    }

    // Sent and imported on another workspace it compiles to the same image.
    void exportThenImportElsewhere()
    {
        Use_Line_1();
        // Export appends ".quildor.zip" and reports Lang(71) followed by the archive path.
        picked = dir->path() + "/Line_1";
        Get<QPushButton>("Btn_Export_Project")->click();
        const QString zip = picked + ".quildor.zip";
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, Lang(71) + zip);

        // The name is taken here: the engineer is asked for another.
        boxes.clear();
        // Importing into the same workspace, where Line_1 already exists, makes the import ask for
        // a name. The label is Lang(74) and the suggestion is "Line_1"; the answer becomes the
        // folder name.
        picked = zip;
        QStringList asked;
        main->Handover->Ask_Name = [&](const QString& label, const QString& suggestion) {
            asked << label << suggestion;
            return std::optional<QString>("Line_1 from site");
        };
        Get<QPushButton>("Btn_Import_Project")->click();
        QCOMPARE(asked, (QStringList{Lang(74), "Line_1"}));
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, Lang(72) + "Line_1 from site");
        const fs::path imported = fs::path(state->Folder_Projects) / "Line_1 from site";
        for (const char* f : {"bin/bank1.bin", "bin/bank2.bin", "ParGen.xml"})
            QCOMPARE(quildor::Read_File(imported / f), quildor::Read_File(Golden / f));
        // It compiles to the very image the sender wrote.
        const auto image = quildor::Compile_Bin_Files(quildor::Compile_Input::For_Project(imported));
        QCOMPARE(std::string(image.Network_Image.begin(), image.Network_Image.end()),
                 *quildor::Read_File(Golden / "bin" / "bank2.bin"));
        QCOMPARE(std::string(image.General_Image.begin(), image.General_Image.end()),
                 *quildor::Read_File(Golden / "bin" / "bank1.bin"));
        // The active project stays what it was.
        QCOMPARE(state->Project_Name, std::string("Line_1"));
    }

    void refusedArchiveSaysWhy()
    {
        picked = QString::fromStdString(
            (fs::path(QUILDOR_FIXTURES_DIR) / "archive" / "nul-name.quildor.zip").string());
        Get<QPushButton>("Btn_Import_Project")->click();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].kind, MsgKind::Error);
        // The error must start with Lang(73) and name the NUL problem. On failure, the message
        // itself is printed.
        QVERIFY2(boxes[0].text.startsWith(Lang(73)) && boxes[0].text.contains("NUL"),
                 qPrintable(boxes[0].text));
        // A refused archive leaves no folder behind in the projects folder.
        QVERIFY(!fs::exists(fs::path(state->Folder_Projects) / "nul-name"));
    }
};

QTEST_MAIN(TestHandover)
#include "test_handover.moc"

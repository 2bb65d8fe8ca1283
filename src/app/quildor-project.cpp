// quildor-project: the hand-over of a project from the command line.
//
//   quildor-project report PROJECT_FOLDER FILE.pdf|FILE.html
//       writes the project report (the format from the extension) and
//       nothing else; the page size follows the locale (Letter in the US,
//       A4 elsewhere); the texts are the built-in English ones.
//   quildor-project export PROJECT_FOLDER FILE
//       packs the project into one zip file.
//   quildor-project import FILE PROJECTS_FOLDER [NAME]
//       unpacks a project file into PROJECTS_FOLDER/NAME (NAME defaults to
//       the file's name without ".quildor.zip"), refusing any archive with
//       an entry a project does not hold.
//
// Exit status: 0 done, 1 refused or failed (the reason on standard error),
// 2 usage.

#include "Report_Render.h"
#include "Tool_Output.h"
#include "archive/Project_Archive.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "lang/ULanguage.h"
#include "report/Project_Report.h"
#include "shell/AppState.h"

#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int Usage()
{
    std::fputs(
        "usage: quildor-project report PROJECT_FOLDER FILE.pdf|FILE.html\n"
        "       quildor-project export PROJECT_FOLDER FILE\n"
        "       quildor-project import FILE PROJECTS_FOLDER [NAME]\n"
        "report writes the project report (PDF or HTML, by the extension); export packs the\n"
        "project into one zip file; import unpacks one into PROJECTS_FOLDER/NAME (NAME defaults\n"
        "to the file's name without .quildor.zip). Exit status: 0 done, 1 refused or failed, 2 usage.\n",
        stderr);
    return 2;
}

int Fail(const std::string& text)
{
    std::fprintf(stderr, "quildor-project: %s\n", quildor::tool::Shown(text).c_str());
    return 1;
}

// "\"path\" what" (appended: GCC 12 warns falsely on "literal" + string
// in optimised builds).
int Fail_About(const std::string& path, const char* what)
{
    std::string text = "\"";
    text += path;
    text += "\" ";
    text += what;
    return Fail(text);
}

std::string Now_Text()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

int Report(int argc, char** argv, const fs::path& folder, const fs::path& out)
{
    const std::string ext = quildor::Lower_Ascii(out.extension().string());
    if (ext != ".pdf" && ext != ".html" && ext != ".htm")
        return Usage();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return Fail_About(quildor::Path_Text(folder), "is not a project folder.");
    // The layout needs Qt's fonts but no screen: the tool never opens a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A tool run from a service or a build server often has no runtime
    // folder; Qt's note about it is no concern of the report's.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (!text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
            std::fprintf(stderr, "quildor-project: %s%s\n", type == QtWarningMsg ? "Qt: " : "",
                         qPrintable(text));
    });
    QGuiApplication app(argc, argv);
    quildor::TLang_Table lang;
    lang.Load_Default_Lang();
    const quildor::TApp_State state{fs::path()};
    fs::path name = fs::absolute(folder, ec).lexically_normal();
    if (name.filename().empty())
        name = name.parent_path();
    const auto report =
        quildor::Build_Project_Report(folder, name.filename().string(), Now_Text(), state.Current_Version);
    quildor::Write_Report_File(out, report, lang, quildor::Report_Page_Size(QLocale::system()));
    std::printf("Wrote %s\n", quildor::tool::Shown(quildor::Path_Text(out)).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage();
    try {
        const std::string& cmd = args[0];
        if (cmd == "report" && args.size() == 3)
            return Report(argc, argv, args[1], args[2]);
        if (cmd == "export" && args.size() == 3) {
            quildor::Export_Project(args[1], args[2]);
            std::printf("Wrote %s\n", quildor::tool::Shown(args[2]).c_str());
            return 0;
        }
        if (cmd == "import" && (args.size() == 3 || args.size() == 4)) {
            const std::string name = args.size() == 4 ? args[3] : quildor::Project_Name_From_Archive(args[1]);
            std::error_code ec;
            if (!fs::is_directory(args[2], ec))
                return Fail_About(args[2], "is not a folder.");
            const fs::path target = quildor::Import_Project(args[1], args[2], name);
            std::printf("Imported %s\n", quildor::tool::Shown(quildor::Path_Text(target)).c_str());
            return 0;
        }
        return Usage();
    } catch (const quildor::Archive_Refused& e) {
        return Fail(std::string("refused: ") + e.what());
    } catch (const std::bad_alloc&) {
        return Fail("not enough memory");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

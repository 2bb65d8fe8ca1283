#pragma once

// Rendering of the project report (report/Project_Report.h) for paper: the
// report's HTML laid out by Qt's text document, paged onto A4 or Letter,
// tables breaking across pages with their header rows repeated.
//
// This small library needs QtGui only (no widget, no window), so the
// command-line tool quildor-project writes PDF files with it as the main
// window does; printing through the system's dialog stays with the windows.
// A program that uses it needs a QGuiApplication (the tool makes one on the
// "offscreen" platform).

#include <QPageSize>
#include <QString>

#include <filesystem>
#include <string>

class QLocale;
class QPagedPaintDevice;
class QTextDocument;

namespace quildor {

class TLang_Table;
struct TProject_Report;

// Letter where the locale measures in US units, A4 everywhere else.
QPageSize Report_Page_Size(const QLocale& locale);

// Fills `doc` with the report's HTML and the font the report is set in.
void Fill_Report_Document(QTextDocument& doc, const std::string& html);

// Lays the report out onto `device`'s pages (a QPdfWriter or a QPrinter),
// page numbers at the foot of each page.
void Print_Report(const std::string& html, QPagedPaintDevice& device);

// The report as a PDF file's bytes.
QByteArray Report_Pdf(const std::string& html, const QPageSize& pageSize, const QString& title);

// Writes the report to `file` atomically, as PDF or HTML by the file's
// extension (".pdf", ".html" or ".htm", any letter case). Throws
// QuildorError for another extension or when the file cannot be written.
void Write_Report_File(const std::filesystem::path& file, const TProject_Report& report,
                       const TLang_Table& lang, const QPageSize& pageSize);

} // namespace quildor

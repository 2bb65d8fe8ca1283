#include "Report_Render.h"

#include "common/Errors.h"
#include "common/UComon.h"
#include "report/Project_Report.h"

#include <QBuffer>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>

namespace quildor {

QPageSize Report_Page_Size(const QLocale& locale)
{
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                             : QPageSize::A4);
}

void Fill_Report_Document(QTextDocument& doc, const std::string& html)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.5);
    // No ligatures: a reader who searches the PDF for "Offset" or "file"
    // must find it, and Latin text needs no shaping.
    font.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(font);
    doc.setHtml(QString::fromStdString(html));
}

void Print_Report(const std::string& html, QPagedPaintDevice& device)
{
    QTextDocument doc;
    Fill_Report_Document(doc, html);
    // Without a page size of its own the document is paged onto the
    // device's pages and numbered at their foot.
    doc.print(&device);
}

QByteArray Report_Pdf(const std::string& html, const QPageSize& pageSize, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(pageSize);
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quildor configurator"));
        Print_Report(html, writer);
    }
    buffer.close();
    return bytes;
}

void Write_Report_File(const std::filesystem::path& file, const TProject_Report& report,
                       const TLang_Table& lang, const QPageSize& pageSize)
{
    const std::string ext = Lower_Ascii(file.extension().string());
    const std::string html = Project_Report_Html(report, lang);
    if (ext == ".html" || ext == ".htm") {
        Write_File_Atomic(file, html);
    } else if (ext == ".pdf") {
        const QByteArray pdf = Report_Pdf(html, pageSize, QString::fromStdString(report.Project));
        if (pdf.isEmpty())
            throw QuildorError("The PDF of the report could not be laid out.");
        Write_File_Atomic(file, std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())));
    } else {
        throw QuildorError("\"" + Path_Text(file) + "\": the report is written as .pdf or .html.");
    }
}

} // namespace quildor

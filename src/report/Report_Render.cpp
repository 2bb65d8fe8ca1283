/*
 * Turns the report's HTML into paged output. Fill_Report_Document sets the font and loads the
 * HTML. Print_Report lays the document out once at the device's resolution and paints it page by
 * page, putting a number at the foot of each page. Report_Pdf runs that into an in-memory PDF
 * writer. Write_Report_File chooses HTML or PDF by the file's extension and writes the file
 * atomically.
 */
#include "Report_Render.h"

#include "common/Errors.h"
#include "common/UComon.h"
#include "report/Project_Report.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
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
    // Laid out once, in the device's own units, onto pages the size of its
    // printable area less a strip at the foot for the page number.
    // (QTextDocument::print would copy the document and lay it out again.)
    doc.documentLayout()->setPaintDevice(&device);
    Fill_Report_Document(doc, html);
    const int dpi = device.logicalDpiY();
    const QSizeF area = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();
    // A quarter inch; at the PDF writer's 300 dpi the foot strip is 75 pixels tall.
    const qreal foot = dpi / 4.0;
    const QSizeF page(area.width(), area.height() - foot);
    doc.setPageSize(page);

    QPainter painter(&device);
    QFont numberFont = doc.defaultFont();
    painter.setFont(numberFont);
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            device.newPage();
        // Page i of the one long layout covers y from i*height to (i+1)*height. Translating by
        // -top brings that slice to the page origin, and the clip hides the lines that belong to
        // the neighbouring pages.
        const QRectF view(0, i * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
        // Drawn after restore, in untranslated page coordinates, into the foot strip below the
        // text area.
        painter.drawText(QRectF(0, page.height(), page.width(), foot), Qt::AlignRight | Qt::AlignBottom,
                         QString::number(i + 1));
    }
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
    // Lowercased so that "Report.PDF" matches ".pdf".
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

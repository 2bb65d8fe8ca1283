/*
 * Shows a compiled process-image map two ways: a table of entries with per-device totals, and a
 * drawn picture of the input and output areas. Load_Input compiles the project, or the network
 * text given in place of its network file, and hands the map to Set_Map, which stores it in FMap.
 * Fill then writes FMap into both tables, the total labels and the picture's texts. The picture
 * only points at FMap, so every new map must be pointed to again and filled. Picture geometry is
 * worked out from the current width on each call, so painting and hover hit-testing use the same
 * rectangles.
 */
#include "TFProcess_Image.h"

#include "GuiCommon.h"
#include "common/Errors.h"
#include "common/UComon.h"
#include "image/USaveBincc.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

using quildor::TImage_Area;
using quildor::TProcess_Image_Map;

namespace {

// Text slots of the window.
enum : int {
    // Indices passed to Text(); Set_Lang reads nine consecutive slots starting at T_Col_Device for
    // the table's column headers.
    T_Title = 1400,
    T_Header = 1401,
    T_Col_Device = 1402, // to T_Col_Options = 1410
    T_Input = 1411,
    T_Output = 1412,
    T_Total_In = 1413,
    T_Total_Out = 1414,
    T_Network = 1415,
    T_Input_Bytes = 1416,
    T_Output_Bytes = 1417,
    T_Export = 1418,
    T_Export_Hint = 1419,
    T_Close = 1420,
    T_Close_Hint = 1421,
    T_Csv_Filter = 1422,
    T_Save_Caption = 1423,
    T_Overflow = 1426,
    T_Tip = 1427,
    T_Tab_Table = 1428,
    T_Tab_Picture = 1429,
};

// Picture layout in pixels: each area takes Caption_Height plus one Band_Height + Band_Gap per
// device, counting at least one device, and Area_Gap separates the two areas.
constexpr int Margin = 8;
constexpr int Label_Width = 130;
constexpr int Caption_Height = 20;
constexpr int Band_Height = 22;
constexpr int Band_Gap = 4;
constexpr int Area_Gap = 12;

// Items are enabled and selectable but not editable, since ItemIsEditable is not in the flags;
// numbers are right-aligned.
QTableWidgetItem* Cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString Qs(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// --- picture -------------------------------------------------------------------

TProcess_Image_Picture::TProcess_Image_Picture(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    // A floor until Set_Map raises the minimum to the height the device count needs.
    setMinimumHeight(120);
}

void TProcess_Image_Picture::Set_Map(const TProcess_Image_Map* map)
{
    // Only the pointer is kept, so the map must outlive the picture; the window passes its own
    // FMap.
    FMap = map;
    // Tying the minimum height to sizeHint makes the scroll area scroll instead of squeezing the
    // bands.
    setMinimumHeight(sizeHint().height());
    updateGeometry();
    update();
}

void TProcess_Image_Picture::Set_Texts(const QString& inCaption, const QString& outCaption,
                                       const QString& overflow, const QString& tipFormat)
{
    FIn_Caption = inCaption;
    FOut_Caption = outCaption;
    FOverflow = overflow;
    FTip = tipFormat;
    update();
}

QSize TProcess_Image_Picture::sizeHint() const
{
    const int devices = FMap ? static_cast<int>(FMap->Devices.size()) : 0;
    // Fixed width hint of 720. With 3 devices the height is 2*8 + 2*(20 + 3*26) + 12 = 224.
    return {720,
            2 * Margin + 2 * (Caption_Height + std::max(devices, 1) * (Band_Height + Band_Gap)) + Area_Gap};
}

uint64_t TProcess_Image_Picture::Area_Extent() const
{
    // Returns at least 1 so Scale never divides by zero; with no map it is 1.
    if (!FMap)
        return 1;
    // One scale for both areas, so their lengths compare.
    return std::max<uint64_t>({FMap->Total_In, FMap->Total_Out, FMap->EIP_Input, FMap->EIP_Output, 1});
}

double TProcess_Image_Picture::Scale() const
{
    // At least 40 px of drawing room even when the widget is narrower than the labels and margins.
    // Example: width 720 gives 720-130-16 = 574 px, and with an extent of 287 bytes that is 2 px
    // per byte.
    const double room = std::max(width() - Label_Width - 2 * Margin, 40);
    return room / static_cast<double>(Area_Extent());
}

int TProcess_Image_Picture::Band_Top(TImage_Area area, size_t deviceIndex) const
{
    const int devices = FMap ? static_cast<int>(FMap->Devices.size()) : 0;
    int top = Margin;
    // The Out area starts below the whole In area. With 3 devices, Out's device 0 band sits at 8 +
    // (20+78+12) + 20 = 138, while In's device 0 band sits at 8+20 = 28.
    if (area == TImage_Area::Out)
        top += Caption_Height + std::max(devices, 1) * (Band_Height + Band_Gap) + Area_Gap;
    return top + Caption_Height + static_cast<int>(deviceIndex) * (Band_Height + Band_Gap);
}

QRectF TProcess_Image_Picture::Block_Rect(size_t k) const
{
    if (!FMap || k >= FMap->Entries.size())
        return {};
    const quildor::TProcess_Image_Entry& e = FMap->Entries[k];
    size_t band = 0;
    // The band is the entry's position in Devices, matched by device number.
    while (band < FMap->Devices.size() && FMap->Devices[band].Device != e.Device)
        ++band;
    const double scale = Scale();
    const double x0 = Margin + Label_Width;
    // Negative offsets and lengths count as 0, and a block is at least 1 px wide so zero-length
    // entries can still be seen and hovered. Example: offset 10, length 4 at scale 2 gives x =
    // 138+20 = 158 and width 8.
    return QRectF(x0 + std::max(e.Offset, 0) * scale, Band_Top(e.Area, band),
                  std::max(std::max(e.Length, 0) * scale, 1.0), Band_Height);
}

int TProcess_Image_Picture::Entry_At(const QPoint& pos) const
{
    if (!FMap)
        return -1;
    // Linear scan in entry order, so where rectangles overlap the first entry wins.
    for (size_t k = 0; k < FMap->Entries.size(); ++k)
        if (Block_Rect(k).contains(pos))
            return static_cast<int>(k);
    return -1;
}

QString TProcess_Image_Picture::Tool_Tip_Of(int entry) const
{
    if (!FMap || entry < 0 || static_cast<size_t>(entry) >= FMap->Entries.size())
        return {};
    const auto& e = FMap->Entries[static_cast<size_t>(entry)];
    // QString::arg fills the lowest placeholder first, so the tip format's %1..%9 take, in order:
    // device, station, slot, subslot, submodule, area name, length, offset, options.
    return FTip.arg(e.Device)
        .arg(Qs(e.Name_Of_Station))
        .arg(e.Slot)
        .arg(e.Subslot)
        .arg(Qs(e.Submodule))
        .arg(QString::fromLatin1(quildor::Area_Name(e.Area)))
        .arg(e.Length)
        .arg(e.Offset)
        .arg(e.Options);
}

bool TProcess_Image_Picture::event(QEvent* event)
{
    // Tool-tip events are handled here because the text depends on which block the cursor is over;
    // an empty text hides any shown tip, and returning true stops the default handling.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = Tool_Tip_Of(Entry_At(help->pos()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void TProcess_Image_Picture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The background is painted even with no map, so an empty picture shows blank.
    p.fillRect(rect(), palette().base());
    if (!FMap)
        return;
    const double scale = Scale();
    const double x0 = Margin + Label_Width;
    const QColor fills[] = {QColor(120, 170, 230), QColor(150, 210, 150), QColor(240, 200, 110),
                            QColor(200, 160, 220)};
    // For each area the drawing order is caption, grey EIP room, device labels, overflow hatch,
    // blocks, then the red limit line last so it stays visible over the blocks.
    for (TImage_Area area : {TImage_Area::In, TImage_Area::Out}) {
        const int top = Band_Top(area, 0);
        const int bands = std::max(static_cast<int>(FMap->Devices.size()), 1);
        // The bottom leaves out the gap after the last band.
        const int bottom = top + bands * (Band_Height + Band_Gap) - Band_Gap;
        p.setPen(palette().text().color());
        p.drawText(QRectF(Margin, top - Caption_Height, width() - 2 * Margin, Caption_Height),
                   Qt::AlignLeft | Qt::AlignVCenter, area == TImage_Area::In ? FIn_Caption : FOut_Caption);
        // The room the EtherNet/IP side carries, and what lies beyond it.
        const double limit = x0 + FMap->EIP_Bytes(area) * scale;
        p.fillRect(QRectF(x0, top, limit - x0, bottom - top), QColor(235, 235, 235));
        for (size_t i = 0; i < FMap->Devices.size(); ++i) {
            const auto& d = FMap->Devices[i];
            const QRectF label(Margin, Band_Top(area, i), Label_Width - 4, Band_Height);
            p.setPen(palette().text().color());
            p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(QString::number(d.Device) + " " + Qs(d.Name_Of_Station),
                                                  Qt::ElideRight, static_cast<int>(label.width())));
        }
        // The overflow lies under the blocks, so each block stays readable;
        // a block reaching beyond the limit gets a red frame.
        if (FMap->Overflows(area)) {
            const QRectF beyond(limit, top, x0 + FMap->Total(area) * scale - limit, bottom - top);
            p.fillRect(beyond, QBrush(QColor(220, 40, 40), Qt::BDiagPattern));
            p.setPen(QColor(200, 0, 0));
            // The overflow legend goes right-aligned in the caption row and receives the byte
            // count beyond the limit.
            p.drawText(QRectF(Margin, top - Caption_Height, width() - 2 * Margin, Caption_Height),
                       Qt::AlignRight | Qt::AlignVCenter,
                       FOverflow.arg(FMap->Total(area) - FMap->EIP_Bytes(area)));
        }
        // The four fills cycle within each area and restart for the next, so neighbouring blocks
        // differ.
        int colour = 0;
        for (size_t k = 0; k < FMap->Entries.size(); ++k) {
            if (FMap->Entries[k].Area != area)
                continue;
            const QRectF r = Block_Rect(k);
            p.fillRect(r, fills[colour++ % 4]);
            // The half-pixel tolerance keeps a block ending exactly at the limit from being framed
            // through rounding.
            const bool beyond = r.right() > limit + 0.5;
            p.setPen(beyond ? QPen(QColor(200, 0, 0), 2) : QPen(QColor(60, 60, 60)));
            p.drawRect(r);
        }
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(QPointF(limit, top - 2), QPointF(limit, bottom + 2));
    }
}

// --- window --------------------------------------------------------------------

TFProcess_Image::TFProcess_Image(TApp_Context& ctx, QWidget* parent)
    : TWindow_Base(ctx, parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FProcess_Image"));
    Apply_App_Look(this);
    resize(860, 600);

    L_Title = new QLabel(this);
    L_Title->setObjectName(QStringLiteral("L_Title"));
    L_Title->setFont(App_Font(13, true));

    TS_Views = new QTabWidget(this);
    TS_Views->setObjectName(QStringLiteral("TS_Views"));

    auto* tablePage = new QWidget(TS_Views);
    tablePage->setObjectName(QStringLiteral("TS_Table"));
    // Nine columns, matching the nine header texts in Set_Lang and the nine cells per row in Fill.
    ACG_Map = new QTableWidget(0, 9, tablePage);
    ACG_Map->setObjectName(QStringLiteral("ACG_Map"));
    ACG_Map->verticalHeader()->hide();
    ACG_Map->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ACG_Map->horizontalHeader()->setStretchLastSection(false);
    ACG_Map->setSelectionBehavior(QAbstractItemView::SelectRows);
    ACG_Totals = new QTableWidget(0, 4, tablePage);
    ACG_Totals->setObjectName(QStringLiteral("ACG_Totals"));
    ACG_Totals->verticalHeader()->hide();
    ACG_Totals->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ACG_Totals->horizontalHeader()->setStretchLastSection(false);
    L_Total_In = new QLabel(tablePage);
    L_Total_In->setObjectName(QStringLiteral("L_Total_In"));
    L_Total_Out = new QLabel(tablePage);
    L_Total_Out->setObjectName(QStringLiteral("L_Total_Out"));
    auto* tableLayout = new QVBoxLayout(tablePage);
    // The entries table gets three shares of the spare height and the totals table one.
    tableLayout->addWidget(ACG_Map, 3);
    tableLayout->addWidget(ACG_Totals, 1);
    tableLayout->addWidget(L_Total_In);
    tableLayout->addWidget(L_Total_Out);

    // Ten devices make the picture taller than the window.
    SB_Picture = new QScrollArea(TS_Views);
    SB_Picture->setObjectName(QStringLiteral("SB_Picture"));
    // A resizable widget lets the picture take the scroll area's width, which Scale depends on;
    // its height comes from the minimum set in Set_Map.
    SB_Picture->setWidgetResizable(true);
    P_Picture = new TProcess_Image_Picture(SB_Picture);
    P_Picture->setObjectName(QStringLiteral("P_Picture"));
    // Points at the still-empty FMap so the picture never holds null once built.
    P_Picture->Set_Map(&FMap);
    SB_Picture->setWidget(P_Picture);
    TS_Views->addTab(tablePage, QString());
    TS_Views->addTab(SB_Picture, QString());

    Btn_Export_CSV = new QPushButton(this);
    Btn_Export_CSV->setObjectName(QStringLiteral("Btn_Export_CSV"));
    Btn_Close = new QPushButton(this);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btn_Export_CSV);
    buttons->addWidget(Btn_Close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(L_Title);
    layout->addWidget(TS_Views, 1);
    layout->addLayout(buttons);

    connect(Btn_Export_CSV, &QPushButton::clicked, this, &TFProcess_Image::Btn_Export_CSVClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
    // Set_Lang ends with Fill, so the tables show the empty map until a load.
    Set_Lang();
}

void TFProcess_Image::Set_Lang()
{
    setWindowTitle(Text(T_Title));
    L_Title->setText(Text(T_Header));
    L_Title->setAccessibleName(Text(T_Header));
    QStringList columns;
    for (int k = 0; k < 9; ++k)
        columns << Text(T_Col_Device + k);
    ACG_Map->setHorizontalHeaderLabels(columns);
    ACG_Map->setAccessibleName(Text(T_Title));
    // The totals reuse the first two entry headers (device and station).
    ACG_Totals->setHorizontalHeaderLabels(
        {columns[0], columns[1], Text(T_Input_Bytes), Text(T_Output_Bytes)});
    ACG_Totals->setAccessibleName(Text(T_Input_Bytes) + " / " + Text(T_Output_Bytes));
    TS_Views->setTabText(0, Text(T_Tab_Table));
    TS_Views->setTabText(1, Text(T_Tab_Picture));
    TS_Views->setAccessibleName(Text(T_Title));
    P_Picture->setAccessibleName(Text(T_Tab_Picture));
    SB_Picture->setAccessibleName(Text(T_Tab_Picture));
    Btn_Export_CSV->setText(Text(T_Export));
    Btn_Export_CSV->setToolTip(Text(T_Export_Hint));
    Btn_Close->setText(Text(T_Close));
    Btn_Close->setToolTip(Text(T_Close_Hint));
    Fill();
}

bool TFProcess_Image::Load_Input(const quildor::Compile_Input& input)
{
    return Guard([&] {
        // The input is copied only to attach this window's GSDML cache; the caller's input is left
        // alone.
        quildor::Compile_Input cached = input;
        cached.Gsdml_Cache = &FGsdml_Cache;
        Set_Map(quildor::Process_Image_Map(quildor::Compile_Bin_Files(cached)));
        // Set after Set_Map, which clears the folder; in the other order the export would lose the
        // project folder.
        FFolder_Project = input.Folder_Project;
    });
}

bool TFProcess_Image::Load_Project(const std::filesystem::path& folderProject)
{
    return Load_Input(quildor::Compile_Input::For_Project(folderProject));
}

bool TFProcess_Image::Show_For_Project(const std::filesystem::path& folderProject)
{
    if (!Load_Project(folderProject))
        return false;
    Center_And_Exec();
    return true;
}

bool TFProcess_Image::Load_Network_Text(const std::string& networkText)
{
    // The active project's file paths, with the given network text replacing the network file's
    // contents.
    quildor::Compile_Input input = quildor::Compile_Input::For_State(
        Ctx.State.Folder_Project, Ctx.State.File_ParGen, Ctx.State.File_PROFINET_Network);
    input.Network_Text = networkText;
    return Load_Input(input);
}

bool TFProcess_Image::Show_For_Network_Text(const std::string& networkText)
{
    if (!Load_Network_Text(networkText))
        return false;
    Center_And_Exec();
    return true;
}

void TFProcess_Image::Center_And_Exec()
{
    // Over the window that asked (the network window or the main window),
    // not over its owner, which may lie elsewhere.
    const QWidget* over = QApplication::activeWindow();
    // Centred over another active window when there is one, otherwise on the primary screen's free
    // area.
    if (over && over != this)
        move(over->frameGeometry().center() - rect().center());
    else if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
}

void TFProcess_Image::Set_Map(TProcess_Image_Map map)
{
    FMap = std::move(map);
    // A map set from elsewhere has no folder, so the export then suggests the active project's
    // folder.
    FFolder_Project.clear();
    P_Picture->Set_Map(&FMap);
    Fill();
}

void TFProcess_Image::Fill()
{
    // Row r shows Entries[r], so a table row index is also an entry index.
    ACG_Map->setRowCount(static_cast<int>(FMap.Entries.size()));
    for (int r = 0; r < ACG_Map->rowCount(); ++r) {
        const auto& e = FMap.Entries[static_cast<size_t>(r)];
        const QString cells[] = {
            QString::number(e.Device), Qs(e.Name_Of_Station),
            QString::number(e.Slot),   QString::number(e.Subslot),
            Qs(e.Submodule),           Text(e.Area == TImage_Area::In ? T_Input : T_Output),
            QString::number(e.Offset), QString::number(e.Length),
            QString::number(e.Options)};
        for (int c = 0; c < 9; ++c)
            ACG_Map->setItem(r, c, Cell(cells[c], c != 1 && c != 4 && c != 5));
    }
    ACG_Map->resizeColumnsToContents();
    ACG_Map->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);

    // One row per device plus a last network row with the map's totals.
    ACG_Totals->setRowCount(static_cast<int>(FMap.Devices.size()) + 1);
    int r = 0;
    for (const auto& d : FMap.Devices) {
        ACG_Totals->setItem(r, 0, Cell(QString::number(d.Device), true));
        ACG_Totals->setItem(r, 1, Cell(Qs(d.Name_Of_Station)));
        ACG_Totals->setItem(r, 2, Cell(QString::number(d.Length_In), true));
        ACG_Totals->setItem(r, 3, Cell(QString::number(d.Length_Out), true));
        ++r;
    }
    ACG_Totals->setItem(r, 0, Cell(QString()));
    ACG_Totals->setItem(r, 1, Cell(Text(T_Network)));
    ACG_Totals->setItem(r, 2, Cell(QString::number(FMap.Total_In), true));
    ACG_Totals->setItem(r, 3, Cell(QString::number(FMap.Total_Out), true));
    ACG_Totals->resizeColumnsToContents();
    ACG_Totals->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Tall enough for ten devices and the network line without scrolling.
    const int shownRows = std::min(ACG_Totals->rowCount(), 11);
    ACG_Totals->setFixedHeight(ACG_Totals->horizontalHeader()->sizeHint().height() +
                               shownRows * ACG_Totals->verticalHeader()->defaultSectionSize() +
                               2 * ACG_Totals->frameWidth() + 2);

    // Each area against the EtherNet/IP bytes it travels in (the input area
    // goes out to the scanner: EtherNetIP_NB_Output).
    const QString totalIn = Text(T_Total_In).arg(FMap.Total_In).arg(FMap.EIP_Bytes(TImage_Area::In));
    const QString totalOut = Text(T_Total_Out).arg(FMap.Total_Out).arg(FMap.EIP_Bytes(TImage_Area::Out));
    for (auto [label, text, area] : {std::tuple{L_Total_In, totalIn, TImage_Area::In},
                                     std::tuple{L_Total_Out, totalOut, TImage_Area::Out}}) {
        label->setText(text);
        label->setAccessibleName(text);
        QPalette pal = label->palette();
        // Red on overflow, otherwise the window's own text colour, so a label turns back after a
        // later map fits.
        pal.setColor(QPalette::WindowText,
                     FMap.Overflows(area) ? QColor(200, 0, 0) : palette().text().color());
        label->setPalette(pal);
    }
    P_Picture->Set_Texts(totalIn, totalOut, Text(T_Overflow), Text(T_Tip));
}

void TFProcess_Image::Btn_Export_CSVClick()
{
    Guard([&] {
        // Suggests the folder of the last load, falling back to the active project folder.
        const std::filesystem::path suggested =
            (FFolder_Project.empty() ? std::filesystem::path(Ctx.State.Folder_Project) : FFolder_Project) /
            "Process_Image.csv";
        const QString file = Get_Save_File_Name(this, Text(T_Save_Caption), Qs(quildor::Path_Text(suggested)),
                                                Text(T_Csv_Filter));
        // An empty name means the dialog was cancelled, so nothing is written.
        if (file.isEmpty())
            return;
        // Any write error thrown here is caught by Guard, like the compile errors.
        quildor::Write_File_Atomic(std::filesystem::path(file.toStdString()),
                                   quildor::Process_Image_Map_Csv(FMap));
    });
}

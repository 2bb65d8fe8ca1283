#pragma once

// The process-image window: where the converter places each PROFINET
// submodule's data and status bytes in its input and output areas, as a
// table with the totals and as a picture of the two areas, with an export to
// CSV. The map comes from the compile (core Process_Image_Map); the window
// only shows it.
//
//     TFProcess_Image w(ctx, parent);
//     w.Show_For_Project(folder); // compiles (writing nothing), shows modally
//
// The network window shows the network it holds, unsaved edits included:
// it passes the text its OK would save (Show_For_Network_Text), which the
// compile reads in place of the network file, so the map comes from the
// compile's own code path and no file is written.

#include "WindowBase.h"
#include "image/Gsdml_Copy_Cache.h"
#include "image/Process_Image_Map.h"

#include <QWidget>
#include <filesystem>

namespace quildor {
struct Compile_Input;
}

class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTabWidget;

// The picture of the two areas: per area one band per device, one block per
// entry sized by its length; what lies beyond the EtherNet/IP byte count is
// drawn as overflow. Hovering a block shows its details.
class TProcess_Image_Picture : public QWidget {
public:
    explicit TProcess_Image_Picture(QWidget* parent = nullptr);
    void Set_Map(const quildor::TProcess_Image_Map* map);
    // Texts of the picture (area captions, overflow legend, tool tip
    // format), from the window's text table.
    void Set_Texts(const QString& inCaption, const QString& outCaption, const QString& overflow,
                   const QString& tipFormat);

    // The entry under `pos` (an index into the map's entries), -1 for none.
    int Entry_At(const QPoint& pos) const;
    QString Tool_Tip_Of(int entry) const;
    // The rectangle of entry k; empty when there is none.
    QRectF Block_Rect(size_t k) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int Band_Top(quildor::TImage_Area area, size_t deviceIndex) const;
    double Scale() const;
    uint64_t Area_Extent() const;

    const quildor::TProcess_Image_Map* FMap = nullptr;
    QString FIn_Caption, FOut_Caption, FOverflow, FTip;
};

class TFProcess_Image : public TWindow_Base {
    Q_OBJECT
public:
    explicit TFProcess_Image(TApp_Context& ctx, QWidget* parent = nullptr);

    // Compiles the project (writing nothing) and shows its map modally.
    // False, after the standard error box, when the compile fails.
    bool Show_For_Project(const std::filesystem::path& folderProject);
    // Fills the window from the project without showing it (tests, callers
    // that show it themselves). False after the error box.
    bool Load_Project(const std::filesystem::path& folderProject);
    // The same for the active project with `networkText` compiled in place
    // of its network file (the project's other files as they are).
    bool Show_For_Network_Text(const std::string& networkText);
    bool Load_Network_Text(const std::string& networkText);
    // Fills the window from a map computed elsewhere.
    void Set_Map(quildor::TProcess_Image_Map map);
    const quildor::TProcess_Image_Map& Map() const { return FMap; }

    void Set_Lang() override;

public slots:
    void Btn_Export_CSVClick();

private:
    bool Load_Input(const quildor::Compile_Input& input);
    void Center_And_Exec();
    void Fill();

    quildor::TProcess_Image_Map FMap;
    std::filesystem::path FFolder_Project;
    // The map is compiled again for every look at unsaved edits; the GSDML
    // copies rarely change in between.
    quildor::TGSDML_Copy_Cache FGsdml_Cache;

    QLabel* L_Title;
    QTabWidget* TS_Views;
    QTableWidget* ACG_Map;
    QTableWidget* ACG_Totals;
    QLabel* L_Total_In;
    QLabel* L_Total_Out;
    QScrollArea* SB_Picture;
    TProcess_Image_Picture* P_Picture;
    QPushButton* Btn_Export_CSV;
    QPushButton* Btn_Close;
};

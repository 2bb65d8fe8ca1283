#pragma once

// The editable grid of the network and module definition windows: a table
// view over one model of plain cells (text, read-only state, colours, hint,
// kind, merge) with one delegate that paints and edits every kind of cell.
// No widget is ever set into a cell: drop-down lists and edits are editors
// the delegate opens, check boxes are painted centred and toggled by the
// delegate.
//
// Rows and columns count from 0 and address data cells only; the column
// titles are the horizontal header, which is not a row.

#include <QColor>
#include <QStringList>
#include <QTableView>
#include <QValidator>
#include <functional>
#include <vector>

class TGrid_Model;

class TGrid : public QTableView {
    Q_OBJECT
public:
    enum class Cell_Kind {
        Text,  // typed in a line edit (when not read-only)
        Combo, // chosen from a drop-down list
        Check, // a centred check box
    };

    // What the editor of a cell is. Get_Editor_Type receives the cell's own
    // kind and items and may change both just before the editor opens.
    struct Editor {
        Cell_Kind Kind = Cell_Kind::Text;
        QStringList Items;
        // A text editor takes only what this accepts as it is typed (none:
        // anything).
        std::function<QValidator::State(const QString&)> Validate;
    };

    explicit TGrid(QWidget* parent = nullptr);
    ~TGrid() override;

    // Size. Changing the row count keeps the cells of the rows that remain;
    // new cells are empty, editable text cells.
    void Set_Col_Count(int cols);
    void Set_Row_Count(int rows);
    int Col_Count() const;
    int Row_Count() const;
    // Removes every row.
    void Clear_Rows() { Set_Row_Count(0); }

    void Set_Header(int col, const QString& text);
    void Set_Col_Width(int col, int width);
    void Set_Col_Hidden(int col, bool hidden) { setColumnHidden(col, hidden); }

    // Cells.
    void Set_Text(int row, int col, const QString& text);
    QString Text(int row, int col) const;
    void Set_Read_Only(int row, int col, bool readOnly);
    bool Read_Only(int row, int col) const;
    void Set_Kind(int row, int col, Cell_Kind kind);
    Cell_Kind Kind(int row, int col) const;
    // The items a drop-down cell offers unless Get_Editor_Type gives others.
    void Set_Items(int row, int col, const QStringList& items);
    void Set_Checked(int row, int col, bool checked);
    bool Checked(int row, int col) const;
    void Set_Color(int row, int col, const QColor& color);      // background; invalid: none
    void Set_Font_Color(int row, int col, const QColor& color); // text; invalid: default
    void Set_Hint(int row, int col, const QString& hint);       // tool tip
    void Set_Alignment(int row, int col, Qt::Alignment alignment);
    // Merges `count` cells of `row` from `col` on into one (the first cell's
    // content shows); a count of 1 splits them again.
    void Merge_Cells(int row, int col, int count);
    void Split_All_Cells();

    // Whole-row selection (the default) or single cells.
    void Set_Row_Select(bool rows);
    // The current row, -1 when none.
    int Selected_Row() const;
    // Makes `row` current and selected (-1 clears the selection).
    void Select_Row(int row);
    // True while a cell's editor is open.
    bool Editing() const { return state() == EditingState; }

    // Enter moves to the next editable cell (row by row, skipping read-only
    // and hidden cells) and opens its editor.
    void Set_Enter_Moves_Next(bool on) { Enter_Moves_Next = on; }

    // Internal: asked by the delegate.
    Editor Editor_For(int row, int col);
    void Commit_Text(int row, int col, const QString& text, int comboIndex);
    void Toggle_Check(int row, int col);
    bool Enter_Moves() const { return Enter_Moves_Next; }
    void Edit_Next_From(int row, int col);

signals:
    void Click_Cell(int row, int col);
    // A double click; row and column -1 in the empty area below the rows.
    void Dbl_Click_Cell(int row, int col);
    // Just before an editor opens; the handler may change `editor`.
    void Get_Editor_Type(int row, int col, TGrid::Editor& editor);
    // The engineer chose `index` of the drop-down list (`text` is its item).
    void Combo_Change(int row, int col, int index, const QString& text);
    void Check_Box_Change(int row, int col, bool checked);
    // A text cell's editor was closed with `text`.
    void Edit_Done(int row, int col, const QString& text);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TGrid_Model* Model;
    bool Enter_Moves_Next = false;
};

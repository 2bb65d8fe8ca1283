/*
 * Keeps an editable table of plain cells in a Qt model and shows and edits it through one table
 * view and one item delegate. Each cell holds its text, kind, check state, list items, colours,
 * hint, alignment, read-only flag and merge span. TGrid writes cells straight into TGrid_Model and
 * then sends dataChanged, so the view repaints. Editing goes the other way: the delegate asks
 * TGrid::Editor_For which editor to open, then hands the result to Commit_Text or Toggle_Check
 * rather than to setData, so TGrid's change signals are emitted. Enter handling is split between
 * the delegate's event filter, for an open editor, and TGrid::keyPressEvent, for no editor.
 */
#include "TGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace {

// One grid cell. A new cell is an editable, unchecked text cell with no colours, no hint, left and
// vertically centred alignment and no merge.
struct Cell {
    QString Text;
    bool Read_Only = false;
    TGrid::Cell_Kind Kind = TGrid::Cell_Kind::Text;
    bool Checked = false;
    QStringList Items;
    QColor Color;
    QColor Font_Color;
    QString Hint;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // A value of 3 makes this cell cover itself and the two cells to its right. The cells it
    // covers keep their own data but cannot be edited or checked (see Covered).
    int Span = 1; // cells merged from this one on
};

} // namespace

// The cells, row by row; every row has Col_Count cells.
class TGrid_Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A table model, so a valid parent has no children. This keeps the view from treating a cell
    // as a tree node.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(Rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Cols; }

    // Only the roles below carry data. An invalid colour or an empty hint gives an empty QVariant,
    // so the view falls back to its default brush or shows no tool tip.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!Valid(index))
            return {};
        const Cell& c = At(index.row(), index.column());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return c.Text;
        case Qt::CheckStateRole:
            // Non-check cells return no check state. The delegate's paint relies on this to tell
            // check cells apart from the others.
            if (c.Kind == TGrid::Cell_Kind::Check)
                return c.Checked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::BackgroundRole:
            return c.Color.isValid() ? QVariant(QBrush(c.Color)) : QVariant();
        case Qt::ForegroundRole:
            return c.Font_Color.isValid() ? QVariant(QBrush(c.Font_Color)) : QVariant();
        case Qt::ToolTipRole:
            return c.Hint.isEmpty() ? QVariant() : QVariant(c.Hint);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(c.Alignment);
        default:
            return {};
        }
    }

    // Only EditRole text and the check state of check cells can be written. Any other role, or a
    // check state on a non-check cell, is refused without a signal.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!Valid(index))
            return false;
        Cell& c = At(index.row(), index.column());
        if (role == Qt::EditRole)
            c.Text = value.toString();
        else if (role == Qt::CheckStateRole && c.Kind == TGrid::Cell_Kind::Check)
            c.Checked = value.toInt() == Qt::Checked;
        else
            return false;
        emit dataChanged(index, index, {role});
        return true;
    }

    // Every valid cell is enabled and selectable. A cell that is not read-only and not covered by
    // a merge also gets one more flag: check cells become user-checkable and every other kind
    // becomes editable. Edit_Next_From and the delegate depend on these flags.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!Valid(index))
            return Qt::NoItemFlags;
        const Cell& c = At(index.row(), index.column());
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!c.Read_Only && !Covered(index.row(), index.column()))
            f |= c.Kind == TGrid::Cell_Kind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }

    // Titles come from Headers. Resize_Rows keeps it as long as the column count, and the size
    // check guards any shorter case. Vertical headers and other roles go to the base class.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Cols)
            return section < static_cast<int>(Headers.size()) ? Headers[static_cast<size_t>(section)]
                                                              : QString();
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // The index must belong to this model, so an index from another model cannot reach At with
    // foreign row and column numbers.
    bool Valid(const QModelIndex& i) const
    {
        return i.isValid() && i.model() == this && Valid(i.row(), i.column());
    }
    // Does no bounds check. Callers check Valid first.
    Cell& At(int row, int col) { return Rows[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
    const Cell& At(int row, int col) const
    {
        return Rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
    }
    // rowCount is called without a parent, so it always gives the real number of rows.
    bool Valid(int row, int col) const { return row >= 0 && col >= 0 && row < rowCount() && col < Cols; }
    // True when a merge starting further left covers the cell.
    bool Covered(int row, int col) const
    {
        // Looks left for a span that reaches this column. A cell at column k with span s covers
        // the columns k+1 to k+s-1. For example, Span 3 at column 1 covers column 3, because 3 > 3
        // - 1.
        for (int k = col - 1; k >= 0; --k)
            if (At(row, k).Span > col - k)
                return true;
        return false;
    }
    // Tells the views that one cell changed in one role. TGrid's setters call this after they
    // write into At.
    void Changed(int row, int col, int role)
    {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i, {role});
    }

    // A negative count becomes 0. The begin and end calls must bracket the resize so that attached
    // views and selection models update their column bookkeeping.
    void Set_Cols(int cols)
    {
        cols = std::max(cols, 0);
        if (cols == Cols)
            return;
        if (cols > Cols) {
            // Adding columns: going from 2 to 5 announces the new columns 2 to 4.
            beginInsertColumns({}, Cols, cols - 1);
            Resize_Rows(cols);
            endInsertColumns();
        } else {
            // Removing columns: going from 5 to 2 announces that columns 2 to 4 go.
            beginRemoveColumns({}, cols, Cols - 1);
            Resize_Rows(cols);
            endRemoveColumns();
        }
    }
    // New rows get Cols default cells. Existing rows keep their cells when rows are added or the
    // count shrinks.
    void Set_Rows(int rows)
    {
        rows = std::max(rows, 0);
        const int now = rowCount();
        if (rows > now) {
            beginInsertRows({}, now, rows - 1);
            Rows.resize(static_cast<size_t>(rows), std::vector<Cell>(static_cast<size_t>(Cols)));
            endInsertRows();
        } else if (rows < now) {
            beginRemoveRows({}, rows, now - 1);
            Rows.resize(static_cast<size_t>(rows));
            endRemoveRows();
        }
    }

    // Column titles by column. Set_Header writes here directly.
    std::vector<QString> Headers;

private:
    // Sets Cols before the rows are resized, so that within one Set_Cols the count and every row's
    // length agree.
    void Resize_Rows(int cols)
    {
        Cols = cols;
        for (auto& r : Rows)
            r.resize(static_cast<size_t>(cols));
        Headers.resize(static_cast<size_t>(cols));
    }
    std::vector<std::vector<Cell>> Rows;
    int Cols = 0;
};

namespace {

// Dynamic property names that tag each editor with its cell. The event filter reads them back when
// Enter is pressed, because there it has only the editor widget.
constexpr const char* Row_Property = "grid_row";
constexpr const char* Col_Property = "grid_col";

// The typing check a cell's editor asks for.
class TGrid_Validator : public QValidator {
public:
    TGrid_Validator(std::function<QValidator::State(const QString&)> check, QObject* parent)
        : QValidator(parent), Check(std::move(check))
    {
    }
    // Uses only the text. The cursor position is ignored, and the check function's state is passed
    // straight through.
    State validate(QString& input, int&) const override { return Check(input); }

private:
    std::function<QValidator::State(const QString&)> Check;
};

// Paints check cells with a centred box and opens the editor the grid names
// for the other cells.
class TGrid_Delegate : public QStyledItemDelegate {
public:
    explicit TGrid_Delegate(TGrid* grid) : QStyledItemDelegate(grid), Grid(grid) {}

    // Any handler of Get_Editor_Type may change the editor kind, so it is taken from Editor_For
    // and not from the cell. A Check kind opens no editor, because check cells are toggled in
    // editorEvent.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        const TGrid::Editor e = Grid->Editor_For(index.row(), index.column());
        QWidget* editor = nullptr;
        if (e.Kind == TGrid::Cell_Kind::Check)
            return nullptr;
        if (e.Kind == TGrid::Cell_Kind::Combo) {
            auto* combo = new QComboBox(parent);
            combo->addItems(e.Items);
            // A choice applies at once, as a list in a grid cell is expected to.
            connect(combo, &QComboBox::activated, this, [this, combo] {
                auto* self = const_cast<TGrid_Delegate*>(this);
                emit self->commitData(combo);
                emit self->closeEditor(combo);
            });
            // If the same item is chosen again, activated still fires, but Commit_Text finds the
            // text unchanged and emits no Combo_Change.
            editor = combo;
        } else {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            if (e.Validate)
                edit->setValidator(new TGrid_Validator(e.Validate, edit));
            editor = edit;
        }
        // Used by eventFilter to find the next cell after Enter.
        editor->setProperty(Row_Property, index.row());
        editor->setProperty(Col_Property, index.column());
        // The editor is named after its column title for accessibility tools.
        editor->setAccessibleName(Grid->model()->headerData(index.column(), Qt::Horizontal).toString());
        return editor;
    }

    // A combo whose list lacks the cell's text gets index -1 from findText, so no item is
    // selected.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(text);
    }

    // The model argument is ignored. Going through Commit_Text writes the text and emits
    // Combo_Change or Edit_Done. A combo passes its current index, and a line edit passes -1 to
    // choose the Edit_Done path.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            Grid->Commit_Text(index.row(), index.column(), combo->currentText(), combo->currentIndex());
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            Grid->Commit_Text(index.row(), index.column(), edit->text(), -1);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only check cells return a valid check state. All other cells are painted the standard
        // way.
        if (!index.data(Qt::CheckStateRole).isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The style's own check indicator and the text are turned off. Only the background and the
        // selection are drawn, and the box is drawn again centred below.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QStyleOptionViewItem box(option);
        box.rect = Check_Rect(option);
        // Focus is dropped from the box so it carries no focus frame of its own.
        box.state = option.state & ~QStyle::State_HasFocus;
        box.state |=
            index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        // A read-only or merge-covered check cell has no checkable flag, so its box is drawn
        // disabled.
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            box.state &= ~QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // Cells that cannot be checked get the default handling.
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            // The hit area is the box grown by 4 pixels on each side. For a 13-pixel indicator,
            // that gives a 21-pixel square around the centre. A release elsewhere in the cell does
            // not toggle.
            if (me->button() != Qt::LeftButton ||
                !Check_Rect(option).adjusted(-4, -4, 4, 4).contains(me->position().toPoint()))
                return false;
            Grid->Toggle_Check(index.row(), index.column());
            return true;
        }
        case QEvent::MouseButtonDblClick:
            // A double click on the box is consumed so it is not passed on. Elsewhere in the cell
            // it returns false.
            return Check_Rect(option)
                .adjusted(-4, -4, 4, 4)
                .contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            Grid->Toggle_Check(index.row(), index.column());
            return true;
        }
        default:
            return false;
        }
    }

protected:
    // Only active when the grid has Enter move to the next cell. Otherwise Enter gets the base
    // class handling.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress && Grid->Enter_Moves()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                const int row = editor->property(Row_Property).toInt();
                const int col = editor->property(Col_Property).toInt();
                // The editor's value is saved before it is closed. NoHint keeps the view from
                // moving on by itself, because Edit_Next_From chooses the next cell.
                emit commitData(editor);
                emit closeEditor(editor, NoHint);
                // Open the next editor once this one is gone.
                QTimer::singleShot(0, Grid, [grid = Grid, row, col] { grid->Edit_Next_From(row, col); });
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // The indicator size comes from the style and is centred in the cell. Both paint and
    // editorEvent use it, so the drawn box and the hit area agree.
    static QRect Check_Rect(const QStyleOptionViewItem& option)
    {
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
    }

    TGrid* Grid;
};

} // namespace

// The model is parented to the grid. The delegate also takes the grid as its QObject parent and
// keeps it as Grid.
TGrid::TGrid(QWidget* parent) : QTableView(parent), Model(new TGrid_Model(this))
{
    setModel(Model);
    setItemDelegate(new TGrid_Delegate(this));
    verticalHeader()->hide();
    // The rows are 8 pixels taller than a line of the font, which leaves room for the editors.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Typing any key on a cell opens its editor, as does a click on a selected cell, a double
    // click or the platform edit key.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Tab and Shift+Tab leave the table for the next control; the arrows
    // move inside it.
    setTabKeyNavigation(false);
    Set_Row_Select(true);
    // Click_Cell repeats every click on a valid cell as a row and column pair.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { emit Click_Cell(i.row(), i.column()); });
}

TGrid::~TGrid() = default;

void TGrid::Set_Col_Count(int cols)
{
    Model->Set_Cols(cols);
}

void TGrid::Set_Row_Count(int rows)
{
    Model->Set_Rows(rows);
}

int TGrid::Col_Count() const
{
    return Model->columnCount();
}

int TGrid::Row_Count() const
{
    return Model->rowCount();
}

// Headers has one entry per column, so a valid col indexes it safely.
void TGrid::Set_Header(int col, const QString& text)
{
    if (col < 0 || col >= Col_Count())
        return;
    Model->Headers[static_cast<size_t>(col)] = text;
    emit Model->headerDataChanged(Qt::Horizontal, col, col);
}

void TGrid::Set_Col_Width(int col, int width)
{
    setColumnWidth(col, width);
}

void TGrid::Set_Text(int row, int col, const QString& text)
{
    // Setting the same text again sends no dataChanged.
    if (!Model->Valid(row, col) || Model->At(row, col).Text == text)
        return;
    Model->At(row, col).Text = text;
    Model->Changed(row, col, Qt::DisplayRole);
}

QString TGrid::Text(int row, int col) const
{
    return Model->Valid(row, col) ? Model->At(row, col).Text : QString();
}

void TGrid::Set_Read_Only(int row, int col, bool readOnly)
{
    if (!Model->Valid(row, col))
        return;
    Model->At(row, col).Read_Only = readOnly;
    // Only the flags change. DisplayRole is sent so that the views repaint the cell.
    Model->Changed(row, col, Qt::DisplayRole);
}

bool TGrid::Read_Only(int row, int col) const
{
    return Model->Valid(row, col) && Model->At(row, col).Read_Only;
}

void TGrid::Set_Kind(int row, int col, Cell_Kind kind)
{
    if (!Model->Valid(row, col))
        return;
    Model->At(row, col).Kind = kind;
    // Check cells are centred. Changing the kind away from Check leaves the alignment as it is.
    if (kind == Cell_Kind::Check)
        Model->At(row, col).Alignment = Qt::AlignCenter;
    Model->Changed(row, col, Qt::DisplayRole);
}

TGrid::Cell_Kind TGrid::Kind(int row, int col) const
{
    return Model->Valid(row, col) ? Model->At(row, col).Kind : Cell_Kind::Text;
}

// No signal is sent, because the items are read only when an editor opens.
void TGrid::Set_Items(int row, int col, const QStringList& items)
{
    if (Model->Valid(row, col))
        Model->At(row, col).Items = items;
}

void TGrid::Set_Checked(int row, int col, bool checked)
{
    if (!Model->Valid(row, col))
        return;
    Model->At(row, col).Checked = checked;
    Model->Changed(row, col, Qt::CheckStateRole);
}

bool TGrid::Checked(int row, int col) const
{
    return Model->Valid(row, col) && Model->At(row, col).Checked;
}

void TGrid::Set_Color(int row, int col, const QColor& color)
{
    if (!Model->Valid(row, col))
        return;
    Model->At(row, col).Color = color;
    Model->Changed(row, col, Qt::BackgroundRole);
}

void TGrid::Set_Font_Color(int row, int col, const QColor& color)
{
    if (!Model->Valid(row, col))
        return;
    Model->At(row, col).Font_Color = color;
    Model->Changed(row, col, Qt::ForegroundRole);
}

void TGrid::Set_Hint(int row, int col, const QString& hint)
{
    if (!Model->Valid(row, col))
        return;
    Model->At(row, col).Hint = hint;
    Model->Changed(row, col, Qt::ToolTipRole);
}

void TGrid::Set_Alignment(int row, int col, Qt::Alignment alignment)
{
    if (!Model->Valid(row, col))
        return;
    Model->At(row, col).Alignment = alignment;
    Model->Changed(row, col, Qt::TextAlignmentRole);
}

void TGrid::Merge_Cells(int row, int col, int count)
{
    if (!Model->Valid(row, col))
        return;
    // The count is kept between 1 and the columns left in the row. For example, with 6 columns,
    // Merge_Cells(r, 4, 9) becomes a span of 2. Valid has already ensured col < Col_Count, so the
    // upper bound is at least 1.
    count = std::clamp(count, 1, Col_Count() - col);
    if (count == Model->At(row, col).Span)
        return;
    Model->At(row, col).Span = count;
    // The model's Span drives flags and Covered, and the view's span drives drawing. Both are set
    // together.
    setSpan(row, col, 1, count);
}

void TGrid::Set_Row_Select(bool rows)
{
    // Only one cell or row can be selected, whichever mode is chosen.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

// Uses the current index, not the selection, so it reports the row the keyboard is on.
int TGrid::Selected_Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TGrid::Select_Row(int row)
{
    // An out-of-range row, -1 included, clears both the selection and the current index.
    if (row < 0 || row >= Row_Count()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    int col = 0;
    // Picks the first visible column so the current cell is not hidden. If every column is hidden,
    // it stops at the last column. For example, with 3 columns and 0 and 1 hidden, col becomes 2.
    while (col < Col_Count() - 1 && isColumnHidden(col))
        ++col;
    setCurrentIndex(Model->index(row, col));
    selectionModel()->select(
        Model->index(row, col),
        QItemSelectionModel::ClearAndSelect |
            (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

// The cell's own kind and items are the defaults. Get_Editor_Type is emitted synchronously with e
// by reference, so connected handlers can change it before it is returned.
TGrid::Editor TGrid::Editor_For(int row, int col)
{
    Editor e;
    if (Model->Valid(row, col)) {
        e.Kind = Model->At(row, col).Kind;
        e.Items = Model->At(row, col).Items;
    }
    emit Get_Editor_Type(row, col, e);
    return e;
}

void TGrid::Commit_Text(int row, int col, const QString& text, int comboIndex)
{
    if (!Model->Valid(row, col))
        return;
    // A combo choice that leaves the text unchanged emits nothing. A text edit emits Edit_Done
    // even when the text did not change.
    if (comboIndex >= 0) {
        if (Model->At(row, col).Text == text)
            return;
        Set_Text(row, col, text);
        emit Combo_Change(row, col, comboIndex, text);
        return;
    }
    Set_Text(row, col, text);
    emit Edit_Done(row, col, text);
}

void TGrid::Toggle_Check(int row, int col)
{
    if (!Model->Valid(row, col))
        return;
    // Set_Checked sends the repaint, and the signal reports the new state.
    Set_Checked(row, col, !Model->At(row, col).Checked);
    emit Check_Box_Change(row, col, Model->At(row, col).Checked);
}

// Searches forward from the cell after (row, col), wrapping to column 0 of each following row. It
// skips hidden columns and cells without the editable flag, which are read-only, check and covered
// cells. For example, from (2, 4) in a grid of 5 columns it starts at (3, 0). If nothing is found
// below, it does nothing.
void TGrid::Edit_Next_From(int row, int col)
{
    const int rows = Row_Count();
    const int cols = Col_Count();
    for (int r = row, c = col + 1; r < rows; ++r, c = 0) {
        for (; c < cols; ++c) {
            if (isColumnHidden(c))
                continue;
            const QModelIndex i = Model->index(r, c);
            if (Model->flags(i) & Qt::ItemIsEditable) {
                setCurrentIndex(i);
                edit(i);
                return;
            }
        }
    }
}

void TGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The index is taken before the base handler runs, because the base handler may open an
    // editor.
    const QModelIndex i = indexAt(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    // A double click beside the rows but within their height, such as to the right of the last
    // column, emits nothing.
    if (i.isValid())
        emit Dbl_Click_Cell(i.row(), i.column());
    else if (rowAt(event->position().toPoint().y()) < 0)
        emit Dbl_Click_Cell(-1, -1);
}

void TGrid::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // While an editor is open, Enter is handled by the delegate's event filter instead. Without a
    // current cell the search starts at (0, -1), so it tries (0, 0) first.
    if (enter && Enter_Moves_Next && state() != EditingState) {
        const QModelIndex i = currentIndex();
        // An editable current cell is opened in place. Anything else moves on to the next editable
        // cell.
        if (i.isValid() && (Model->flags(i) & Qt::ItemIsEditable))
            edit(i);
        else
            Edit_Next_From(i.isValid() ? i.row() : 0, i.isValid() ? i.column() : -1);
        return;
    }
    QTableView::keyPressEvent(event);
}

// Resets every stored span as well as the view's spans, so that flags and Covered report no
// merges.
void TGrid::Split_All_Cells()
{
    for (int r = 0; r < Row_Count(); ++r)
        for (int c = 0; c < Col_Count(); ++c)
            Model->At(r, c).Span = 1;
    clearSpans();
}

#pragma once

// A vertically scrolling stack of collapsible panels, each with a clickable
// header. Controls go into a panel's content() at fixed positions; the owner
// sets how tall each panel is when expanded.

#include <QList>
#include <QScrollArea>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

class CategoryPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int Header_Height = 24;

    explicit CategoryPanel(QWidget* parent = nullptr);

    void setCaption(const QString& text);
    QString caption() const;

    // Parent of the panel's controls; positions are below the header.
    QWidget* content() const { return FContent; }

    // Whole height of the panel while expanded, header included.
    void setExpandedHeight(int height);
    int expandedHeight() const { return FExpanded_Height; }

    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return FCollapsed; }

    QToolButton* header() const { return FHeader; }

signals:
    void collapsedChanged(bool collapsed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Apply_Height();

    QToolButton* FHeader = nullptr;
    QWidget* FContent = nullptr;
    int FExpanded_Height = Header_Height;
    bool FCollapsed = false;
};

class CategoryPanelGroup : public QScrollArea {
    Q_OBJECT
public:
    explicit CategoryPanelGroup(QWidget* parent = nullptr);

    // Adds a panel at the bottom of the stack.
    CategoryPanel* addPanel(const QString& objectName);
    QList<CategoryPanel*> panels() const { return FPanels; }

    int headerHeight() const { return CategoryPanel::Header_Height; }

    // One line of scrolling, as a scroll bar arrow does: up or down.
    void scrollLine(bool up);

protected:
    // Over the group the wheel scrolls it by the system's wheel-scroll lines,
    // one line at a time; with a setting below 1 it does not scroll at all.
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* FInner = nullptr;
    QVBoxLayout* FLayout = nullptr;
    QList<CategoryPanel*> FPanels;
};

/*
 * Builds collapsible panels and the scroll area that stacks them. A CategoryPanel places its
 * header and content by hand, without a layout. Apply_Height is the one place that sets the
 * panel's fixed height and child geometry, and it runs after construction, on each resize, on each
 * height change and on each toggle. CategoryPanelGroup keeps the panels in a vertical layout
 * inside a resizable inner widget, above a trailing stretch, and turns wheel turns into
 * single-step scroll bar actions.
 */
#include "CategoryPanelGroup.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

CategoryPanel::CategoryPanel(QWidget* parent) : QWidget(parent)
{
    FHeader = new QToolButton(this);
    FHeader->setObjectName("Header");
    FHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FHeader->setArrowType(Qt::DownArrow);
    FHeader->setAutoRaise(true);
    FHeader->setFocusPolicy(Qt::NoFocus);
    FHeader->setStyleSheet("QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                           "stop:0 #f4f4f4, stop:1 #dcdcdc); border: 1px solid #b4b4b4; "
                           "font-weight: bold; text-align: left; padding-left: 4px; }");
    FContent = new QWidget(this);
    FContent->setObjectName("Content");
    // A header click toggles the panel; setCollapsed then flips the arrow, sets the height and
    // emits the signal.
    connect(FHeader, &QToolButton::clicked, this, [this] { setCollapsed(!FCollapsed); });
    Apply_Height();
}

void CategoryPanel::setCaption(const QString& text)
{
    FHeader->setText(text);
}

QString CategoryPanel::caption() const
{
    return FHeader->text();
}

void CategoryPanel::setExpandedHeight(int height)
{
    // The clamp keeps the content from getting a negative height: setExpandedHeight(10) gives 24
    // and an empty content area.
    FExpanded_Height = std::max(height, Header_Height);
    Apply_Height();
}

void CategoryPanel::setCollapsed(bool collapsed)
{
    // Repeating the current state emits nothing.
    if (collapsed == FCollapsed)
        return;
    FCollapsed = collapsed;
    FHeader->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    Apply_Height();
    emit collapsedChanged(collapsed);
}

void CategoryPanel::Apply_Height()
{
    const int h = FCollapsed ? Header_Height : FExpanded_Height;
    setFixedHeight(h);
    FContent->setVisible(!FCollapsed);
    FHeader->setGeometry(0, 0, width(), Header_Height);
    // The content keeps its expanded size while hidden, so controls placed at fixed positions are
    // neither moved nor squeezed by a collapse.
    FContent->setGeometry(0, Header_Height, width(), FExpanded_Height - Header_Height);
}

void CategoryPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Apply_Height();
}

CategoryPanelGroup::CategoryPanelGroup(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::StyledPanel);
    FInner = new QWidget;
    FInner->setObjectName("CPG_Inner");
    FLayout = new QVBoxLayout(FInner);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    // The stretch stays last: addPanel inserts above it, so the panels pack at the top.
    FLayout->addStretch(1);
    setWidget(FInner);
    verticalScrollBar()->setSingleStep(16);
}

CategoryPanel* CategoryPanelGroup::addPanel(const QString& objectName)
{
    auto* panel = new CategoryPanel(FInner);
    panel->setObjectName(objectName);
    FLayout->insertWidget(FLayout->count() - 1, panel);
    FPanels.append(panel);
    return panel;
}

void CategoryPanelGroup::scrollLine(bool up)
{
    verticalScrollBar()->triggerAction(up ? QAbstractSlider::SliderSingleStepSub
                                          : QAbstractSlider::SliderSingleStepAdd);
}

void CategoryPanelGroup::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const int lines = QApplication::wheelScrollLines();
    // A wheel that turns only sideways still scrolls vertically, and its sign picks the direction.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (lines < 1 || delta == 0)
        return;
    for (int i = 0; i < lines; ++i)
        scrollLine(delta > 0);
}

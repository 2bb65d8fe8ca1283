/*
 * Draws a fixed-height white band with a silver rule along its bottom edge and two grey labels
 * placed by hand: a large code at the top left and a smaller description beneath it. Each setter
 * replaces one label's text and resizes that label to fit.
 */
#include "TitleBand.h"

#include "GuiCommon.h"

#include <QLabel>
#include <QPainter>

TTitleBand::TTitleBand(QWidget* parent) : QWidget(parent)
{
    Init_Quildor_Resources();
    setObjectName(QStringLiteral("TitleBand"));
    setFixedHeight(Band_Height);
    // With a parent, the band is placed at the parent's top-left corner and takes the parent's
    // width as it is at construction time.
    if (parent != nullptr)
        setGeometry(0, 0, parent->width(), Band_Height);

    QPalette grey = palette();
    grey.setColor(QPalette::WindowText, App_Grey());

    L_SW_Code = new QLabel(this);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    L_SW_Code->setFont(App_Font(26));
    L_SW_Code->setPalette(grey);
    L_SW_Code->move(12, 4);

    L_SW_Desc = new QLabel(this);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    L_SW_Desc->setFont(App_Font(11, true));
    L_SW_Desc->setPalette(grey);
    L_SW_Desc->move(14, 40);
}

void TTitleBand::Set_Code(const QString& code)
{
    L_SW_Code->setText(code);
    // The label is positioned with move and no layout manages it, so adjustSize is what lets it
    // grow to fit the new text.
    L_SW_Code->adjustSize();
}

void TTitleBand::Set_Desc(const QString& desc)
{
    L_SW_Desc->setText(desc);
    L_SW_Desc->adjustSize();
}

void TTitleBand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(App_Silver());
    p.drawLine(0, height() - 1, width(), height() - 1);
}

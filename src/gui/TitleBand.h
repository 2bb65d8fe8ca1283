#pragma once

// The band across the top of every dialog: the software code large and grey,
// and beneath it the window's description, as the main window shows them.

#include <QWidget>

class QLabel;

class TTitleBand : public QWidget {
    Q_OBJECT
public:
    static constexpr int Band_Height = 64;

    // Spans the parent's width when the parent has no layout; dialogs with a
    // layout add the band at the top of it.
    explicit TTitleBand(QWidget* parent);

    void Set_Code(const QString& code); // L_SW_Code, Software_Code
    void Set_Desc(const QString& desc); // L_SW_Desc, the window's description

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;

protected:
    void paintEvent(QPaintEvent* event) override;
};

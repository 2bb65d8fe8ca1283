#pragma once

// Small things every window shares: the look (font, colours), the text of a
// table slot as a QString, the resources, clickable labels and web links.

#include "AppContext.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QUrl>
#include <functional>

// Verdana at `pixelHeight` pixels; where Verdana is missing (most Linux
// desktops) DejaVu Sans, whose wide letters keep the fixed layouts readable.
QFont App_Font(int pixelHeight = 11, bool bold = false);

// Window background RGB 248, 247, 237; grey and silver as in the layouts.
QColor App_Background();
QColor App_Grey();
QColor App_Silver();

// Gives `w` the background colour and the standard font.
void Apply_App_Look(QWidget* w);

// Slot `index` of the text table: the one text lookup every window uses.
QString Lang_Text(const TApp_Context& ctx, int index);

// `caption` with an Alt+`letter` mnemonic: an ampersand before the first
// occurrence of the letter (any letter case); a caption without the letter
// gets " (&L)" after it. Ampersands of the caption itself stay visible.
QString With_Mnemonic(const QString& caption, const QString& letter);

// Return or Enter (the keypad's too) with no other modifier.
bool Is_Plain_Enter(const QEvent* event);
// For an event filter on a dialog's buttons: Enter on a focused button
// presses it (a button only takes Enter by itself as the dialog's default,
// which these dialogs leave to their tables). True when the key was taken.
bool Enter_Presses_Button(QObject* watched, const QEvent* event);

// Registers the icons and the loading picture (idempotent). The resources
// live in a static library, so they must be pulled in explicitly.
void Init_Quildor_Resources();

// Opens a web link in the default browser. Tests set a hook to record it.
void Open_Link(const QUrl& url);
void Set_Link_Hook(std::function<void(const QUrl&)> hook);

// A label that reports a left click, for links drawn as plain labels.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

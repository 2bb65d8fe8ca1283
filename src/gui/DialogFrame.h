#pragma once

// The frame the sizeable dialogs share: the title band across the top (69
// high), a body that takes every pixel the window grows by, and the button
// panel along the bottom (40 high); a system menu, a maximise button, modal.

#include <QString>

class QDialog;
class QFrame;
class QHBoxLayout;
class TTitleBand;

struct TDialog_Frame {
    TTitleBand* Title = nullptr;
    QFrame* Body = nullptr;    // the window fills it
    QFrame* Buttons = nullptr; // the button panel
    QHBoxLayout* Button_Row = nullptr;
};

// Lays the frame out in `dialog` (which must have no layout yet). `bodyName`
// and the panel names "P_Title" and "P_Button" are the object names.
TDialog_Frame Make_Dialog_Frame(QDialog* dialog, const QString& bodyName);

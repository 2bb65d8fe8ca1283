#pragma once

// Starts an external program (Step 4's updater) and waits for it, keeping the
// windows drawn but taking no input. The window that needs a program owns a
// starter instead of calling up into the main window.

#include <QObject>
#include <QString>

struct TApp_Context;
class QWidget;

class TProgram_Starter : public QObject {
    Q_OBJECT
public:
    TProgram_Starter(TApp_Context& ctx, QObject* parent);
    // A program still running (after the wait) outlives the configurator: a
    // QProcess kills its program when destroyed, so those are let go.
    ~TProgram_Starter() override;

    // Starts `program` with the command-line text `parameters` and waits
    // until it ends or Limit_Ms have passed; a program still running then
    // keeps running. A program that cannot be started is named in an error
    // box over `parent` (text 28); returns whether it started.
    bool Start(const QString& program, const QString& parameters, QWidget* parent);

    int Limit_Ms = 150000;

private:
    TApp_Context& FCtx;
};

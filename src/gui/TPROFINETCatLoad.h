#pragma once

// The catalog loader thread, started by the first showing of the main
// window: shows the loading indicator, runs the loading pass into the
// catalog, hides the indicator. The indicator calls run on the
// user-interface thread, and the loader waits for each of them.

#include <QPointer>
#include <QThread>
#include <atomic>
#include <functional>

struct TApp_Context;
class TFQuildoreFirmWare;

class TPROFINETCatLoad : public QThread {
    Q_OBJECT
public:
    // `owner` is the main window: parent of the thread object and the window
    // whose indicator is shown and hidden.
    TPROFINETCatLoad(TApp_Context& ctx, TFQuildoreFirmWare* owner);
    // Ends a load still running (the pass stops between files) and waits for
    // the thread, so the program can close at any moment.
    ~TPROFINETCatLoad() override;

    // Test hook run on the loader thread just before the loading pass.
    static void Set_Before_Pass_Hook(std::function<void()> hook);

protected:
    void run() override;

private:
    // Runs `f` on the user-interface thread and waits for it to finish,
    // unless the thread object is being destroyed meanwhile.
    void Call_On_UI(std::function<void()> f);

    TApp_Context& FCtx;
    QPointer<TFQuildoreFirmWare> FOwner;
    std::atomic<bool> FCancel{false};
};

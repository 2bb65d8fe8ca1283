#pragma once

// The catalog loader thread, started by the first showing of the main
// window: announces the start, runs the loading pass into the catalog,
// announces the end. Both signals are emitted on the user-interface thread,
// and the loader waits until their receivers (the main window's loading
// indicator) have run; it knows no window.

#include <QThread>
#include <atomic>
#include <functional>

struct TApp_Context;

class TPROFINETCatLoad : public QThread {
    Q_OBJECT
public:
    // `owner` owns the thread object (the main window, which ends a load still
    // running when it goes away).
    TPROFINETCatLoad(TApp_Context& ctx, QObject* owner);
    // Ends a load still running (the pass stops between files) and waits for
    // the thread, so the program can close at any moment.
    ~TPROFINETCatLoad() override;

    // Test hook run on the loader thread just before the loading pass.
    static void Set_Before_Pass_Hook(std::function<void()> hook);

signals:
    // On the user-interface thread, before and after the loading pass.
    void Loading_Started();
    void Loading_Finished();

protected:
    void run() override;

private:
    // Runs `f` on the user-interface thread and waits for it to finish,
    // unless the thread object is being destroyed meanwhile.
    void Call_On_UI(std::function<void()> f);

    TApp_Context& FCtx;
    std::atomic<bool> FCancel{false};
};

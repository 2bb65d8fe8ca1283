#include "TPROFINETCatLoad.h"

#include "AppContext.h"
#include "catalog/UPROFINETCatLoad.h"

#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {
std::function<void()>& Before_Pass_Hook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

TPROFINETCatLoad::TPROFINETCatLoad(TApp_Context& ctx, QObject* owner) : QThread(owner), FCtx(ctx)
{
    setObjectName("TPROFINETCatLoad");
}

TPROFINETCatLoad::~TPROFINETCatLoad()
{
    FCancel = true;
    requestInterruption();
    wait();
}

void TPROFINETCatLoad::Set_Before_Pass_Hook(std::function<void()> hook)
{
    Before_Pass_Hook() = std::move(hook);
}

void TPROFINETCatLoad::Call_On_UI(std::function<void()> f)
{
    // A blocking queued call would dead-lock against a destructor waiting for
    // this thread on the user-interface thread; this wait gives up instead.
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    auto state = std::make_shared<Done>();
    QMetaObject::invokeMethod(
        this,
        [state, f = std::move(f)] {
            f();
            std::lock_guard lock(state->mutex);
            state->done = true;
            state->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    while (!state->done && !FCancel)
        state->cv.wait_for(lock, std::chrono::milliseconds(20));
}

void TPROFINETCatLoad::run()
{
    // Texts of the indicator and the animation belong to the main window;
    // the loader only announces when they are to show.
    Call_On_UI([this] { emit Loading_Started(); });
    if (Before_Pass_Hook())
        Before_Pass_Hook()();
    if (FCtx.Catalog && !FCancel) {
        quildor::TCat_Load_Options options;
        options.Cancel = &FCancel;
        try {
            quildor::Load_Catalog_Folder(*FCtx.Catalog, FCtx.State.Folder_Catalog, options);
        } catch (const std::exception&) {
            // Out of memory or a folder that vanished midway: the catalog
            // keeps what was filed, and the indicator must still go away.
        }
    }
    Call_On_UI([this] { emit Loading_Finished(); });
    // The thread has nothing more to do; it ends here instead of idling.
}

#include "ProgramStarter.h"

#include "AppContext.h"
#include "GuiCommon.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace {

constexpr int Still_Active = 259; // exit code that counts as "still running"
constexpr int Text_Cannot_Start = 28;

// Some milliseconds of repainting and timers, with mouse and keyboard left in
// the queue: the windows stay drawn but take no input.
void Wait_Repainting(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TProgram_Starter::TProgram_Starter(TApp_Context& ctx, QObject* parent) : QObject(parent), FCtx(ctx)
{
    setObjectName(QStringLiteral("Program_Starter"));
}

TProgram_Starter::~TProgram_Starter()
{
    for (QProcess* p : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (p->state() != QProcess::NotRunning)
            p->setParent(nullptr);
    }
}

bool TProgram_Starter::Start(const QString& program, const QString& parameters, QWidget* parent)
{
    auto* proc = new QProcess(this);
    proc->setProgram(program);
    proc->setArguments(QProcess::splitCommand(parameters));
    // The program inherits our output and reads nothing, so it neither
    // blocks on a full pipe nor dies of a closed one after we have gone.
    proc->setProcessChannelMode(QProcess::ForwardedChannels);
    proc->setStandardInputFile(QProcess::nullDevice());
    proc->start();
    if (!proc->waitForStarted()) {
        delete proc;
        Show_Message(parent, MsgKind::Error, Lang_Text(FCtx, Text_Cannot_Start) + program);
        return false;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const bool ended = proc->state() == QProcess::NotRunning;
        if (ended && proc->exitCode() != Still_Active) {
            Wait_Repainting(10);
            break;
        }
        if (clock.elapsed() >= Limit_Ms)
            break; // the program keeps running
        Wait_Repainting(10);
    }
    QApplication::restoreOverrideCursor();

    if (proc->state() == QProcess::NotRunning)
        delete proc;
    else
        connect(proc, &QProcess::finished, proc, &QObject::deleteLater);
    return true;
}

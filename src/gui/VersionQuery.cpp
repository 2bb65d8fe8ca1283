/*
 * Fetches a short version reply over HTTP on the caller's thread and compares it with the running
 * version. Http_Get_Blocking runs a local event loop until the reply finishes, a deadline timer
 * aborts it, or the body grows past the size cap. Check_Version builds the URL, shows a wait
 * cursor only when a QApplication exists, and uses a file-scope flag so a second call refuses to
 * start while one query is waiting.
 */
#include "VersionQuery.h"

#include "shell/AppState.h"
#include "shell/UVersion.h"

#include <QApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {

// A version reply is one short line; anything far longer is no reply of ours.
constexpr qint64 Max_Reply_Bytes = 64 * 1024;

// Set for the length of one Check_Version. The local event loop can deliver a timer tick that
// calls Check_Version again, and that call then returns false.
bool Query_Running = false;

} // namespace

QByteArray Http_Get_Blocking(const QUrl& url, int timeoutMs)
{
    // A manager of its own per query: no cookie, cache or connection outlives it.
    QNetworkAccessManager manager;
    // A 3xx reply is not followed, so its status fails the 200–299 test below and the result is an
    // empty body.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Connection", "close");
    request.setTransferTimeout(timeoutMs);

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    // Aborting makes the reply emit finished, which ends the loop; timedOut records that the
    // deadline was the cause.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Stops once more than the cap has arrived, for example at 65537 bytes received; the reply
    // then ends with an error and an empty array is returned.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > Max_Reply_Bytes)
            reply->abort();
    });
    // A reply that is already finished would never emit finished again, so the loop is skipped for
    // it.
    if (!reply->isFinished()) {
        deadline.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    deadline.stop();

    // When no HTTP status arrived (no connection), the attribute reads as 0 and fails the range
    // check.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut || reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        return {};
    return reply->read(Max_Reply_Bytes);
}

bool Check_Version(const quildor::TApp_State& State, int timeoutMs)
{
    if (Query_Running)
        return false;
    Query_Running = true;
    const QUrl url(
        QString::fromStdString(quildor::Version_Query_Url(State.Server_Base, State.Software_Code)));
    // The wait blocks every window; the cursor says so.
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray body = Http_Get_Blocking(url, timeoutMs);
    if (gui)
        QApplication::restoreOverrideCursor();
    Query_Running = false;
    return quildor::Reply_Has_Newer_Version(body.toStdString(), State.Current_Version);
}

// The new-version query against a small HTTP server of the test's own on
// 127.0.0.1: what is sent, how replies and failures count, and the dialog's
// manual check.

#include "AppContext.h"
#include "TFQuildoreFirmWare.h"
#include "TFSoftOptions.h"
#include "VersionQuery.h"

#include "lang/ULanguage.h"
#include "shell/AppState.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Answers every request with one canned response, or never (silent), and
// keeps the request heads it saw.
class Version_Server : public QObject {
public:
    QByteArray Response;
    // When set, the request head is still recorded but no reply is written and the connection
    // stays open, so the client has to give up on its own timeout.
    bool Silent = false;
    QList<QByteArray> Requests;

    Version_Server()
    {
        // Port 0 lets the system pick a free port, and Base reads it back, so parallel runs do not
        // collide.
        Server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&Server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several queued sockets, so the loop drains
            // them all; parenting each to the server deletes it with the server.
            while (QTcpSocket* s = Server.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { Serve(s); });
            }
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(Server.serverPort()); }

private:
    // A request head may arrive over several readyRead calls, so the bytes pile up per socket and
    // only count as a request once the blank line ending the head is in.
    void Serve(QTcpSocket* s)
    {
        QByteArray& head = Pending[s];
        head += s->readAll();
        if (!head.contains("\r\n\r\n"))
            return;
        Requests << head;
        if (Silent)
            return;
        s->write(Response);
        // Closing after the reply marks the end of the body for an HTTP/1.0 client even without
        // keep-alive handling.
        s->disconnectFromHost();
    }

    QTcpServer Server;
    QHash<QTcpSocket*, QByteArray> Pending;
};

// Each header in extra must end in CRLF itself; Content-Length is counted from the body, so "VER.
// 1.008" gives 10.
QByteArray Http(const QByteArray& status, const QByteArray& body, const QByteArray& extra = {})
{
    return "HTTP/1.0 " + status + "\r\nContent-Type: text/html\r\n" + extra +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

class Test_Version_Check : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so every test gets a fresh temporary folder, a fresh state
    // and a fresh server on a new port, with the state aimed at that server.
    void init()
    {
        Dir = std::make_unique<QTemporaryDir>();
        State = std::make_unique<quildor::TApp_State>(Dir->path().toStdString());
        Server = std::make_unique<Version_Server>();
        State->Server_Base = Server->Base().toStdString();
    }

    // The rows treat 1.007 as the running version: 1.008 and 1.010 are newer, 1.007 and 0.000 are
    // not, and any status other than 200 means no newer version whatever the body says.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("newer");
        QTest::newRow("newer") << Http("200 OK", "VER. 1.008") << true;
        QTest::newRow("newer, lower case, line end") << Http("200 OK", "ver. 1.010\r\n") << true;
        QTest::newRow("same") << Http("200 OK", "VER. 1.007") << false;
        QTest::newRow("unknown to the server") << Http("200 OK", "VER. 0.000") << false;
        QTest::newRow("empty") << Http("200 OK", "") << false;
        QTest::newRow("error status") << Http("500 Internal Server Error", "VER. 9.999") << false;
        QTest::newRow("not found") << Http("404 Not Found", "VER. 9.999") << false;
        QTest::newRow("redirect not followed")
            << Http("302 Found", "VER. 9.999", "Location: /elsewhere\r\n") << false;
    }
    void replies()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, newer);
        Server->Response = response;
        QCOMPARE(Check_Version(*State), newer);
        // Exactly one request per check means no retry, and the 302 row shows the Location header
        // is not followed.
        QCOMPARE(Server->Requests.size(), 1);
    }

    void request_is_the_version_query_without_cookies()
    {
        // The first reply sets a cookie, so the second request shows whether the client kept it.
        Server->Response = Http("200 OK", "VER. 1.007", "Set-Cookie: session=abc; Path=/\r\n");
        Check_Version(*State);
        Check_Version(*State);
        QCOMPARE(Server->Requests.size(), 2);
        for (const QByteArray& head : Server->Requests) {
            QVERIFY2(head.startsWith("GET /home/download/GetversionSW.asp?nomesw=SWK5R21 HTTP/1."),
                     head.constData());
            QVERIFY2(!head.toLower().contains("\r\ncookie:"), head.constData());
            QVERIFY2(head.toLower().contains("\r\nconnection: close"), head.constData());
        }
    }

    void no_server_is_no_newer_version()
    {
        // Listening and closing again yields a port that refuses connections, so the check sees a
        // connection failure rather than a timeout.
        QTcpServer probe; // a port that was free a moment ago and now has no listener
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        State->Server_Base = QStringLiteral("http://127.0.0.1:%1").arg(port).toStdString();
        QCOMPARE(Check_Version(*State), false);
    }

    void silent_server_times_out()
    {
        Server->Silent = true;
        QElapsedTimer clock;
        clock.start();
        // The second argument is the timeout in milliseconds; the 5000 ms bound only guards
        // against waiting far past it.
        QCOMPARE(Check_Version(*State, 300), false);
        QVERIFY2(clock.elapsed() < 5000, QByteArray::number(clock.elapsed()).constData());
        QCOMPARE(Server->Requests.size(), 1);
    }

    void dialog_check_shows_link_or_no_update()
    {
        quildor::TLang_Table lang;
        lang.Load_Default_Lang();
        // Only the state and the loaded language table are needed here; no catalog is given.
        TApp_Context ctx{*State, lang, nullptr, {}};
        TFSoftOptions dialog(ctx);
        dialog.show();
        auto* link = dialog.findChild<QLabel*>("LL_Check_Update");
        auto* button = dialog.findChild<QPushButton*>("Btn_Check_Update");
        QVERIFY(link && button);
        QVERIFY(link->isHidden());

        Server->Response = Http("200 OK", "VER. 1.008");
        dialog.Btn_Check_UpdateClick();
        QVERIFY(!link->isHidden());
        QVERIFY(link->text().contains(QStringLiteral("New Version Available. Click Here for more Details")));
        QVERIFY(link->text().contains(Server->Base() + "/Home/download/download.asp#HDK5R21"));

        Server->Response = Http("200 OK", "VER. 1.007");
        dialog.Btn_Check_UpdateClick();
        QCOMPARE(link->text(), QStringLiteral("No Update Available"));

        // Hidden again at the next showing.
        dialog.hide();
        dialog.show();
        QVERIFY(link->isHidden());
    }

    void main_window_tick_shows_or_hides_its_link()
    {
        quildor::TLang_Table lang;
        TApp_Context ctx{*State, lang, nullptr, {}};
        TFQuildoreFirmWare main(ctx); // reads no settings file: both options off
        ctx.Windows.Main = &main;
        State->Server_Base = Server->Base().toStdString(); // the start-up left it alone; make sure
        // The hook replaces the main window's own check, so each tick sends its query to this
        // test's server.
        main.Check_Version_Hook = [this] { return Check_Version(*State); };
        auto* link = main.findChild<QLabel*>("LL_Update");
        QVERIFY(link);

        Server->Response = Http("200 OK", "VER. 1.008");
        main.Timer_UpdateTimer();
        QVERIFY(!link->isHidden());
        QVERIFY(link->text().contains(Server->Base() + "/Home/download/download.asp#HDK5R21"));

        Server->Response = Http("503 Service Unavailable", "");
        main.Timer_UpdateTimer();
        QVERIFY(link->isHidden());
        // Two ticks made two requests, one each; the 503 reply hid the link that the earlier tick
        // had shown.
        QCOMPARE(Server->Requests.size(), 2);
    }

private:
    // Held by pointer so that init can replace all three before every test function.
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<quildor::TApp_State> State;
    std::unique_ptr<Version_Server> Server;
};

QTEST_MAIN(Test_Version_Check)
#include "test_version_check.moc"

/*
 * Fetches from a small server on the loopback address and compares both the text returned and the
 * request targets the server received. Server and client share the test's thread, so the server
 * can answer only while httpGet() or the signal spy lets events run. The address checks contact no
 * host: allowed addresses are merely classified, and get() is called just for those that must be
 * refused.
 */
#include "ui/httploader.h"

#include "testregistry.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// A loopback HTTP server that records each request line and answers "/ok" with a body, "/missing"
// with 404 and "/silent" never.
class LoopbackServer : public QTcpServer
{
public:
    LoopbackServer()
    {
        // No port is named, so the system picks a free one, which url() reads back through
        // serverPort().
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes every connection waiting at this moment, so none depends on a further signal.
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    QStringList requestTargets;

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        // A request line such as "GET /ok HTTP/1.1" has its target at index 1. value() gives an
        // empty array if there is no such part, where at() would assert.
        const QByteArray target = request.split(' ').value(1);
        requestTargets.append(QString::fromLatin1(target));
        // The socket stays open with nothing written, so the client sees a pending reply until it
        // gives up or drops the request.
        if (target.startsWith("/silent"))
            return;
        if (target.startsWith("/missing")) {
            // The length is that of "Not found", 9 bytes, and has to change with the text.
            socket->write(
                "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nNot found");
        } else {
            // The two escaped bytes are "é" in UTF-8, so the body has 27 bytes but 26 characters.
            // Content-Length needs the byte count, which size() of a QByteArray gives.
            const QByteArray body = "<latest>v2.10.0 \xc3\xa9</latest>";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        }
        socket->flush();
        // Closes only after the written bytes have gone out, so the reply is not cut short.
        socket->disconnectFromHost();
    }
};

} // namespace

class TestHttpLoader : public QObject
{
    Q_OBJECT

private slots:
    void queryIsSortedAndEncoded_data();
    void queryIsSortedAndEncoded();
    void onlySafeAddressesAreFetched_data();
    void onlySafeAddressesAreFetched();
    void replyBodyComesBackAtOnce();
    void failuresGiveEmptyText();
    void secondGetDiscardsTheFirst();
};

void TestHttpLoader::queryIsSortedAndEncoded_data()
{
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("query");
    QTest::newRow("none") << QStringList() << "";
    // The names go in as v, f, s and must come out as f, s, v, the key order of the QMap.
    QTest::newRow("sorted by name") << QStringList {"v", "2.10.0", "f", "manual", "s", "12"}
                                    << "?f=manual&s=12&v=2.10.0";
    // A blank becomes %20, not a plus sign, and the ampersand %26, since a bare one would start
    // another parameter.
    QTest::newRow("blank and ampersand")
        << QStringList {"p", "Debian 12 & more"} << "?p=Debian%2012%20%26%20more";
    // Only "/", "=" and "é" change; "é" gives two escapes, one for each UTF-8 byte.
    QTest::newRow("unreserved kept, others encoded")
        << QStringList {"m", "a-b.c_d~e/f=é"} << "?m=a-b.c_d~e%2Ff%3D%C3%A9";
}

void TestHttpLoader::queryIsSortedAndEncoded()
{
    QFETCH(QStringList, pairs);
    QFETCH(QString, query);
    QMap<QString, QString> parameters;
    // Names and values alternate in the list; a last name without a value would be ignored.
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        parameters.insert(pairs.at(i), pairs.at(i + 1));

    LoopbackServer server;
    QCOMPARE(httpGet(server.url("/updates.php"), parameters, 10),
             QStringLiteral("<latest>v2.10.0 é</latest>"));
    // The target is recorded undecoded, so this compares the exact escapes sent. Without
    // parameters there must not even be a "?".
    QCOMPARE(server.requestTargets, QStringList {"/updates.php" + query});
}

void TestHttpLoader::onlySafeAddressesAreFetched_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << "https://updates.example.org/updates.php" << true;
    QTest::newRow("http to another host") << "http://updates.example.org/updates.php" << false;
    QTest::newRow("http to loopback") << "http://127.0.0.1:8080/updates.php" << true;
    QTest::newRow("http to localhost") << "http://localhost/updates.php" << true;
    QTest::newRow("http to IPv6 loopback") << "http://[::1]/updates.php" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no host") << "https:///updates.php" << false;
}

void TestHttpLoader::onlySafeAddressesAreFetched()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(HttpLoader::isAllowedAddress(QUrl(address)), allowed);
    if (!allowed) {
        HttpLoader loader;
        // Refusal must leave the loader finished with an empty result, so that code waiting on
        // isFinished() does not wait for a request that never started.
        QVERIFY(!loader.get(address, {}));
        QVERIFY(loader.isFinished());
        QVERIFY(loader.result().isEmpty());
    }
}

void TestHttpLoader::replyBodyComesBackAtOnce()
{
    LoopbackServer server;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!httpGet(server.url("/ok"), {}, 30).isEmpty());
    // Waiting ends with the reply, not with the limit.
    QVERIFY(clock.elapsed() < 15000);
}

void TestHttpLoader::failuresGiveEmptyText()
{
    LoopbackServer server;
    QCOMPARE(httpGet(server.url("/missing"), {}, 10), QString());
    // This call lasts for its whole limit, hence the short one.
    QCOMPARE(httpGet(server.url("/silent"), {}, 1), QString());
    // Shows that both requests reached the server, so the empty texts do not come from a failed
    // connection. The extra parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(server.requestTargets, (QStringList {"/missing", "/silent"}));
}

void TestHttpLoader::secondGetDiscardsTheFirst()
{
    LoopbackServer server;
    HttpLoader loader;
    QVERIFY(loader.get(server.url("/silent"), {}));
    QVERIFY(!loader.isFinished());
    QVERIFY(loader.get(server.url("/ok"), {}));
    // Creating the spy after get() loses no reply, because the server cannot answer before wait()
    // runs events. Signals sent while the first request was being dropped are not counted.
    QSignalSpy finished(&loader, &HttpLoader::finished);
    QVERIFY(finished.wait(10000));
    // A count of two would mean that the dropped request was reported as well.
    QCOMPARE(finished.count(), 1);
    QVERIFY(loader.isFinished());
    QCOMPARE(loader.result(), QStringLiteral("<latest>v2.10.0 é</latest>"));
}

MORVANE_TEST(TestHttpLoader)
#include "test_httploader.moc"

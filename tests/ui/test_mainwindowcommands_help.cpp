/*
 * Triggers the window's help, feedback, exit and update commands and checks what leaves the
 * program. Before each test init() builds a new window and diverts help topics into m_topics and
 * https and mailto addresses into m_urls, so no browser or mail program starts; cleanup() takes
 * both diversions away again. The update tests point the host setting at a loopback UpdateServer,
 * run the check to its end and put the setting back before they compare, because a failed QCOMPARE
 * leaves the test at once. Message boxes are read from a FakePrompts object created before the
 * command, passing notes from a NoteListener.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/sysinfo.h"
#include "document/autorecovery.h"
#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/dialogs/checkupdatesdlg.h"
#include "ui/dialogs/gettingstarteddialog.h"
#include "ui/help.h"
#include "ui/mainwindow/updatecheck.h"
#include "widgetprobes.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

// Records the addresses handed to the desktop, for the schemes it is installed for.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this slot by the name "open" passed to setUrlHandler(), so a rename
    // here has to be made in init() too; the build would not notice.
    void open(const QUrl &url) { urls << url; }
};

// A web server on the loopback address that answers every GET with one body, or never.
class UpdateServer : public QObject
{
    Q_OBJECT

public:
    // With answers set to false the server still accepts and records the request but leaves the
    // client waiting.
    explicit UpdateServer(const QByteArray &body, bool answers = true)
        : m_body(body)
        , m_answers(answers)
    {
        // No port is given, so the system picks a free one. This has to happen before host() is
        // called, which reports that port.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &UpdateServer::onConnection);
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    // The path and query of the last request.
    QString request;

private:
    void onConnection()
    {
        // The socket is a child of m_server and goes with it at the latest, so nothing here
        // deletes it.
        QTcpSocket *socket = m_server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray head = socket->readAll();
            // The request line ends at the first carriage return. From "GET /updates.php?f=m
            // HTTP/1.1" the second word, "/updates.php?f=m", is kept; value(1) gives an empty
            // string if there is no second word.
            request = QString::fromLatin1(head.left(head.indexOf('\r')).split(' ').value(1));
            if (!m_answers)
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
            // Closes only after the bytes written above have gone out, so the reply is not cut
            // short.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QByteArray m_body;
    bool m_answers = true;
};

// Hears the notes of the update check as they are shown.
class NoteListener : public QObject
{
public:
    // One text per note shown, in order: replies() expects the opening note at 0 and, for a
    // current version, the result at 1.
    QStringList texts;

protected:
    // Installed on the application object, it sees the events of all widgets and picks out the
    // notes by type. The text is copied at the moment of showing, so the list does not depend on
    // how long a note lives.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *note = qobject_cast<CheckUpdatesDlg *>(watched))
                texts << note->textLabel()->text();
        }
        // False passes the event on to its receiver, so listening changes nothing on the screen.
        return false;
    }
};

// The Help menu, feedback, Exit and the update check.
class TestMainWindowCommandsHelp : public QObject
{
    Q_OBJECT

    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }

    // Both values go in with one arg() call, which replaces the two markers in a single pass.
    // Chained calls would take the "%2" inside an encoded version such as "2%2E10%2E1" for a
    // marker. Nothing is escaped for XML, so callers pass text that fits an attribute.
    static QByteArray reply(const QString &version, const QString &url)
    {
        return QStringLiteral("<?xml version=\"1.0\"?><updates><windows><latest version=\"%1\" url=\"%2\"/>"
                              "</windows></updates>")
            .arg(version, url)
            .toUtf8();
    }

private slots:
    void init()
    {
        m_window = std::make_unique<MainWindow>();
        m_topics.clear();
        m_previousHelp = setHelpTopicHandler([this](const QString &topic, QWidget *) {
            m_topics << topic;
            return true;
        });
        // Handlers are kept per scheme. The list in cleanup() has to name the same schemes, or the
        // desktop would go on calling m_urls after the test.
        for (const char *scheme : {"https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_urls, "open");
        // One test object serves all the tests and data rows, so the addresses of the previous one
        // have to go.
        m_urls.urls.clear();
    }

    void cleanup()
    {
        removeAutoRecoveryFile();
        for (const char *scheme : {"https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        // The handler set in init() captures this test object, so it must not stay installed for
        // other test classes.
        setHelpTopicHandler(m_previousHelp);
        m_window.reset();
    }

    void helpOpensTheShownItemsTopic()
    {
        action("m_helpAction")->trigger();
        QCOMPARE(m_topics, QStringList {"Introduction"});
        m_window->scene()->addClipboardInput(QStringLiteral("a\n1\n"), QPointF(0, 0));
        // Called by hand, so the test does not depend on when the scene reports its selection.
        m_window->onGraphSelectionChanged();
        // The expected topic comes from the item itself; the test checks that the window asks the
        // item, not which topic an input has.
        const QString topic = m_window->scene()->inputNodes().first()->helpTopic();
        action("m_helpAction")->trigger();
        QCOMPARE(m_topics, (QStringList {"Introduction", topic}));
    }

    void helpTopics_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("topic");
        QTest::newRow("quick start") << QStringLiteral("m_helpQuickStartAction")
                                     << QStringLiteral("Quick_start_guide");
        QTest::newRow("expert tips") << QStringLiteral("m_helpExpertTipsAction")
                                     << QStringLiteral("Expert_tips");
        QTest::newRow("shortcuts") << QStringLiteral("m_helpKeyboardShortcutsAction")
                                   << QStringLiteral("Keyboard_shortcuts");
    }

    void helpTopics()
    {
        QFETCH(QString, actionName);
        QFETCH(QString, topic);
        m_window->findChild<QAction *>(actionName)->trigger();
        // init() runs before each data row, so a list of exactly one topic also proves that
        // nothing else was asked for.
        QCOMPARE(m_topics, QStringList {topic});
    }

    void webPages_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("address");
        QTest::newRow("faq") << QStringLiteral("m_helpFAQAction")
                             << QStringLiteral("https://www.palvenor.example/faq.html");
        QTest::newRow("forum") << QStringLiteral("m_helpForumAction")
                               << QStringLiteral("https://forum.palvenor.example/");
        QTest::newRow("support") << QStringLiteral("m_helpSupportAction")
                                 << QStringLiteral("https://www.palvenor.example/support.html");
        QTest::newRow("newsletter") << QStringLiteral("m_helpSubscribeToNewsletterAction")
                                    << QStringLiteral("https://www.palvenor.example/subscribe.html");
    }

    void webPages()
    {
        QFETCH(QString, actionName);
        QFETCH(QString, address);
        m_window->findChild<QAction *>(actionName)->trigger();
        QCOMPARE(m_urls.urls.size(), 1);
        // Only the part before the query is compared, so an action may add parameters of its own.
        QCOMPARE(m_urls.urls.first().adjusted(QUrl::RemoveQuery).toString(), address);
    }

    // The welcome's default button, pressed with Enter, opens the quick start guide in the help
    // window; nothing leads to the introduction video's page, which does not exist.
    void gettingStartedLeadsToTheQuickStartGuide()
    {
        GettingStartedDialog dialog(m_window.get());
        // Has to be set up before exec(), which does not return until the dialog is closed, here
        // by the key.
        onModal([](QWidget *shown) { QTest::keyClick(shown, Qt::Key_Return); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(m_topics, QStringList {"Quick_start_guide"});
        QVERIFY(m_urls.urls.isEmpty());
        for (const QAction *item : m_window->findChildren<QAction *>())
            QVERIFY2(!item->text().contains(QStringLiteral("Video")), qPrintable(item->text()));
    }

    void feedbackOpensAMail_data()
    {
        QTest::addColumn<bool>("mailProgram");
        QTest::newRow("mail program") << true;
        QTest::newRow("none") << false;
    }

    void feedbackOpensAMail()
    {
        QFETCH(bool, mailProgram);
        FakePrompts prompts;
        // The offscreen platform opens nothing by itself.
        if (!mailProgram)
            QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        m_window->onFeedbackClicked();
        if (mailProgram) {
            QCOMPARE(m_urls.urls.size(), 1);
            QCOMPARE(m_urls.urls.first().toString(),
                     QStringLiteral("mailto:support@palvenor.example?subject=Feedback"));
            QVERIFY(prompts.prompts.isEmpty());
        } else {
            // Without a handler for mailto the opening fails, and the message has to carry the
            // address so that the user can write by hand.
            QCOMPARE(prompts.prompts.size(), 1);
            QCOMPARE(prompts.prompts.first().text,
                     QStringLiteral(
                         "Morvane is unable to interface with your email. Please email your feedback to "
                         "support@palvenor.example."));
        }
    }

    void exitWaitsForTheRunToEnd()
    {
        // The checks of isVisible() mean something only for a window that was on the screen
        // before.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->setWindowModified(false);
        // Only the flag is set, no graph is processed, so the test decides when the "run" ends.
        m_window->scene()->setRunning(true);
        action("m_fileExitAction")->trigger();
        QVERIFY(m_window->isVisible());
        m_window->scene()->setRunning(false);
        // Exit is asked for a second time; the test does not look at whether the first request
        // would take effect by itself.
        action("m_fileExitAction")->trigger();
        QVERIFY(!m_window->isVisible());
    }

    void automaticChecksAreDue_data()
    {
        // The same day is written out in automaticChecksAreDue(); the two have to change together.
        const QDate today(2026, 3, 10);
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QDate>("lastCheck");
        QTest::addColumn<bool>("due");
        // The first two rows have a daily interval and no check so far, yet nothing is due: the
        // count of sessions has to reach 2 first.
        QTest::newRow("first session") << 0 << 0 << QDate() << false;
        QTest::newRow("second session") << 1 << 0 << QDate() << false;
        QTest::newRow("third session") << 2 << 1 << QDate() << true;
        QTest::newRow("weekly, 6 days") << 5 << 1 << today.addDays(-6) << false;
        QTest::newRow("weekly, 7 days") << 5 << 1 << today.addDays(-7) << true;
        QTest::newRow("daily, today") << 5 << 0 << today << false;
        QTest::newRow("daily, yesterday") << 5 << 0 << today.addDays(-1) << true;
        // 29 days before 10 March 2026 is 9 February, more than a calendar month ago, and still
        // not due: a month is counted in days here.
        QTest::newRow("monthly, 29 days") << 5 << 2 << today.addDays(-29) << false;
        QTest::newRow("never") << 5 << 3 << QDate() << false;
        // An interval outside 0 to 3 leads to a check even on the day of the last one, so a
        // damaged setting does not silence updates.
        QTest::newRow("unknown interval") << 5 << 9 << today << true;
    }

    void automaticChecksAreDue()
    {
        QFETCH(int, sessions);
        QFETCH(int, interval);
        QFETCH(QDate, lastCheck);
        QFETCH(bool, due);
        QCOMPARE(isAutoUpdateCheckDue(sessions, interval, lastCheck, QDate(2026, 3, 10)), due);
    }

    void theRequestHidesTheMachineId()
    {
        const QMap<QString, QString> manual = updateCheckQuery(false, 1, 4);
        // A manual check sends "m" here. An automatic one sends a number that follows the
        // interval: "30" for 2, and "0" for the unknown 7.
        QCOMPARE(manual.value("f"), QStringLiteral("m"));
        QCOMPARE(manual.value("s"), QStringLiteral("4"));
        // The program's version is also written into the texts of replies_data(), so a new version
        // means changing both places.
        QCOMPARE(manual.value("v"), QStringLiteral("2.10.0"));
        QCOMPARE(manual.value("p"), osVersionText());
        QCOMPARE(updateCheckQuery(true, 2, 4).value("f"), QStringLiteral("30"));
        QCOMPARE(updateCheckQuery(true, 7, 4).value("f"), QStringLiteral("0"));
        const QString hashed = hashedMachineId(QStringLiteral("0123456789abcdef"));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(hashed).hasMatch());
        QVERIFY(!hashed.contains(QLatin1String("0123456789abcdef")));
        // An empty id stays empty instead of turning into a hash that would look like a real
        // machine.
        QCOMPARE(hashedMachineId(QString()), QString());
        // Some machines give no id; then there is nothing to compare, and replies() accepts a
        // request without "m".
        if (!machineUniqueId().isEmpty())
            QCOMPARE(manual.value("m"), hashedMachineId(machineUniqueId()));
    }

    void onlyALoopbackHostIsAskedOverPlainHttp_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("address");
        QTest::newRow("site") << QStringLiteral("www.palvenor.example")
                              << QStringLiteral("https://www.palvenor.example/updates.php");
        QTest::newRow("loopback") << QStringLiteral("127.0.0.1:8080")
                                  << QStringLiteral("http://127.0.0.1:8080/updates.php");
        QTest::newRow("localhost") << QStringLiteral("localhost")
                                   << QStringLiteral("http://localhost/updates.php");
    }

    void onlyALoopbackHostIsAskedOverPlainHttp()
    {
        QFETCH(QString, host);
        QFETCH(QString, address);
        // The host alone decides the scheme, and a port is carried over. UpdateServer speaks plain
        // HTTP, so the tests below depend on the loopback exception.
        QCOMPARE(updateCheckAddress(host), address);
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opened");
        // Kinds are stored as int so that -1 can stand for "no message box": the result then
        // appears as a note.
        const int critical = int(FakePrompts::Kind::Critical);
        const int information = int(FakePrompts::Kind::Information);
        // The host matches the test server's while the port is left out, and this is accepted; the
        // "other host" row shows that a different host is not.
        const QString download = QStringLiteral("https://127.0.0.1/download.html");
        const QString newer
            = QStringLiteral("New version available!\nYou are using v2.10.0.\nThe latest production "
                             "version is v%1.\nClick \"OK\" to go to the download page and find out more.");
        const QString unusable = QStringLiteral("Unable to retrieve latest version information.");
        QTest::newRow("latest") << reply("2.10.0", download) << -1
                                << QStringLiteral(
                                       "You are using v2.10.0. This is the latest production version.")
                                << false;
        // Parts are compared as numbers: 9 is less than 10, so 2.9.9 is older than 2.10.0.
        // Compared as text it would look newer and open the download page.
        QTest::newRow("older") << reply("2.9.9", download) << information
                               << QStringLiteral(
                                      "You are using v2.10.0. The latest production version is v2.9.9.")
                               << false;
        QTest::newRow("major") << reply("3.0.0", download) << information << newer.arg("3.0.0") << true;
        QTest::newRow("patch") << reply("2.10.1", download) << information << newer.arg("2.10.1") << true;
        QTest::newRow("encoded") << reply("2%2E10%2E1", "https%3A%2F%2F127.0.0.1%2Fd") << information
                                 << newer.arg("2.10.1") << true;
        // From here to "plain http" the reply is readable XML with an unusable version or address.
        // All these rows give the same critical message and open nothing, even where the version
        // is newer.
        QTest::newRow("two parts") << reply("2.10", download) << critical << unusable << false;
        QTest::newRow("not a number") << reply("2.x.0", download) << critical << unusable << false;
        QTest::newRow("no url") << reply("3.0.0", QString()) << critical << unusable << false;
        QTest::newRow("other host") << reply("3.0.0", "https://elsewhere.example/d") << critical << unusable
                                    << false;
        QTest::newRow("plain http") << reply("3.0.0", "http://127.0.0.1/d") << critical << unusable << false;
        QTest::newRow("not xml") << QByteArray("<html") << critical
                                 << QStringLiteral("Unable to retrieve update information.") << false;
    }

    void replies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, opened);
        UpdateServer server(body);
        Settings *settings = appSettings();
        settings->setUpdateHost(server.host());
        FakePrompts prompts;
        NoteListener notes;
        qApp->installEventFilter(&notes);
        // The check has finished when trigger() returns. The server lives in this same thread, so
        // the check has to keep events flowing while it waits, or the request would never be
        // answered.
        action("m_helpCheckForUpdatesAction")->trigger();
        qApp->removeEventFilter(&notes);
        settings->setUpdateHost(QStringLiteral("www.palvenor.example"));

        QCOMPARE(notes.texts.value(0), QStringLiteral("Checking for Morvane software updates"));
        // Holds for each row, so an unusable reply counts as a check as well.
        QCOMPARE(settings->lastUpdatedCheck(), QDate::currentDate());
        const QUrlQuery query(QUrl(server.request));
        QCOMPARE(QUrl(server.request).path(), QStringLiteral("/updates.php"));
        QStringList keys;
        for (const auto &item : query.queryItems())
            keys << item.first;
        // The keys come in alphabetical order, as the QMap of updateCheckQuery() holds them.
        // Comparing the whole list makes sure that no further data is sent.
        QVERIFY2(keys == (QStringList {"f", "m", "p", "s", "v"})
                     || keys == (QStringList {"f", "p", "s", "v"}),
                 qPrintable(keys.join(',')));
        QCOMPARE(query.queryItemValue("f"), QStringLiteral("m"));
        if (kind < 0) {
            QVERIFY(prompts.prompts.isEmpty());
            QCOMPARE(notes.texts.value(1), text);
        } else {
            QCOMPARE(prompts.prompts.size(), 1);
            QCOMPARE(int(prompts.prompts.first().kind), kind);
            QCOMPARE(prompts.prompts.first().text, text);
        }
        QCOMPARE(m_urls.urls.size(), opened ? 1 : 0);
        // The prefix fits both "/download.html" and the "/d" of the encoded row.
        if (opened)
            QVERIFY(m_urls.urls.first().toString().startsWith(QLatin1String("https://127.0.0.1/d")));
    }

    void aServerTooSlowIsNoAnswer()
    {
        // The connection succeeds but no byte comes back, so only a time limit in the check itself
        // can end the wait.
        UpdateServer server(QByteArray(), false);
        appSettings()->setUpdateHost(server.host());
        FakePrompts prompts;
        checkForUpdates(m_window.get(), true);
        appSettings()->setUpdateHost(QStringLiteral("www.palvenor.example"));
        // The test sets no interval, so the 7 depends on the one already in the settings.
        QCOMPARE(QUrlQuery(QUrl(server.request)).queryItemValue("f"), QStringLiteral("7"));
        QCOMPARE(prompts.prompts.size(), 1);
        QVERIFY(prompts.prompts.first().text.startsWith(
            QLatin1String("Unable to retrieve updates information. Please "
                          "ensure you have a working Internet connection")));
    }

private:
    std::unique_ptr<MainWindow> m_window;
    QStringList m_topics;
    HelpTopicHandler m_previousHelp;
    UrlRecorder m_urls;
};

// The classes with Q_OBJECT are defined in this source file, so its moc file has to be included
// below them.
MORVANE_TEST(TestMainWindowCommandsHelp)
#include "test_mainwindowcommands_help.moc"

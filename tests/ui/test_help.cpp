#include "fakeprompts.h"
#include "services/settings.h"
#include "ui/help.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/howdoibutton.h"

#include "testregistry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

QList<QTextBrowser *> helpWindows()
{
    QList<QTextBrowser *> windows;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *browser = qobject_cast<QTextBrowser *>(widget); browser && browser->isWindow())
            windows.append(browser);
    }
    return windows;
}

void closeHelpWindows()
{
    for (QTextBrowser *window : helpWindows())
        delete window;
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void topicShowsInTheOneHelpWindow();
    void firstDisplayIsPlacedFromTheMainWindow();
    void topicWithoutPageSaysSo();
    void helpButtonOpensItsTopic();
    void howDoIQuestionsOfThisPlatform();
    void howDoIButtonCallsAttentionUntilUsed_data();
    void howDoIButtonCallsAttentionUntilUsed();
};

void TestHelp::cleanup()
{
    closeHelpWindows();
    setHelpTopicHandler(nullptr);
    appSettings()->setFirstHelpShow(true);
}

void TestHelp::topicShowsInTheOneHelpWindow()
{
    QWidget parent;
    QVERIFY(showHelpTopic(QStringLiteral("Locale"), &parent));
    QCOMPARE(helpWindows().size(), 1);
    QTextBrowser *window = helpWindows().first();
    QCOMPARE(window->source(), QUrl(QStringLiteral("qrc:/help/Locale.html")));
    QVERIFY(window->toPlainText().contains(QStringLiteral("How numbers and dates are read.")));
    QVERIFY(window->isVisible());

    QVERIFY(showHelpTopic(QStringLiteral("Locale"), &parent));
    QCOMPARE(helpWindows(), QList<QTextBrowser *> {window});
}

void TestHelp::firstDisplayIsPlacedFromTheMainWindow()
{
    FakePrompts prompts;
    auto main = std::make_unique<MainWindow>();
    main->setGeometry(100, 80, 1500, 700);
    QVERIFY(showHelpTopic(QStringLiteral("Locale"), main.get()));
    QTextBrowser *window = helpWindows().value(0);
    QVERIFY(window);
    // A margin of a tenth of the width, and at least 800 by 600.
    const QRect frame = main->geometry();
    QCOMPARE(frame.size(), QSize(1500, 700));
    QCOMPARE(window->geometry(), QRect(frame.x() + 150, frame.y() + 150, 1200, 600));
    QVERIFY(!appSettings()->firstHelpShow());

    window->setGeometry(30, 40, 900, 700);
    QVERIFY(showHelpTopic(QStringLiteral("Locale"), main.get()));
    QCOMPARE(window->geometry(), QRect(30, 40, 900, 700));

    // Also a new window after a restart keeps the size it is given.
    closeHelpWindows();
    main->setGeometry(0, 0, 2400, 1400);
    QVERIFY(showHelpTopic(QStringLiteral("Locale"), main.get()));
    QVERIFY(helpWindows().value(0)->geometry() != QRect(200, 200, 2000, 1000));
}

void TestHelp::topicWithoutPageSaysSo()
{
    FakePrompts prompts;
    QWidget parent;
    QVERIFY(!showHelpTopic(QStringLiteral("Quick_start_guide"), &parent));
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::Information);
    QCOMPARE(prompts.prompts.first().text,
             QStringLiteral("No help is installed for the topic 'Quick_start_guide'."));
    QVERIFY(helpWindows().isEmpty());
    QVERIFY(appSettings()->firstHelpShow());
}

void TestHelp::helpButtonOpensItsTopic()
{
    QStringList topics;
    setHelpTopicHandler([&](const QString &topic, QWidget *) {
        topics.append(topic);
        return true;
    });
    HelpButton button(nullptr, QStringLiteral("File_formats"));
    button.click();
    HelpButton empty(nullptr, QString());
    empty.click();
    QCOMPARE(topics, QStringList {"File_formats"});
}

void TestHelp::howDoIQuestionsOfThisPlatform()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("howdoi.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(" Linux ^ How do I join two files? ^ Join \n"
               "all^How do I sort?^Sort\n"
               "win^How do I use the registry?^Registry\n"
               "\n"
               "all^Two parts only\n"
               "all^Four^parts^here\n"
               "ALL^A question without a topic^\n"
               "all^How do I sort?^Sort_rows\n");
    file.close();

    HowDoIButton button;
    button.readQuestions(path);
    QCOMPARE(button.questions(),
             (QStringList {"How do I join two files?", "How do I sort?", "A question without a topic",
                           "How do I sort?"}));
    QCOMPARE(button.topic(QStringLiteral("How do I join two files?")), QStringLiteral("Join"));
    // A later line with the same question takes over its topic.
    QCOMPARE(button.topic(QStringLiteral("How do I sort?")), QStringLiteral("Sort_rows"));

    std::unique_ptr<QMenu> menu(button.createMenu());
    QStringList entries;
    for (QAction *action : menu->actions())
        entries.append(action->text() + QLatin1Char('>') + action->data().toString());
    QCOMPARE(entries,
             (QStringList {"How do I join two files?>Join", "How do I sort?>Sort_rows",
                           "How do I sort?>Sort_rows"}));

    QStringList topics;
    setHelpTopicHandler([&](const QString &topic, QWidget *) {
        topics.append(topic);
        return true;
    });
    menu->actions().first()->trigger();
    QCOMPARE(topics, QStringList {"Join"});

    button.readQuestions(folder.filePath(QStringLiteral("missing.txt")));
    QVERIFY(button.questions().isEmpty());
}

void TestHelp::howDoIButtonCallsAttentionUntilUsed_data()
{
    QTest::addColumn<int>("sessions");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("tenth start") << 10 << false << true;
    QTest::newRow("eleventh start") << 11 << false << false;
    QTest::newRow("used before") << 2 << true << false;
}

void TestHelp::howDoIButtonCallsAttentionUntilUsed()
{
    QFETCH(int, sessions);
    QFETCH(bool, clicked);
    QFETCH(bool, highlighted);
    Settings *settings = appSettings();
    settings->setValue(QStringLiteral("sessions"), sessions);
    settings->setHowDoIClicked(clicked);

    HowDoIButton button;
    QCOMPARE(button.styleSheet(), highlighted ? QStringLiteral("QPushButton{ color: #fc3300; }") : QString());

    QTimer::singleShot(0, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    button.click();
    QVERIFY(button.styleSheet().isEmpty());
    QVERIFY(settings->howDoIClicked());
    QVERIFY(settings->flag(QStringLiteral("tip_how_do_I")));

    settings->remove(QStringLiteral("sessions"));
    settings->setHowDoIClicked(false);
    settings->setCachedValue(QStringLiteral("tip_how_do_I"), false);
}

MORVANE_TEST(TestHelp)
#include "test_help.moc"

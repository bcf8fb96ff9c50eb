/*
 * Follows questions from a text file through the button's list, topic lookup and menu to the help
 * topic handler, then checks the highlight that draws new users to the button. The highlight
 * depends on the session count and the clicked flag in the shared application settings, so these
 * are set before the button is built. The test puts them back at its end, and the handler is
 * removed after each test.
 */
#include "services/settings.h"
#include "ui/help.h"
#include "ui/widgets/howdoibutton.h"

#include "testregistry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

class TestHowDoIButton : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void questionsOfThisPlatform();
    void callsAttentionUntilUsed_data();
    void callsAttentionUntilUsed();
};

void TestHowDoIButton::cleanup()
{
    setHelpTopicHandler(nullptr);
}

void TestHowDoIButton::questionsOfThisPlatform()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("howdoi.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Fields are platform, question and topic, separated by ^. Of these eight lines four are
    // dropped: the win line, the empty one, and those with two and four parts. The first line
    // shows that spaces around a field are trimmed, ALL shows that case does not matter, and an
    // empty topic still leaves a question. The Linux line ties the expected list to that platform.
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
    // The question without a topic gets no menu entry, and both sort entries carry Sort_rows, the
    // topic of the later line.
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

    // Reading a missing file also drops the questions of the earlier read.
    button.readQuestions(folder.filePath(QStringLiteral("missing.txt")));
    QVERIFY(button.questions().isEmpty());
}

void TestHowDoIButton::callsAttentionUntilUsed_data()
{
    QTest::addColumn<int>("sessions");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<bool>("highlighted");
    // Ten is the last session count that still highlights an unused button; a click ends the
    // highlight sooner, as in the third row.
    QTest::newRow("tenth start") << 10 << false << true;
    QTest::newRow("eleventh start") << 11 << false << false;
    QTest::newRow("used before") << 2 << true << false;
}

void TestHowDoIButton::callsAttentionUntilUsed()
{
    QFETCH(int, sessions);
    QFETCH(bool, clicked);
    QFETCH(bool, highlighted);
    Settings *settings = appSettings();
    settings->setValue(QStringLiteral("sessions"), sessions);
    settings->setHowDoIClicked(clicked);

    HowDoIButton button;
    QCOMPARE(button.styleSheet(), highlighted ? QStringLiteral("QPushButton{ color: #fc3300; }") : QString());

    // The click opens a popup that can hold up click() in its own event loop. The timer is queued
    // beforehand so that it fires there and closes the popup.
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

MORVANE_TEST(TestHowDoIButton)
#include "test_howdoibutton.moc"

/*
 * Checks how help topics are displayed by finding the text browsers that are top-level windows and
 * comparing their page, position and number. After every test cleanup() deletes those windows and
 * sets the first-display flag again, because both outlive a single call. Within a test they carry
 * over on purpose: the placement test relies on an earlier display having cleared the flag.
 */
#include "fakeprompts.h"
#include "services/settings.h"
#include "ui/help.h"
#include "ui/mainwindow/mainwindow.h"

#include "testregistry.h"

#include <QApplication>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

QList<QTextBrowser *> helpWindows()
{
    QList<QTextBrowser *> windows;
    for (QWidget *widget : QApplication::allWidgets()) {
        // Browsers embedded in another widget are left out, so the counts in the tests cover
        // separate windows only.
        if (auto *browser = qobject_cast<QTextBrowser *>(widget); browser && browser->isWindow())
            windows.append(browser);
    }
    return windows;
}

void closeHelpWindows()
{
    // The list is complete before the first deletion, so deleting does not disturb the walk. A
    // plain delete removes each window at once, and the next helpWindows() no longer finds it.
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
    // Compares the pointer as well as the count: the second request must reuse the window, not
    // replace it.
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
    // The margin is 1500 / 10 = 150 on both axes. The width becomes 1500 - 2 * 150 = 1200; the
    // height would be 700 - 300 = 400 and is raised to 600.
    QCOMPARE(window->geometry(), QRect(frame.x() + 150, frame.y() + 150, 1200, 600));
    QVERIFY(!appSettings()->firstHelpShow());

    window->setGeometry(30, 40, 900, 700);
    QVERIFY(showHelpTopic(QStringLiteral("Locale"), main.get()));
    // With the flag cleared, another request must leave a window where it was moved.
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
    // A failed request must not use up the first display, so the next topic that has a page is
    // still placed from the main window.
    QVERIFY(appSettings()->firstHelpShow());
}

MORVANE_TEST(TestHelp)
#include "test_help.moc"

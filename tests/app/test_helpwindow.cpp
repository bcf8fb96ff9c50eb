#include "app/registry.h"
#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "services/settings.h"
#include "transforms/transform.h"
#include "ui/canvas/actionbutton.h"
#include "ui/canvas/actionpane.h"
#include "ui/help.h"
#include "ui/help/helpbrowser.h"
#include "ui/help/helpwindow.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/widgets/helpbutton.h"

#include "testregistry.h"

#include <QApplication>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QList<HelpWindow *> helpWindows()
{
    QList<HelpWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<HelpWindow *>(widget))
            windows.append(window);
    }
    return windows;
}

HelpWindow *helpWindow()
{
    return helpWindows().value(0);
}

void closeHelpWindows()
{
    for (HelpWindow *window : helpWindows())
        delete window;
}

QString unableText(const QString &topic, const QString &path)
{
    return QStringLiteral("Unable to display topic '%1' in Help file '%2'.\nThis can be due to unusual characters "
                          "(such as '%') in the name of the folder where Morvane is installed.")
        .arg(topic, path);
}

} // namespace

// The help window over the help file that the build puts beside the tests.
class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void topicOpensInTheOneHelpWindow();
    void linksLeadToOtherTopics();
    void indexAndSearchFindTopics();
    void firstDisplayIsPlacedFromTheMainWindow();
    void unusableFileOrTopicGivesTheMessage_data();
    void unusableFileOrTopicGivesTheMessage();
    void f1AndHelpButtonsOpenTheirTopics();
};

void TestHelp::cleanup()
{
    closeHelpWindows();
    setHelpTopicHandler(nullptr);
    setHelpFilePath(QString());
    appSettings()->setFirstHelpShow(true);
    removeTransformPrototypes();
}

void TestHelp::topicOpensInTheOneHelpWindow()
{
    QWidget parent;
    QVERIFY(showHelpTopic(QStringLiteral("Locale"), &parent));
    QCOMPARE(helpWindows().size(), 1);
    HelpWindow *window = helpWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->currentTopic(), QStringLiteral("Locale"));
    QVERIFY(window->browser()->toPlainText().contains(QStringLiteral("Set the locale for the current .transform file:")));
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("m_sideTabs"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Contents"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Index"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Search"));

    // A generated page: a transform's options with their labels, defaults and choices.
    QVERIFY(showHelpTopic(QStringLiteral("Dedupe"), &parent));
    QCOMPARE(helpWindows(), QList<HelpWindow *> {window});
    const QString dedupe = window->browser()->toPlainText();
    for (const char *text : {"Remove duplicate rows by matching values in all the selected columns.", "Closeness",
                             "80%", "From 40 to 99.", "Fuzzy", "case sensitive", "deduplication"})
        QVERIFY2(dedupe.contains(QLatin1String(text)), text);
}

void TestHelp::linksLeadToOtherTopics()
{
    QVERIFY(showHelpTopic(QStringLiteral("Quick_start_guide"), nullptr));
    HelpBrowser *browser = helpWindow()->browser();
    emit browser->anchorClicked(QUrl(QStringLiteral("Batch_processing.html")));
    QCOMPARE(helpWindow()->currentTopic(), QStringLiteral("Batch_processing"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Batch Process...")));
    browser->backward();
    QCOMPARE(helpWindow()->currentTopic(), QStringLiteral("Quick_start_guide"));
}

void TestHelp::indexAndSearchFindTopics()
{
    QVERIFY(showHelpTopic(QStringLiteral("Introduction"), nullptr));
    HelpWindow *window = helpWindow();
    auto *filter = window->findChild<QLineEdit *>(QStringLiteral("m_indexFilter"));
    auto *index = window->findChild<QHelpIndexWidget *>();
    QVERIFY(filter && index);
    QTRY_VERIFY(index->model()->rowCount() > 100);
    QTest::keyClicks(filter, QStringLiteral("deduplication"));
    QTRY_COMPARE(index->model()->rowCount(), 1);
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(window->currentTopic(), QStringLiteral("Dedupe"));

    auto *search = window->findChild<QHelpSearchEngine *>();
    QVERIFY(search);
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
    QVERIFY(indexed.count() > 0 || indexed.wait(30000));
    search->search(QStringLiteral("wildcard"));
    QVERIFY(searched.count() > 0 || searched.wait(30000));
    QStringList found;
    for (const QHelpSearchResult &result : search->searchResults(0, search->searchResultCount()))
        found.append(result.url().fileName());
    QVERIFY2(found.contains(QStringLiteral("Batch_processing.html")), qPrintable(found.join(QLatin1Char(' '))));
}

void TestHelp::firstDisplayIsPlacedFromTheMainWindow()
{
    FakePrompts prompts;
    auto main = std::make_unique<MainWindow>();
    main->setGeometry(100, 80, 1500, 700);
    QVERIFY(showHelpTopic(QStringLiteral("Locale"), main.get()));
    HelpWindow *window = helpWindow();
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
    QVERIFY(helpWindow()->geometry() != QRect(200, 200, 2000, 1000));
}

void TestHelp::unusableFileOrTopicGivesTheMessage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("topic");
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("Locale");
    QTest::newRow("damaged file") << QByteArray("SQLite format 3\0 but nothing after", 34) << QStringLiteral("Locale");
    QTest::newRow("text file") << QByteArray("<html>Locale</html>") << QStringLiteral("Locale");
    QTest::newRow("unknown topic") << QByteArray("real") << QStringLiteral("No_such_topic");
}

void TestHelp::unusableFileOrTopicGivesTheMessage()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, topic);
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Morvane.qch"));
    if (content == "real") {
        path = helpFilePath();
    } else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    setHelpFilePath(path);
    FakePrompts prompts;
    QWidget parent;
    QVERIFY(!showHelpTopic(topic, &parent));
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::Critical);
    QCOMPARE(prompts.prompts.first().text, unableText(topic, path));
    QVERIFY(helpWindows().isEmpty());
    QVERIFY(appSettings()->firstHelpShow());
}

void TestHelp::f1AndHelpButtonsOpenTheirTopics()
{
    installTransformPrototypes(transformFactories());
    FakePrompts prompts;
    auto main = std::make_unique<MainWindow>();
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_F1);
    QVERIFY(helpWindow());
    QCOMPARE(helpWindow()->currentTopic(), QStringLiteral("Introduction"));

    ActionPaneWidgets *palette = main->actionPane()->palette();
    palette->fromFileButton()->helpButton()->click();
    QCOMPARE(helpWindow()->currentTopic(), QStringLiteral("Input_data"));
    palette->toFileButton()->helpButton()->click();
    QCOMPARE(helpWindow()->currentTopic(), QStringLiteral("Output_data"));
    bool sortFound = false;
    for (TransformButton *button : palette->transformButtons()) {
        if (button->transform()->identifier() != QLatin1String("Sort"))
            continue;
        button->helpButton()->click();
        QCOMPARE(helpWindow()->currentTopic(), QStringLiteral("Sort"));
        sortFound = true;
    }
    QVERIFY(sortFound);
    QCOMPARE(helpWindows().size(), 1);

    // F1 with an item shown opens the item's topic.
    main->scene()->addClipboardInput(QStringLiteral("a\n1\n"), QPointF(0, 0));
    main->onGraphSelectionChanged();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_F1);
    QCOMPARE(helpWindow()->currentTopic(), QStringLiteral("Input_data"));
    for (const FakePrompts::Prompt &prompt : prompts.prompts)
        QVERIFY2(prompt.kind != FakePrompts::Kind::Critical, qPrintable(prompt.text));
}

MORVANE_TEST(TestHelp)
#include "test_helpwindow.moc"

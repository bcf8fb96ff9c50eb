/*
 * Drives the help window through real widgets and checks which topic it shows, where it is placed
 * and whether it still takes input beside a modal dialog. Tests open help by calling
 * showHelpTopic, by clicking a help button or by pressing F1, then look the window up among the
 * application's top-level widgets and read its current topic. The help file path, the topic
 * handler, the first-show setting and the transform prototypes outlive a single test, so cleanup
 * puts them back after each one. A table of dialogs with their expected topics feeds the test that
 * goes through the dialogs one by one.
 */
#include "app/registry.h"
#include "document/batchvalues.h"
#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "services/settings.h"
#include "transforms/transform.h"
#include "ui/canvas/actionbutton.h"
#include "ui/canvas/actionpane.h"
#include "ui/dataview/comparedatasetsdialog.h"
#include "ui/dataview/compareheadersdialog.h"
#include "ui/dialogs/fileextensiontypedialog.h"
#include "ui/dialogs/localedialog.h"
#include "ui/dialogs/nodesummarydialog.h"
#include "ui/dialogs/preferencesdialog.h"
#include "ui/dialogs/texteditdlg.h"
#include "ui/help.h"
#include "ui/help/helpbrowser.h"
#include "ui/help/helpwindow.h"
#include "ui/itempanes/columnchoicefamily.h"
#include "ui/itempanes/columnchoicesdialog.h"
#include "ui/itempanes/fixedwidthmanualdialog.h"
#include "ui/itempanes/metainfotextdialog.h"
#include "ui/itempanes/schemadialog.h"
#include "ui/mainwindow/batchprocessdialog.h"
#include "ui/mainwindow/commandlinedialog.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/parameters/filtercolumnstablewidget.h"
#include "ui/parameters/sortcolumnstablewidget.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/hoverbutton.h"

#include "testregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Looks the windows up afresh on each call, so a window deleted since the last call is no longer
// in the list. Hidden windows count too, since top-level widgets are listed whether or not they
// are visible.
QList<HelpWindow *> helpWindows()
{
    QList<HelpWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<HelpWindow *>(widget))
            windows.append(window);
    }
    return windows;
}

// Null when no help window exists, because value() gives a default pointer for an index outside
// the list. Tests that use the result without checking it rely on help having been opened just
// before.
HelpWindow *helpWindow()
{
    return helpWindows().value(0);
}

// The loop walks a list built before the first delete, so removing windows from the application
// does not disturb it. Plain delete takes effect at once, where deleteLater would leave the window
// to be found by the next test.
void closeHelpWindows()
{
    for (HelpWindow *window : helpWindows())
        delete window;
}

// Both values go in through one arg() call, which replaces the markers in a single pass. With two
// chained calls, a topic or path that itself contained "%1" or "%2" would be altered by the
// second. The quoted '%' in the text has no digit after it and stays as it is.
QString unableText(const QString &topic, const QString &path)
{
    return QStringLiteral(
               "Unable to display topic '%1' in Help file '%2'.\nThis can be due to unusual characters "
               "(such as '%') in the name of the folder where Morvane is installed.")
        .arg(topic, path);
}

// The dialogs that have a help topic, made as their callers make them, over the main window.
struct DialogWithHelp
{
    // Given as the failure message of the checks in the loop, since one test function covers the
    // whole table and would not otherwise say which dialog failed.
    const char *name;
    // The topic that both the Help button and F1 must open, spelled as currentTopic() returns it.
    const char *topic;
    // Returns a new dialog that the caller owns. The main window passed in must have its scene
    // filled first, as some rows hand the scene's nodes to the dialog.
    std::function<QDialog *(MainWindow *)> make;
};

const QList<DialogWithHelp> &dialogsWithHelp()
{
    // Static because the Batch Process row passes its address on: it has to exist whenever that
    // row's function runs, long after this function has returned. A static can also be named in
    // the lambda without a capture.
    static BatchValues batchValues;
    static const QList<DialogWithHelp> dialogs {
        {"Batch Process", "Batch_processing",
         [](MainWindow *main) {
             return new BatchProcessDialog(main, main->scene(), &batchValues, QString());
         }},
        {"Command Line", "Command_line_arguments",
         [](MainWindow *main) {
             return new CommandLineDialog(main, QStringLiteral("morvane -cli"), QString());
         }},
        {"Preferences", "Preferences_window", [](MainWindow *main) { return new PreferencesDialog(main); }},
        {"Locale", "Locale", [](MainWindow *main) { return new LocaleDialog(main, QLocale::c()); }},
        {"Set Default File Type", "File_formats",
         [](MainWindow *main) {
             return new FileExtensionTypeDialog(main, QStringLiteral("dat"),
                                                {FileType::DelimitedText, FileType::Json});
         }},
        {"Schema", "Schemas",
         [](MainWindow *main) { return new SchemaDialog(main, Schema(), {QStringLiteral("a")}); }},
        {"Fixed Column Widths", "Fixed_width_format",
         [](MainWindow *main) { return new FixedWidthManualDialog(main, {2}, {QStringLiteral("abcd")}); }},
        {"Meta Information", "Meta_info",
         [](MainWindow *main) {
             return new MetaInfoTextDialog(main, QString(), QStringLiteral("a"), true, true);
         }},
        {"Item Summary", "Expert_tips",
         [](MainWindow *main) { return new NodeSummaryDialog(main, main->scene()); }},
        {"JSON Column Types", "Output_data",
         [](MainWindow *main) {
             return new ColumnChoicesDialog(main, ColumnChoiceFamily::jsonTypes(), {QStringLiteral("a")},
                                            {0});
         }},
        {"Compare Data", "Expert_tips",
         [](MainWindow *main) { return new CompareDatasetsDialog(main, main->scene()->nodes()); }},
        {"Compare Headers", "Expert_tips",
         [](MainWindow *main) { return new CompareHeadersDialog(main, main->scene()->nodes()); }},
        {"Notes", "Comments",
         [](MainWindow *main) {
             // The last argument is the same text as this row's topic; the two have to be changed
             // together.
             return new TextEditDlg(main, QStringLiteral("Notes"), QString(), false,
                                    QStringLiteral("Comments"));
         }},
    };
    return dialogs;
}

// Tries the standard Help button of the dialog's button boxes first and falls back to a HelpButton
// placed anywhere in the dialog. Null when the dialog has neither, which the caller has to check
// before clicking.
QAbstractButton *dialogHelpButton(QDialog *dialog)
{
    for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>()) {
        if (QPushButton *button = box->button(QDialogButtonBox::Help))
            return button;
    }
    return dialog->findChild<HelpButton *>();
}

// A click as the window system delivers it, which a modal dialog that blocks the window swallows.
void clickThroughWindow(QWidget *widget)
{
    // The event goes to the native window and not to the widget, so Qt's modality check applies to
    // it; a click sent straight to the widget would skip that check and prove nothing. The
    // position must therefore be in window coordinates: for a button at (200, 10) whose centre is
    // (15, 12), the click lands at (215, 22). The window must have been shown, or it has no handle
    // yet.
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

// Finds the action by its visible text, so a renamed action gives null here. The tests click this
// button because it changes the topic to Introduction, a visible sign that the click arrived.
QAbstractButton *helpWindowHomeButton(HelpWindow *window)
{
    auto *toolBar = window->findChild<QToolBar *>(QStringLiteral("m_navigationToolBar"));
    for (QAction *action : toolBar->actions()) {
        if (action->text() == QLatin1String("Introduction"))
            return qobject_cast<QAbstractButton *>(toolBar->widgetForAction(action));
    }
    return nullptr;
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
    void contentsOpenAPageOnOneClick();
    void indexAndSearchFindTopics();
    void firstDisplayIsPlacedFromTheMainWindow();
    void unusableFileOrTopicGivesTheMessage_data();
    void unusableFileOrTopicGivesTheMessage();
    void f1AndHelpButtonsOpenTheirTopics();
    void helpFromEveryDialogIsUsableWhileItIsOpen();
    void helpOpenBeforeADialogStaysUsable();
    void helpFromADialogOpensInsideTheScreen_data();
    void helpFromADialogOpensInsideTheScreen();
    void quickStartGuideMatchesNewFilterAndSort();
};

// Qt Test calls this after every test function and every data row, also after a failed one, so a
// test that stops halfway leaves no help window or changed path to the next.
void TestHelp::cleanup()
{
    closeHelpWindows();
    setHelpTopicHandler(nullptr);
    setHelpFilePath(QString());
    // Showing help clears this setting, as the placement test checks. Without the reset, the
    // result of that test would depend on the tests that ran before it.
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
    QVERIFY(window->browser()->toPlainText().contains(
        QStringLiteral("Set the locale for the current .transform file:")));
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("m_sideTabs"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Contents"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Index"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Search"));

    // A generated page: a transform's options with their labels, defaults and choices.
    QVERIFY(showHelpTopic(QStringLiteral("Dedupe"), &parent));
    // Compares the pointers themselves: the second topic must appear in the window already open,
    // not in a replacement that happens to be the only one.
    QCOMPARE(helpWindows(), QList<HelpWindow *> {window});
    const QString dedupe = window->browser()->toPlainText();
    // A missing text is itself the failure message, so the output names what the page lacks.
    for (const char *text :
         {"Remove duplicate rows by matching values in all the selected columns.", "Closeness", "80%",
          "From 40 to 99.", "Fuzzy", "case sensitive", "deduplication"})
        QVERIFY2(dedupe.contains(QLatin1String(text)), text);
}

void TestHelp::linksLeadToOtherTopics()
{
    QVERIFY(showHelpTopic(QStringLiteral("Quick_start_guide"), nullptr));
    HelpBrowser *browser = helpWindow()->browser();
    // Emitting the signal stands in for a click on the link and saves finding the link's position
    // in the laid-out page.
    emit browser->anchorClicked(QUrl(QStringLiteral("Batch_processing.html")));
    QCOMPARE(helpWindow()->currentTopic(), QStringLiteral("Batch_processing"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Batch Process...")));
    // Going back only works if following the link was recorded in the browser's history, so this
    // also checks that the link did not just replace the page.
    browser->backward();
    QCOMPARE(helpWindow()->currentTopic(), QStringLiteral("Quick_start_guide"));
}

void TestHelp::contentsOpenAPageOnOneClick()
{
    QVERIFY(showHelpTopic(QStringLiteral("Introduction"), nullptr));
    HelpWindow *window = helpWindow();
    // The click further down needs a view that is laid out on the screen; before that the item's
    // rectangle could not be relied on.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *contents = window->findChild<QHelpContentWidget *>(QStringLiteral("m_contents"));
    QVERIFY(contents);
    // The help engine fills the contents model in the background, so the rows are polled for and
    // not expected at once.
    QTRY_VERIFY(contents->model()->rowCount() > 0);
    // A page other than the one shown.
    contents->expandAll();
    QModelIndexList found;
    // Searches the whole tree from the first item and stops at one hit. It matches the title as
    // displayed, "Batch processing" with a space, while the topic compared at the end has an
    // underscore. The assignment sits inside the macro so that each retry searches again.
    QTRY_VERIFY(!(found = contents->model()->match(contents->model()->index(0, 0), Qt::DisplayRole,
                                                   QStringLiteral("Batch processing"), 1,
                                                   Qt::MatchExactly | Qt::MatchRecursive))
                     .isEmpty());
    const QModelIndex target = found.first();
    // visualRect() is only useful for an item within the visible part of the view, so the item is
    // scrolled there before its rectangle is taken.
    contents->scrollTo(target);
    const QRect cell = contents->visualRect(target);
    QVERIFY(!cell.isEmpty());
    // Sent to the viewport, as that is the widget of an item view that receives mouse events and
    // the one whose coordinates visualRect() uses.
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(window->currentTopic(), QStringLiteral("Batch_processing"));
}

void TestHelp::indexAndSearchFindTopics()
{
    QVERIFY(showHelpTopic(QStringLiteral("Introduction"), nullptr));
    HelpWindow *window = helpWindow();
    auto *filter = window->findChild<QLineEdit *>(QStringLiteral("m_indexFilter"));
    auto *index = window->findChild<QHelpIndexWidget *>();
    QVERIFY(filter && index);
    // Waits until the index has loaded, and makes sure that it is long. Otherwise the single row
    // expected after typing the filter could come from an index that was still filling.
    QTRY_VERIFY(index->model()->rowCount() > 100);
    QTest::keyClicks(filter, QStringLiteral("deduplication"));
    QTRY_COMPARE(index->model()->rowCount(), 1);
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(window->currentTopic(), QStringLiteral("Dedupe"));

    auto *search = window->findChild<QHelpSearchEngine *>();
    QVERIFY(search);
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
    // wait() only counts a signal that arrives after it is called, so the count is looked at first
    // for one that the spy has already caught. The same holds for the search below.
    QVERIFY(indexed.count() > 0 || indexed.wait(30000));
    search->search(QStringLiteral("wildcard"));
    QVERIFY(searched.count() > 0 || searched.wait(30000));
    QStringList found;
    // The results are pages, so the file name of each address is compared, with its .html ending,
    // and not a topic name.
    for (const QHelpSearchResult &result : search->searchResults(0, search->searchResultCount()))
        found.append(result.url().fileName());
    QVERIFY2(found.contains(QStringLiteral("Batch_processing.html")),
             qPrintable(found.join(QLatin1Char(' '))));
}

void TestHelp::firstDisplayIsPlacedFromTheMainWindow()
{
    // Declared before the main window and so destroyed after it: the fake is still in place while
    // the main window is torn down. The other tests that make a main window keep this order.
    FakePrompts prompts;
    auto main = std::make_unique<MainWindow>();
    main->setGeometry(100, 80, 1500, 700);
    QVERIFY(showHelpTopic(QStringLiteral("Locale"), main.get()));
    HelpWindow *window = helpWindow();
    QVERIFY(window);
    // A margin of a tenth of the width, and at least 800 by 600; then kept inside the screen.
    const QRect frame = main->geometry();
    QCOMPARE(frame.size(), QSize(1500, 700));
    // The width of 1500 gives a margin of 150 on each side: 1500 - 300 = 1200. The same margin
    // would leave a height of 700 - 300 = 400, which the minimum raises to 600.
    QCOMPARE(window->size(), QSize(1200, 600));
    const QRect available = window->screen()->availableGeometry();
    // The wanted corner is (100 + 150, 80 + 150) = (250, 230). QRect's right() is the last pixel
    // inside, so a window 1200 wide may start at right() - 1199 at most: on an area from 0 to 1919
    // that is 720, and 250 stands. The max() keeps the upper bound from falling below the lower
    // one on a small screen, which std::clamp does not allow.
    QCOMPARE(window->pos(),
             QPoint(std::clamp(frame.x() + 150, available.left(),
                               std::max(available.left(), available.right() - 1199)),
                    std::clamp(frame.y() + 150, available.top(),
                               std::max(available.top(), available.bottom() - 599))));
    // Placing from the main window is for the first display only, and this setting records that it
    // has happened.
    QVERIFY(!appSettings()->firstHelpShow());

    // Stands for a user moving and resizing the window; asking for a topic again must leave that
    // geometry alone.
    window->setGeometry(30, 40, 900, 700);
    QVERIFY(showHelpTopic(QStringLiteral("Locale"), main.get()));
    QCOMPARE(window->geometry(), QRect(30, 40, 900, 700));

    // Also a new window after a restart keeps the size it is given.
    closeHelpWindows();
    main->setGeometry(0, 0, 2400, 1400);
    QVERIFY(showHelpTopic(QStringLiteral("Locale"), main.get()));
    QVERIFY(helpWindow()->geometry() != QRect(200, 200, 2000, 1000));
}

// The content column has two special values: empty means that no file is written, and "real" means
// that the help file in use is kept. Anything else is written to the file as it stands.
void TestHelp::unusableFileOrTopicGivesTheMessage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("topic");
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("Locale");
    // The length is given because the text has a zero byte inside; without it the array would end
    // after the first 15 characters. The 34 bytes are those 15, the zero and the 18 that follow.
    // The first 16 are the mark that opens an SQLite database, so the file looks like one until it
    // is read further.
    QTest::newRow("damaged file") << QByteArray("SQLite format 3\0 but nothing after", 34)
                                  << QStringLiteral("Locale");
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
        // Only the topic is at fault in this row, so the message must name the path of the working
        // help file.
        path = helpFilePath();
    } else if (!content.isEmpty()) {
        // The file object ends with this block, which closes it and flushes the bytes before the
        // help code opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    setHelpFilePath(path);
    FakePrompts prompts;
    QWidget parent;
    // Each row must fail in the same way: false is returned and exactly one critical message names
    // both topic and path.
    QVERIFY(!showHelpTopic(topic, &parent));
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::Critical);
    QCOMPARE(prompts.prompts.first().text, unableText(topic, path));
    // A failed attempt leaves no empty window behind and does not use up the first display, so the
    // next one that succeeds is still placed from the main window.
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
    // Without this flag the test would pass even if the palette had no Sort button, since the loop
    // would then check nothing.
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
    // Called directly so that the new input counts as the item shown before F1 is pressed.
    main->onGraphSelectionChanged();
    // The help window opened earlier may hold the activation, and the key press is meant for the
    // main window.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_F1);
    QCOMPARE(helpWindow()->currentTopic(), QStringLiteral("Input_data"));
    for (const FakePrompts::Prompt &prompt : prompts.prompts)
        QVERIFY2(prompt.kind != FakePrompts::Kind::Critical, qPrintable(prompt.text));
}

// One main window and one help window for all the dialogs: each opens the help window that is
// already there, by its Help button and by F1.
void TestHelp::helpFromEveryDialogIsUsableWhileItIsOpen()
{
    FakePrompts prompts;
    auto main = std::make_unique<MainWindow>();
    // Two inputs, so that the dialogs that compare data and headers are made over two nodes.
    main->scene()->addClipboardInput(QStringLiteral("a\n1\n"), QPointF(0, 0));
    main->scene()->addClipboardInput(QStringLiteral("a\n2\n"), QPointF(200, 0));
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    for (const DialogWithHelp &row : dialogsWithHelp()) {
        const QString topic = QLatin1String(row.topic);
        // Modal as its caller's exec() makes it.
        std::unique_ptr<QDialog> open(row.make(main.get()));
        // show() returns at once, where exec() would block here in its own event loop. The
        // modality has to be set before the dialog is shown to take effect.
        open->setWindowModality(Qt::ApplicationModal);
        open->show();
        open->activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(open.get()), row.name);
        QAbstractButton *button = dialogHelpButton(open.get());
        QVERIFY2(button && button->isVisible(), row.name);
        clickThroughWindow(button);
        HelpWindow *window = helpWindow();
        QVERIFY2(window, row.name);
        QCOMPARE(window->currentTopic(), topic);

        // In front of the dialog, and it takes input while the dialog stays open.
        QCOMPARE(QApplication::activeModalWidget(), open.get());
        QTRY_VERIFY2(window->isActiveWindow(), row.name);
        // The transient parent is what keeps the help window above the dialog. It has to change
        // with each dialog, as the same help window serves the whole loop.
        QCOMPARE(window->windowHandle()->transientParent(), open->windowHandle());
        // Shows that the modal dialog does not swallow the help window's input. It also moves the
        // topic away from the expected one, so the F1 check below cannot pass on what the Help
        // button opened.
        clickThroughWindow(helpWindowHomeButton(window));
        QCOMPARE(window->currentTopic(), QStringLiteral("Introduction"));

        // F1 anywhere in the dialog does what its Help button does.
        open->activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(open.get()), row.name);
        QTest::keyClick(open->windowHandle(), Qt::Key_F1);
        QCOMPARE(window->currentTopic(), topic);

        // And after the dialog closed, above the main window again.
        open->reject();
        QVERIFY2(window->isVisible(), row.name);
        QCOMPARE(window->windowHandle()->transientParent(), main->windowHandle());
        clickThroughWindow(helpWindowHomeButton(window));
        QCOMPARE(window->currentTopic(), QStringLiteral("Introduction"));
    }
    QCOMPARE(helpWindows().size(), 1);
    for (const FakePrompts::Prompt &prompt : prompts.prompts)
        QVERIFY2(prompt.kind != FakePrompts::Kind::Critical, qPrintable(prompt.text));
}

// The reverse order of the test before: help is already open over the main window when the modal
// dialog appears, so nothing in the dialog has asked for it.
void TestHelp::helpOpenBeforeADialogStaysUsable()
{
    FakePrompts prompts;
    auto main = std::make_unique<MainWindow>();
    main->show();
    QVERIFY(showHelpTopic(QStringLiteral("Quick_start_guide"), main.get()));
    HelpWindow *window = helpWindow();
    LocaleDialog dialog(main.get(), QLocale::c());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // If the dialog blocked the help window, the click would be lost and the topic would still be
    // Quick_start_guide.
    clickThroughWindow(helpWindowHomeButton(window));
    QCOMPARE(window->currentTopic(), QStringLiteral("Introduction"));
    QCOMPARE(QApplication::activeModalWidget(), &dialog);
}

// The setting chooses between the two ways a new help window gets its place, and both have to end
// inside the screen.
void TestHelp::helpFromADialogOpensInsideTheScreen_data()
{
    QTest::addColumn<bool>("firstShow");
    QTest::newRow("placed from the main window") << true;
    QTest::newRow("a new window later on") << false;
}

// With the main window low on the screen, the help a dialog opens is inside the screen, frame
// included, from the moment it shows.
void TestHelp::helpFromADialogOpensInsideTheScreen()
{
    QFETCH(bool, firstShow);
    appSettings()->setFirstHelpShow(firstShow);
    FakePrompts prompts;
    auto main = std::make_unique<MainWindow>();
    const QRect available = main->screen()->availableGeometry();
    // On an available area of 1920 by 1080 at the origin, the main window is 960 by 540 at (640,
    // 720). Its bottom edge would come to 1260, 180 below the area, so help placed from it without
    // a correction would leave the screen.
    main->resize(available.width() / 2, available.height() / 2);
    main->move(available.left() + available.width() / 3, available.top() + available.height() * 2 / 3);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    LocaleDialog dialog(main.get(), QLocale::c());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    clickThroughWindow(dialogHelpButton(&dialog));
    HelpWindow *window = helpWindow();
    QVERIFY(window && window->isVisible());
    // A window larger than the screen shows its top left corner.
    const auto inside = [&available](const QRect &frame) {
        // The left and top edges must be inside in every case. The right and bottom edges may pass
        // the area only when the frame is wider or taller than the area itself.
        return frame.left() >= available.left() && frame.top() >= available.top()
            && (frame.right() <= available.right() || frame.width() > available.width())
            && (frame.bottom() <= available.bottom() || frame.height() > available.height());
    };
    QVERIFY2(inside(window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())));
    // Lets pending window events be handled, then checks again, so that a later move or a frame
    // added by the window system cannot push the window out unnoticed.
    QTest::qWait(20);
    QVERIFY(inside(window->frameGeometry()));
}

// What the Quick start guide tells a reader to find in a new Filter and a new Sort.
void TestHelp::quickStartGuideMatchesNewFilterAndSort()
{
    installTransformPrototypes(transformFactories());
    FakePrompts prompts;
    auto main = std::make_unique<MainWindow>();
    main->show();
    main->scene()->addClipboardInput(QStringLiteral("order_id,amount\nSO-1,713.70\nSO-2,1200.00\n"),
                                     QPointF(0, 0));
    main->onGraphSelectionChanged();
    // Adds a transform as a user does, by the palette button. An identifier that matches no button
    // does nothing here; the wait for the transform's table then fails.
    const auto addTransform = [&main](const char *identifier) {
        for (TransformButton *button : main->actionPane()->palette()->transformButtons()) {
            if (button->transform()->identifier() == QLatin1String(identifier))
                button->hoverButton()->click();
        }
    };

    addTransform("Filter");
    FilterColumnsTableWidget *terms = nullptr;
    // Polled, so the test holds whether the option widgets are made during the click or a little
    // later.
    QTRY_VERIFY((terms = main->findChild<FilterColumnsTableWidget *>()));
    QCOMPARE(terms->rowCount(), 1);
    QStringList combos;
    // Only direct children of the table's parent are taken, which leaves out the combo boxes that
    // belong to the table's own cells. The comparison below also depends on their order.
    for (const QComboBox *combo :
         terms->parentWidget()->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly))
        combos.append(combo->currentText());
    QCOMPARE(combos, QStringList({"Keep", "Matching any (OR)"}));

    addTransform("Sort");
    SortColumnsTableWidget *levels = nullptr;
    QTRY_VERIFY((levels = main->findChild<SortColumnsTableWidget *>()));
    // Unlike the new Filter, which starts with one row ready to fill in, a new Sort starts with
    // none.
    QCOMPARE(levels->rowCount(), 0);
    // Stays false when no check box has this text, so a renamed or missing option fails the test
    // just as an unchecked one does.
    bool intelligent = false;
    for (const QCheckBox *box : main->findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String("intelligent sort"))
            intelligent = box->isChecked();
    }
    QVERIFY(intelligent);
}

MORVANE_TEST(TestHelp)
#include "test_helpwindow.moc"

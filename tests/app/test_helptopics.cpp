/*
 * Checks the help file against the program that asks for its pages. Topic names are gathered from
 * the text of the .cpp sources, from the transform prototypes and from the widgets of a real main
 * window, and each has to resolve to a page URL. Other tests read a page's HTML through the
 * collection's help engine and look for fixed phrases, or load pages in a HelpBrowser and inspect
 * the text document it builds. Each test opens its own HelpCollection before asking for a URL,
 * while the installed transform prototypes are shared state that is cleared after each test.
 */
#include "app/registry.h"
#include "testdatadir.h"
#include "testregistry.h"
#include "transforms/transform.h"
#include "ui/help.h"
#include "ui/help/helpbrowser.h"
#include "ui/help/helpcollection.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/howdoibutton.h"

#include <QDirIterator>
#include <QHelpEngine>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextTable>
#include <QtTest>

#include <memory>

namespace {

// The topics the sources name as text: the help calls of menus and dialogs, and the items' own.
QSet<QString> topicsNamedInTheSources()
{
    // The macro has to be a string literal, as it is joined to the relative path at compile time.
    // If the folder does not exist the iterator finds no files and the set comes back empty, which
    // the fixed list of topics in everyNamedTopicIsInTheHelpFile then reports.
    const QString sources = QDir::cleanPath(QStringLiteral(MORVANE_TEST_DATA "/../../../src"));
    // Group 1 of each pattern is the topic, so showHelpTopic(QStringLiteral("Locale")) yields
    // Locale; a topic passed in a variable is not seen. In the last pattern [^;]* may cross line
    // breaks but stays within one statement, and the topic must hold an underscore:
    // "Batch_processing" fits, "Locale" does not. That keeps one-word captions out.
    const QList<QRegularExpression> patterns {
        QRegularExpression(QStringLiteral("showHelpTopic\\(QStringLiteral\\(\"([^\"]+)\"\\)")),
        QRegularExpression(QStringLiteral("newDialogHelpButton\\(this, QStringLiteral\\(\"([^\"]+)\"\\)")),
        QRegularExpression(
            QStringLiteral("::helpTopic\\(\\) const\\s*\\{\\s*return QStringLiteral\\(\"([^\"]+)\"\\)")),
        QRegularExpression(
            QStringLiteral("new ActionButton\\([^;]*QStringLiteral\\(\"([A-Z][a-z]+_[a-z_]+)\"\\)"))};
    QSet<QString> topics;
    QDirIterator files(sources, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        // Each pattern runs over the whole file rather than line by line, because a call or a
        // function body may be spread over several lines.
        for (const QRegularExpression &pattern : patterns) {
            QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
            while (matches.hasNext())
                topics.insert(matches.next().captured(1));
        }
    }
    return topics;
}

} // namespace

// Every topic that the program can ask for is a page of the help file that ships beside it.
class TestHelpTopics : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when a QVERIFY has
    // returned early, so prototypes installed by one test never reach the next.
    void cleanup() { removeTransformPrototypes(); }

    // Gathers topics from all sources into one set first and looks them up at the end, so one run
    // names every missing page.
    void everyNamedTopicIsInTheHelpFile()
    {
        HelpCollection collection;
        QVERIFY2(collection.open(helpFilePath()), qPrintable(helpFilePath()));

        // The fixed list is checked while the set holds only what the patterns found. A pattern
        // that no longer fits the sources would otherwise just shrink the set, and the search for
        // missing pages would pass with less to check.
        QSet<QString> topics = topicsNamedInTheSources();
        // The panes and dialogs of the help menu, the dialogs and the items.
        for (const char *topic :
             {"Introduction", "Quick_start_guide", "Expert_tips", "Keyboard_shortcuts", "Batch_processing",
              "Command_line_arguments", "File_formats", "Fixed_width_format", "Locale", "Meta_info",
              "Schemas", "Preferences_window", "Input_data", "Output_data", "Comments"})
            QVERIFY2(topics.contains(QLatin1String(topic)), topic);

        installTransformPrototypes(transformFactories());
        const QList<Transform *> prototypes = installedTransformPrototypes();
        for (const Transform *prototype : prototypes)
            topics.insert(prototype->identifier());
        // Kept as the lower bound for the number of help buttons counted below.
        const int transformCount = prototypes.size();

        auto window = std::make_unique<MainWindow>();
        int buttons = 0;
        for (const HelpButton *button : window->findChildren<HelpButton *>()) {
            topics.insert(button->topic());
            ++buttons;
        }
        // Strictly more buttons than transforms: with 60 prototypes, 60 buttons fail and 61 pass.
        // It also stops the test from passing when findChildren returns nothing.
        QVERIFY(buttons > transformCount);
        const HowDoIButton *howDoI = window->findChild<HowDoIButton *>();
        QVERIFY(howDoI);
        QVERIFY(howDoI->questions().size() >= 12);
        for (const QString &question : howDoI->questions()) {
            // A question without a topic fails here under its own text; in the list of missing
            // pages it would show only as a blank name.
            QVERIFY2(!howDoI->topic(question).isEmpty(), qPrintable(question));
            topics.insert(howDoI->topic(question));
        }

        // The buttons and howDoI are children of the window and are deleted with it, so neither
        // may be used from here on. The set holds its own strings.
        window.reset();

        QStringList missing;
        for (const QString &topic : qAsConst(topics)) {
            if (collection.topicUrl(topic).isEmpty())
                missing.append(topic);
        }
        // A QSet has no fixed order, so sorting keeps the message the same from run to run.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // The pages that the window's texts send the user to hold what they promise: the keys of the
    // option tables on the keyboard page, deleting and inserting on the connections page that the
    // tip about deleting connections names.
    void pagesTheWindowPointsAtExplainIt()
    {
        HelpCollection collection;
        QVERIFY2(collection.open(helpFilePath()), qPrintable(helpFilePath()));
        // An unknown topic gives an empty string, so the contains checks that follow fail instead
        // of the engine being asked for an empty URL.
        const auto page = [&collection](const char *topic) {
            const QUrl url = collection.topicUrl(QLatin1String(topic));
            return url.isEmpty() ? QString() : QString::fromUtf8(collection.engine()->fileData(url));
        };
        const QString keyboard = page("Keyboard_shortcuts");
        // The raw HTML is compared, markup included, so the key cell must hold exactly Ins. The
        // second cell is left open and its text may go on after these words.
        QVERIFY(keyboard.contains(QLatin1String("<td class=\"keys\">Ins</td><td>Add a row")));
        QVERIFY(keyboard.contains(QLatin1String("<td class=\"keys\">Del</td><td>Remove the selected rows")));
        const QString connections = page("Connections");
        for (const char *text : {"<h2>Deleting</h2>", "<h2>Inserting a transform into a connection</h2>"})
            QVERIFY2(connections.contains(QLatin1String(text)), text);
    }

    // Each transform's page explains every option and shows an example the transform ran when
    // the help was made; the typos of the transforms' own texts stay off the pages.
    void everyTransformPageHasAWorkedExample()
    {
        HelpCollection collection;
        QVERIFY2(collection.open(helpFilePath()), qPrintable(helpFilePath()));
        installTransformPrototypes(transformFactories());
        for (const Transform *prototype : installedTransformPrototypes()) {
            const QUrl url = collection.topicUrl(prototype->identifier());
            QVERIFY2(!url.isEmpty(), qPrintable(prototype->identifier()));
            const QString page = QString::fromUtf8(collection.engine()->fileData(url));
            // The table tag is left unclosed so that more attributes may follow the border.
            for (const char *text :
                 {"<h2>Example</h2>", "The result:", "<table class=\"example\" border=\"1\""})
                QVERIFY2(page.contains(QLatin1String(text)),
                         qPrintable(prototype->identifier() + QLatin1Char(' ') + QLatin1String(text)));
            QVERIFY2(!page.contains(QLatin1String("Click the ? button")),
                     qPrintable(prototype->identifier()));
            // Inputs are named by where they sit, as the options name them.
            QVERIFY2(!page.contains(QLatin1String("<p>Input 1:</p>")), qPrintable(prototype->identifier()));
        }
        const QString join
            = QString::fromUtf8(collection.engine()->fileData(collection.topicUrl(QStringLiteral("Join"))));
        QVERIFY(!join.contains(QLatin1String("datsets")));
        // The example's result as the transform makes it: the unmatched order keeps empty columns.
        QVERIFY(
            join.contains(QLatin1String("<tr><td>1004</td><td>C9</td><td>90</td><td></td><td></td></tr>")));
    }

    // What a reader needs to follow a page: the defaults each item gets rather than those of the
    // machine that built the help, the settings of an example, and spaces the viewer would hide.
    void pageShowsWhatTheReaderNeeds_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        // The text is decoded as UTF-8 because some rows hold characters beyond ASCII. The middle
        // dot U+00B7 is the two bytes C2 B7, which Latin-1 would turn into two characters that
        // match nothing on the page.
        const auto row = [](const char *name, const char *topic, const char *text, bool shown) {
            QTest::newRow(name) << QString::fromLatin1(topic) << QString::fromUtf8(text) << shown;
        };
        row("hash secret", "Hash", "<td>a random key made when the item is added</td>", true);
        row("sample seed", "Sample", "<td>a random number chosen when the item is added</td>", true);
        row("pseudonym seed", "Pseudonym", "<td>a random number chosen when the item is added</td>", true);
        row("random dates", "Random", "<td>today</td>", true);
        row("sequence dates", "Sequence", "<td>today</td>", true);
        row("number locale", "Num_Format", "<td>the program's locale</td>", true);
        row("date locale", "Date_Format", "<td>the program's locale</td>", true);
        // The one row that expects its text to be absent.
        row("no C locale", "Num_Format", "<td>C</td>", false);
        row("options remembered", "Sort", "remember the last choice", true);
        // One dot stands for each space: two before Ann, three between the names and one after
        // Lee.
        row("spaces marked", "Whitespace", "\u00B7\u00B7Ann\u00B7\u00B7\u00B7Lee\u00B7", true);
        row("tab marked", "Whitespace", "Bob\u2192Ray", true);
        row("split rows setting", "Split_Rows", "a new row starts at each column whose name", true);
        row("verify rules", "Verify", "column email, as Text:", true);
        row("correlate matrix", "Correlate", "square table", true);
        row("join keys as text", "Join", "compared as text", true);
        row("empty keys", "Join", "An empty key is a key like any other", true);
        row("intersect keys as join", "Intersect", "Keys are compared as <a href=\"Join.html\">Join</a>",
            true);
        row("intersect trailing space", "Intersect", "\"C1 \" with a space at the end", true);
        row("intersect empty keys", "Intersect", "An empty key is a key like any other", true);
        row("intersect against join", "Intersect", "Where Join pairs each top row", true);
        row("subtract keys as join", "Subtract", "Keys are compared as <a href=\"Join.html\">Join</a>", true);
        row("subtract trailing space", "Subtract", "\"C1 \" with a space at the end", true);
        row("subtract empty keys", "Subtract", "An empty key is a key like any other", true);
        row("subtract against join", "Subtract", "Subtract keeps just the top rows that Join would leave",
            true);
        row("sample evenly rule", "Sample", "the step is 6 / 4 = 1.5 rows", true);
        for (const char *topic :
             {"Cross", "Difference", "Interpolate", "Intersect", "Join", "Lookup", "Stack", "Subtract"}) {
            // Two rows for each of the eight topics, 16 in all. The temporary behind qPrintable
            // lives until the call ends, and newRow copies the name.
            row(qPrintable(QStringLiteral("%1 top input").arg(QLatin1String(topic))), topic,
                "<p>The top input:</p>", true);
            row(qPrintable(QStringLiteral("%1 bottom input").arg(QLatin1String(topic))), topic,
                "<p>The bottom input:</p>", true);
        }
        row("stats non-numbers", "Stats", "only the cells that hold numbers", true);
        row("spread cap", "Spread", "100 unless you change it", true);
        row("examples installed", "Quick_start_guide", "/usr/share/doc/morvane/examples", true);
        row("tool bar button", "How_do_I", "<b>How Do I?</b> button", true);
    }

    // What a person saw: the help window drew the pages without their style sheet, so example
    // tables had no cell borders and headings no colour.
    void viewerDrawsPagesWithTheirStyle()
    {
        HelpCollection collection;
        QVERIFY2(collection.open(helpFilePath()), qPrintable(helpFilePath()));
        HelpBrowser browser;
        // The engine is set before the source, since setSource loads the page at once.
        browser.setEngine(collection.engine());
        browser.setSource(collection.topicUrl(QStringLiteral("Whitespace")));
        const QTextBlock heading = browser.document()->firstBlock();
        QCOMPARE(heading.text(), QStringLiteral("Whitespace"));
        // The colour comes from the style sheet; a heading drawn without it has the default
        // colour. A new heading colour in the sheet has to be repeated here and in
        // everyPageIsDrawnWithItsStyle.
        QCOMPARE(heading.charFormat().foreground().color(), QColor(QStringLiteral("#1d4f91")));
        int bordered = 0;
        // Looks at top-level frames only, so a table nested in another is not counted. The cast
        // gives null for frames that are not tables.
        for (QTextFrame *frame : browser.document()->rootFrame()->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                bordered += table->format().border() > 0 ? 1 : 0;
        }
        // An exact count: a bordered table added to the Whitespace page fails this as much as a
        // lost border does.
        QCOMPARE(bordered, 2);
    }

    // What a person saw: one page of the help drawn without its style sheet. Every page is drawn
    // with it.
    void everyPageIsDrawnWithItsStyle()
    {
        HelpCollection collection;
        QVERIFY2(collection.open(helpFilePath()), qPrintable(helpFilePath()));
        HelpBrowser browser;
        browser.setEngine(collection.engine());
        const QString space = QHelpEngineCore::namespaceName(helpFilePath());
        const QList<QUrl> pages = collection.engine()->files(space, {}, QStringLiteral("html"));
        // Guards against an empty or cut-down listing, with which the loop below would find
        // nothing wrong.
        QVERIFY(pages.size() > 130);
        QStringList plain;
        for (const QUrl &page : pages) {
            browser.setSource(page);
            const QTextBlock heading = browser.document()->firstBlock();
            // The colour of the first block stands for the whole sheet, so each page has to begin
            // with its heading.
            if (heading.charFormat().foreground().color() != QColor(QStringLiteral("#1d4f91")))
                plain.append(HelpCollection::topicOf(page));
        }
        QVERIFY2(plain.isEmpty(), qPrintable(plain.join(QStringLiteral(", "))));
    }

    // Runs once for each row of the _data function and opens the collection anew each time.
    void pageShowsWhatTheReaderNeeds()
    {
        QFETCH(QString, topic);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        HelpCollection collection;
        QVERIFY2(collection.open(helpFilePath()), qPrintable(helpFilePath()));
        const QUrl url = collection.topicUrl(topic);
        // Matters most for the row with shown false: a page that does not exist would give empty
        // text, which lacks the phrase and would pass.
        QVERIFY2(!url.isEmpty(), qPrintable(topic));
        const QString page = QString::fromUtf8(collection.engine()->fileData(url));
        // Comparing with shown covers both kinds of row. Case is ignored, so "Remember the last
        // choice" at the start of a sentence satisfies the Sort row.
        QCOMPARE(page.contains(text, Qt::CaseInsensitive), shown);
    }
};

// The moc file is included after the class because a Q_OBJECT class defined in a .cpp needs its
// meta-object code compiled in the same unit.
MORVANE_TEST(TestHelpTopics)
#include "test_helptopics.moc"

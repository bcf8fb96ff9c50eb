#include "ui/help.h"
#include "ui/help/helpcollection.h"
#include "ui/help/helpsearch.h"
#include "ui/help/helpwindow.h"
#include "ui/widgets/howdoibutton.h"

#include "testregistry.h"

#include <QApplication>
#include <QHelpEngine>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include <array>
#include <memory>

namespace {

// The pages the Search tab of the window lists, in the order shown.
QStringList listedTopics(const HelpWindow &window)
{
    auto *results = window.findChild<QTextBrowser *>(QStringLiteral("m_searchResults"));
    if (!results)
        return {};
    QStringList topics;
    for (QTextBlock block = results->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor())
                topics.append(HelpCollection::topicOf(QUrl(format.anchorHref())));
        }
    }
    return topics;
}

// Types the text in the Search tab of the window and presses Return, as a person does.
bool typeSearch(const HelpWindow &window, const QString &text)
{
    auto *query = window.findChild<QHelpSearchQueryWidget *>(QStringLiteral("m_searchQuery"));
    auto *search = window.findChild<HelpSearch *>();
    QLineEdit *edit = query ? query->findChild<QLineEdit *>() : nullptr;
    if (!edit || !search)
        return false;
    QSignalSpy searched(search, &HelpSearch::finished);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    return searched.count() > 0 || searched.wait(30000);
}

// Rows of a text typed and the topic of the page that answers it.
void addSearchRows(const QList<QPair<const char *, const char *>> &rows)
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("topic");
    for (const auto &row : rows)
        QTest::newRow(row.first) << QString::fromLatin1(row.first) << QString::fromLatin1(row.second);
}

} // namespace

// The words people type find the page that answers them, through the help file beside the tests
// and the Search tab of the help window.
class TestHelpSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_window.reset(); }
    void searchFindsTheAnswer_data();
    void searchFindsTheAnswer();
    void everydayWordsPutTheAnswerFirst_data();
    void everydayWordsPutTheAnswerFirst();
    void phrasingsPutTheAnswerFirst_data();
    void phrasingsPutTheAnswerFirst();
    void taskWordsDecide_data();
    void taskWordsDecide();
    void questionsInOtherWordsFindTheirPages();
    void searchWithoutAMatchSaysSo();
    void indexLeadsToThePage_data();
    void indexLeadsToThePage();
    void searchTabOfTheWindowFindsTheAnswer();

private:
    // The pages the help window lists for the text typed in its Search tab, best first.
    QStringList found(const QString &text);

    std::unique_ptr<HelpWindow> m_window;
};

void TestHelpSearch::initTestCase()
{
    m_window = std::make_unique<HelpWindow>();
    QVERIFY2(m_window->open(helpFilePath()), qPrintable(helpFilePath()));
    auto *search = m_window->findChild<QHelpSearchEngine *>();
    QVERIFY(search);
    QSignalSpy finished(search, &QHelpSearchEngine::indexingFinished);
    QVERIFY(finished.count() > 0 || finished.wait(60000));
}

QStringList TestHelpSearch::found(const QString &text)
{
    return typeSearch(*m_window, text) ? listedTopics(*m_window) : QStringList();
}

void TestHelpSearch::searchFindsTheAnswer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("topic");
    // Each question of the How Do I? menu, as it is typed, finds its answer.
    HowDoIButton howDoI;
    QVERIFY(howDoI.questions().size() >= 20);
    // The question as the menu writes it, punctuation and all.
    for (const QString &question : howDoI.questions())
        QTest::newRow(qPrintable(question)) << question << howDoI.topic(question);
    // The words people use for what the program calls otherwise.
    QTest::newRow("merge two files") << QStringLiteral("merge two files") << QStringLiteral("How_join_files");
    QTest::newRow("combine files") << QStringLiteral("combine files") << QStringLiteral("How_combine_files");
    QTest::newRow("excel") << QStringLiteral("excel") << QStringLiteral("How_convert_excel");
    QTest::newRow("xlsx") << QStringLiteral("xlsx") << QStringLiteral("How_convert_excel");
    QTest::newRow("spreadsheet") << QStringLiteral("spreadsheet") << QStringLiteral("How_convert_excel");
    QTest::newRow("dedupe") << QStringLiteral("dedupe") << QStringLiteral("Dedupe");
    QTest::newRow("remove duplicates")
        << QStringLiteral("remove duplicates") << QStringLiteral("How_remove_duplicates");
    QTest::newRow("vlookup") << QStringLiteral("vlookup") << QStringLiteral("Lookup");
    QTest::newRow("group by") << QStringLiteral("group by") << QStringLiteral("How_group_totals");
    QTest::newRow("crosstab") << QStringLiteral("crosstab") << QStringLiteral("Pivot");
    QTest::newRow("cron") << QStringLiteral("cron") << QStringLiteral("How_run_from_script");
}

void TestHelpSearch::searchFindsTheAnswer()
{
    QFETCH(QString, text);
    QFETCH(QString, topic);
    const QStringList topics = found(text);
    // Among the first few, where a person looks.
    QVERIFY2(topics.mid(0, 5).contains(topic), qPrintable(topics.join(QLatin1Char(' '))));
}

// What people type for a task, in words other than the question's own: the page that answers it
// comes first.
void TestHelpSearch::everydayWordsPutTheAnswerFirst_data()
{
    const QList<QPair<const char *, const char *>> rows {
        {"delete empty rows", "How_remove_empty_rows"},
        {"remove blank lines", "How_remove_empty_rows"},
        {"uppercase", "How_change_case"},
        {"lowercase", "How_change_case"},
        {"capital letters", "How_change_case"},
        {"fill blanks", "How_fill_blanks"},
        {"copy value down", "How_fill_blanks"},
        {"combine csv files", "How_combine_files"},
        {"append files", "How_combine_files"},
        {"first 10 rows", "How_first_rows"},
        {"top 3 per group", "How_first_rows"},
        {"trim spaces", "How_clean_spaces"},
        {"leading spaces", "Whitespace"},
        {"melt", "How_unpivot"},
        {"wide to long", "How_unpivot"},
        {"rotate table", "How_transpose"},
        {"decimal places", "How_round_numbers"},
        {"separate file for each customer", "How_file_per_value"},
        {"save as json", "How_convert_csv"},
        {"skip title lines", "How_header_lines"},
        {"semicolon", "How_delimiter_encoding"},
        {"accents look wrong", "How_delimiter_encoding"},
        {"aligned columns padded with spaces", "How_fixed_width"},
        {"bring in a price from a price list", "How_add_column_from_file"},
        {"misspelled names", "How_fuzzy_match"},
        {"anonymise", "How_mask_data"},
        {"valid email", "How_check_data"},
        {"add a counter column", "How_row_numbers"},
        {"pick rows at random", "How_random_sample"},
        {"chunks of 1000 rows", "How_split_file"},
    };
    addSearchRows(rows);
}

void TestHelpSearch::everydayWordsPutTheAnswerFirst()
{
    QFETCH(QString, text);
    QFETCH(QString, topic);
    const QStringList topics = found(text);
    QVERIFY2(topics.value(0) == topic, qPrintable(topics.mid(0, 5).join(QLatin1Char(' '))));
}

// Phrasings written without reading the pages: figures other than the pages' own, words no page
// holds, filler and everyday words. Numbers and filler are never required, a word no page holds
// leaves the others to rank the pages, and the page holding the most words comes first.
void TestHelpSearch::phrasingsPutTheAnswerFirst_data()
{
    const QList<QPair<const char *, const char *>> rows {
        {"first 5 rows", "How_first_rows"},
        {"first 100 rows", "How_first_rows"},
        {"keep top 5 per group", "How_first_rows"},
        {"get rid of blank lines", "How_remove_empty_rows"},
        {"get rid of duplicates", "How_remove_duplicates"},
        {"erase empty rows", "How_remove_empty_rows"},
        {"remove empty rows zqxv", "How_remove_empty_rows"},
        {"sort by two columns", "How_sort_rows"},
        {"fix dates", "How_change_dates"},
        {"merge two spreadsheets", "How_join_files"},
        {"split a file into several files", "How_split_file"},
        {"average by group", "How_group_totals"},
        {"mean by category", "How_group_totals"},
        {"split column by comma", "How_split_column"},
        {"concatenate two columns", "How_merge_columns"},
        {"multiple spaces between words", "How_clean_spaces"},
        {"convert text to capitals", "How_change_case"},
        {"stack 3 files with the same columns", "How_combine_files"},
        {"get rid of the columns I don't need", "How_remove_columns"},
        {"rows missing from the other file", "How_missing_rows"},
        {"total sales per region", "How_group_totals"},
        {"change the column names", "How_rename_columns"},
        {"number the rows from 1", "How_row_numbers"},
        {"2 decimals", "How_round_numbers"},
        {"many csv files in a folder", "How_process_many_files"},
        {"random 50 rows", "How_random_sample"},
        {"replace a word in every cell", "How_replace_text"},
        {"date format dd/mm/yyyy", "How_change_dates"},
        {"xlsx to csv", "How_convert_excel"},
        {"fill down empty cells", "How_fill_blanks"},
        {"compare 2 versions of a file", "How_compare_files"},
        {"run every night", "How_run_from_script"},
        {"combine first and last name into one column", "How_merge_columns"},
        {"erase duplicate customers", "How_remove_duplicates"},
    };
    addSearchRows(rows);
}

void TestHelpSearch::phrasingsPutTheAnswerFirst()
{
    everydayWordsPutTheAnswerFirst();
}

// Phrasings written without reading the pages, where a common word, a word of another sense or the
// direction of the words once put another page first: the answer is among the first three, and
// the page of the other sense ("fixed width" for "fix") is not.
void TestHelpSearch::taskWordsDecide_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("wrongTopic");
    const QList<std::array<const char *, 3>> rows {
        {"find empty rows", "How_remove_empty_rows", ""},
        {"show dates", "How_change_dates", ""},
        {"how many orders per region", "How_group_totals", "How_sort_rows"},
        {"convert rows into columns", "How_transpose", "Fixed_width_format"},
        {"fix column headers", "How_rename_columns", "Fixed_width_format"},
        {"csv to excel", "How_convert_csv", ""},
        {"excel to csv", "How_convert_excel", ""},
        {"column titles", "How_rename_columns", ""},
        {"totals by month", "How_group_totals", ""},
        {"averages per category", "How_group_totals", ""},
        {"append every file of a folder into one file", "How_process_many_files", ""},
        {"which values are numbers", "How_numbers", ""},
        {"currency symbols in amounts", "How_numbers", ""},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1])
                              << QString::fromLatin1(row[2]);
}

void TestHelpSearch::taskWordsDecide()
{
    QFETCH(QString, text);
    QFETCH(QString, topic);
    QFETCH(QString, wrongTopic);
    const QStringList topics = found(text);
    const QString listed = topics.mid(0, 5).join(QLatin1Char(' '));
    QVERIFY2(topics.mid(0, 3).contains(topic), qPrintable(listed));
    // Which way a file is converted decides between two pages holding the same words.
    if (text.contains(QLatin1String(" to ")))
        QVERIFY2(topics.value(0) == topic, qPrintable(listed));
    QVERIFY2(wrongTopic.isEmpty() || !topics.mid(0, 3).contains(wrongTopic), qPrintable(listed));
}

// Every question of the How Do I? menu asked in everyday words other than its own: the share of
// them that puts the page among the first three, printed, stays above a floor. The words are a
// reader's, chosen without looking at the pages or at the search's own word groups.
void TestHelpSearch::questionsInOtherWordsFindTheirPages()
{
    const QList<QPair<const char *, const char *>> otherWords {
        {"add up", "total"},
        {"upper case", "capitals"},
        {"lower case", "small letters"},
        {"combine", "put together"},
        {"join", "link"},
        {"remove", "get rid of"},
        {"duplicate", "repeated"},
        {"split", "break"},
        {"change", "alter"},
        {"format", "layout"},
        {"make", "create"},
        {"fill", "populate"},
        {"empty", "blank"},
        {"compare", "diff"},
        {"process", "handle"},
        {"folder", "directory"},
        {"run", "execute"},
        {"scheduled", "timed"},
        {"keep", "retain"},
        {"sort", "order"},
        {"count", "tally"},
        {"find", "locate"},
        {"missing", "absent"},
        {"rename", "relabel"},
        {"read", "open"},
        {"convert", "turn"},
        {"replace", "substitute"},
        {"merge", "concatenate"},
        {"calculated", "computed"},
        {"rows", "records"},
        {"columns", "fields"},
        {"extra", "surplus"},
        {"swap", "flip"},
        {"round", "shorten"},
        {"write", "save"},
        {"header", "heading"},
        {"match", "pair up"},
        {"spelled", "written"},
        {"hide", "conceal"},
        {"mask", "blur"},
        {"personal", "private"},
        {"check", "validate"},
        {"rules", "conditions"},
        {"numbers", "figures"},
        {"random", "arbitrary"},
        {"sample", "selection"},
        {"smaller", "little"},
        {"build", "put up"},
        {"values", "entries"},
        {"add", "insert"},
        {"changing", "varying"},
        {"whole", "entire"},
    };
    HowDoIButton howDoI;
    int inTopThree = 0;
    QStringList missed;
    for (const QString &question : howDoI.questions()) {
        QString asked = question.toLower();
        for (const auto &words : otherWords) {
            const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QLatin1String(words.first)));
            asked.replace(word, QLatin1String(words.second));
        }
        QVERIFY2(asked != question.toLower(), qPrintable(question));
        const QStringList topics = found(asked);
        if (topics.mid(0, 3).contains(howDoI.topic(question)))
            ++inTopThree;
        else
            missed.append(
                QStringLiteral("%1 (%2)").arg(asked).arg(topics.indexOf(howDoI.topic(question)) + 1));
    }
    const double share = double(inTopThree) / howDoI.questions().size();
    qInfo().noquote() << QStringLiteral(
                             "%1 of %2 questions in other words put their page in the first three (%3%)")
                             .arg(inTopThree)
                             .arg(howDoI.questions().size())
                             .arg(qRound(share * 100));
    for (const QString &miss : qAsConst(missed))
        qInfo().noquote() << "  missed:" << miss;
    QVERIFY2(share >= 0.75, qPrintable(missed.join(QStringLiteral("; "))));
}

// Words that no page holds list nothing, and the window says so.
void TestHelpSearch::searchWithoutAMatchSaysSo()
{
    QVERIFY(typeSearch(*m_window, QStringLiteral("zqxv wvqz")));
    QVERIFY(listedTopics(*m_window).isEmpty());
    auto *results = m_window->findChild<QTextBrowser *>(QStringLiteral("m_searchResults"));
    QCOMPARE(results->toPlainText(), QStringLiteral("Your search did not match any documents."));
}

void TestHelpSearch::indexLeadsToThePage_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("topic");
    QTest::newRow("merge") << QStringLiteral("merge two files") << QStringLiteral("How_join_files");
    QTest::newRow("excel") << QStringLiteral("excel") << QStringLiteral("How_convert_excel");
    QTest::newRow("xlsx") << QStringLiteral("xlsx") << QStringLiteral("How_convert_excel");
    QTest::newRow("duplicates") << QStringLiteral("duplicates") << QStringLiteral("How_remove_duplicates");
    QTest::newRow("dedupe") << QStringLiteral("dedupe") << QStringLiteral("Dedupe");
    QTest::newRow("join") << QStringLiteral("join") << QStringLiteral("Join");
    QTest::newRow("distinct") << QStringLiteral("distinct") << QStringLiteral("Summary");
}

void TestHelpSearch::indexLeadsToThePage()
{
    QFETCH(QString, keyword);
    QFETCH(QString, topic);
    auto *collection = m_window->findChild<HelpCollection *>();
    QVERIFY(collection);
    QStringList topics;
    for (const QHelpLink &link : collection->engine()->documentsForKeyword(keyword))
        topics.append(HelpCollection::topicOf(link.url));
    QVERIFY2(topics.contains(topic), qPrintable(topics.join(QLatin1Char(' '))));
}

// What a person found: "merge two files" and "get rid of blank lines" typed in the Search tab of
// the help window that the program opens; a click on the first page listed shows it.
void TestHelpSearch::searchTabOfTheWindowFindsTheAnswer()
{
    QVERIFY(showHelpTopic(QStringLiteral("Introduction"), nullptr));
    HelpWindow *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *help = qobject_cast<HelpWindow *>(widget);
        if (help && help != m_window.get())
            window = help;
    }
    QVERIFY(window);
    std::unique_ptr<HelpWindow> closing(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *search = window->findChild<QHelpSearchEngine *>();
    QVERIFY(search);
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    QVERIFY(indexed.count() > 0 || indexed.wait(60000));
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("m_sideTabs"));
    QVERIFY(tabs);
    tabs->setCurrentIndex(2);
    QVERIFY(typeSearch(*window, QStringLiteral("merge two files")));
    QStringList topics = listedTopics(*window);
    QVERIFY2(topics.mid(0, 5).contains(QStringLiteral("How_join_files")),
             qPrintable(topics.join(QLatin1Char(' '))));

    // A word that no page holds once emptied the list.
    QVERIFY(typeSearch(*window, QStringLiteral("get rid of blank lines")));
    topics = listedTopics(*window);
    QVERIFY2(topics.value(0) == QStringLiteral("How_remove_empty_rows"),
             qPrintable(topics.join(QLatin1Char(' '))));
    auto *results = window->findChild<QTextBrowser *>(QStringLiteral("m_searchResults"));
    QTextCursor first(results->document());
    first.setPosition(1);
    const QPoint link = results->cursorRect(first).center();
    QTest::mouseClick(results->viewport(), Qt::LeftButton, Qt::NoModifier, link);
    QCOMPARE(window->currentTopic(), QStringLiteral("How_remove_empty_rows"));
}

MORVANE_TEST(TestHelpSearch)
#include "test_helpsearch.moc"

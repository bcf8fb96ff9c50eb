#include "ui/help.h"
#include "ui/help/helpcollection.h"
#include "ui/help/helpwindow.h"
#include "ui/widgets/howdoibutton.h"

#include "testregistry.h"

#include <QApplication>
#include <QHelpEngine>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// The words people type find the page that answers them, through the help file beside the tests.
class TestHelpSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_collection.reset(); }
    void searchFindsTheAnswer_data();
    void searchFindsTheAnswer();
    void everydayWordsPutTheAnswerFirst_data();
    void everydayWordsPutTheAnswerFirst();
    void indexLeadsToThePage_data();
    void indexLeadsToThePage();
    void searchTabOfTheWindowFindsTheAnswer();

private:
    // The pages found for the text, as the help window's search finds them, best first.
    QStringList found(const QString &text);

    std::unique_ptr<HelpCollection> m_collection;
};

void TestHelpSearch::initTestCase()
{
    m_collection = std::make_unique<HelpCollection>();
    QVERIFY2(m_collection->open(helpFilePath()), qPrintable(helpFilePath()));
    QHelpSearchEngine *search = m_collection->engine()->searchEngine();
    QSignalSpy finished(search, &QHelpSearchEngine::indexingFinished);
    QVERIFY(finished.count() > 0 || finished.wait(60000));
}

QStringList TestHelpSearch::found(const QString &text)
{
    QHelpSearchEngine *search = m_collection->engine()->searchEngine();
    QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
    search->search(text);
    if (searched.isEmpty() && !searched.wait(30000))
        return {};
    QStringList topics;
    for (const QHelpSearchResult &result : search->searchResults(0, search->searchResultCount()))
        topics.append(HelpCollection::topicOf(result.url()));
    return topics;
}

void TestHelpSearch::searchFindsTheAnswer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("topic");
    // Each question of the How Do I? menu, as it is typed, finds its answer.
    HowDoIButton howDoI;
    QVERIFY(howDoI.questions().size() >= 20);
    // The question's words, as a person types them; the search takes no punctuation.
    for (const QString &question : howDoI.questions()) {
        const QString words = QString(question).remove(QRegularExpression(QStringLiteral("[^\\w\\s]")));
        QTest::newRow(qPrintable(question)) << words << howDoI.topic(question);
    }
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
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("topic");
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
    for (const auto &row : rows)
        QTest::newRow(row.first) << QString::fromLatin1(row.first) << QString::fromLatin1(row.second);
}

void TestHelpSearch::everydayWordsPutTheAnswerFirst()
{
    QFETCH(QString, text);
    QFETCH(QString, topic);
    const QStringList topics = found(text);
    QVERIFY2(topics.value(0) == topic, qPrintable(topics.mid(0, 5).join(QLatin1Char(' '))));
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
    QStringList topics;
    for (const QHelpLink &link : m_collection->engine()->documentsForKeyword(keyword))
        topics.append(HelpCollection::topicOf(link.url));
    QVERIFY2(topics.contains(topic), qPrintable(topics.join(QLatin1Char(' '))));
}

// What a person found: "merge two files" typed in the help window's Search tab.
void TestHelpSearch::searchTabOfTheWindowFindsTheAnswer()
{
    QVERIFY(showHelpTopic(QStringLiteral("Introduction"), nullptr));
    HelpWindow *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<HelpWindow *>(widget))
            window = help;
    }
    QVERIFY(window);
    std::unique_ptr<HelpWindow> closing(window);
    auto *search = window->findChild<QHelpSearchEngine *>();
    auto *query = window->findChild<QHelpSearchQueryWidget *>(QStringLiteral("m_searchQuery"));
    QVERIFY(search && query);
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    QVERIFY(indexed.count() > 0 || indexed.wait(60000));
    auto *edit = query->findChild<QLineEdit *>();
    QVERIFY(edit);
    QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
    QTest::keyClicks(edit, QStringLiteral("merge two files"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(searched.count() > 0 || searched.wait(30000));
    QStringList topics;
    for (const QHelpSearchResult &result : search->searchResults(0, search->searchResultCount()))
        topics.append(HelpCollection::topicOf(result.url()));
    QVERIFY2(topics.mid(0, 5).contains(QStringLiteral("How_join_files")),
             qPrintable(topics.join(QLatin1Char(' '))));
}

MORVANE_TEST(TestHelpSearch)
#include "test_helpsearch.moc"

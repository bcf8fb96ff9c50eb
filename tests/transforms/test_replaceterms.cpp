/*
 * Pins the default list of replace terms and the rule that decides whether a list changes nothing.
 * The rule is tested through a table of term lists, each with a case-sensitivity flag and the
 * expected answer.
 */
#include "transforms/replaceterms.h"

#include "testregistry.h"

#include <QtTest>

// Lets QList<ReplaceTerm> travel through a QVariant, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(ReplaceTerm)

class TestReplaceTerms : public QObject
{
    Q_OBJECT

private slots:
    void defaultListIsOneEmptyTextTerm();
    void haveNoEffect_data();
    void haveNoEffect();
};

void TestReplaceTerms::defaultListIsOneEmptyTextTerm()
{
    const QList<ReplaceTerm> expected {{ReplaceTermType::Text, QString(), QString()}};
    QCOMPARE(defaultReplaceTerms(), expected);
    QVERIFY(replaceTermsHaveNoEffect(defaultReplaceTerms()));
}

void TestReplaceTerms::haveNoEffect_data()
{
    QTest::addColumn<QList<ReplaceTerm>>("terms");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("noEffect");

    QTest::newRow("empty list") << QList<ReplaceTerm>() << true << true;
    QTest::newRow("text to itself") << QList<ReplaceTerm> {{ReplaceTermType::Text, "a", "a"}} << true << true;
    QTest::newRow("exact text, empty find")
        << QList<ReplaceTerm> {{ReplaceTermType::ExactText, "", "x"}} << true << true;
    QTest::newRow("empty pattern") << QList<ReplaceTerm> {{ReplaceTermType::Regex, "", "x"}} << true << true;
    // One term that does something is enough: the first is idle, the second turns a into A.
    QTest::newRow("text to other") << QList<ReplaceTerm> {{ReplaceTermType::Text, "", ""},
                                                          {ReplaceTermType::Text, "a", "A"}}
                                   << true << false;
    QTest::newRow("case differs") << QList<ReplaceTerm> {{ReplaceTermType::ExactText, "a", "A"}} << true
                                  << false;
    // A pattern is not compared with its replacement, so only an empty one counts as idle.
    QTest::newRow("pattern to itself")
        << QList<ReplaceTerm> {{ReplaceTermType::Regex, "a", "a"}} << true << false;
    QTest::newRow("class") << QList<ReplaceTerm> {{ReplaceTermType::Digits, "", ""}} << true << false;
    // With case ignored, A is found too and becomes a, so replacing a text by itself is no longer
    // idle.
    QTest::newRow("text to itself, any case")
        << QList<ReplaceTerm> {{ReplaceTermType::Text, "a", "a"}} << false << false;
    QTest::newRow("exact text to itself, any case")
        << QList<ReplaceTerm> {{ReplaceTermType::ExactText, "a", "a"}} << false << false;
    QTest::newRow("empty find, any case")
        << QList<ReplaceTerm> {{ReplaceTermType::Text, "", "x"}} << false << true;
    // An empty find text makes Text, ExactText and Regex idle, but not types such as Empty and
    // Digits that match without one.
    QTest::newRow("empty cells") << QList<ReplaceTerm> {{ReplaceTermType::Empty, "", ""}} << true << false;
}

void TestReplaceTerms::haveNoEffect()
{
    QFETCH(QList<ReplaceTerm>, terms);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, noEffect);
    QCOMPARE(replaceTermsHaveNoEffect(terms, caseSensitive), noEffect);
}

MORVANE_TEST(TestReplaceTerms)
#include "test_replaceterms.moc"

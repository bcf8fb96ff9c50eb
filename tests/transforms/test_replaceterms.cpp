#include "transforms/replaceterms.h"

#include "testregistry.h"

#include <QtTest>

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
    QTest::addColumn<bool>("noEffect");

    QTest::newRow("empty list") << QList<ReplaceTerm>() << true;
    QTest::newRow("text to itself") << QList<ReplaceTerm> {{ReplaceTermType::Text, "a", "a"}} << true;
    QTest::newRow("exact text, empty find")
        << QList<ReplaceTerm> {{ReplaceTermType::ExactText, "", "x"}} << true;
    QTest::newRow("empty pattern") << QList<ReplaceTerm> {{ReplaceTermType::Regex, "", "x"}} << true;
    QTest::newRow("text to other") << QList<ReplaceTerm> {{ReplaceTermType::Text, "", ""},
                                                          {ReplaceTermType::Text, "a", "A"}}
                                   << false;
    QTest::newRow("case differs") << QList<ReplaceTerm> {{ReplaceTermType::ExactText, "a", "A"}} << false;
    QTest::newRow("pattern to itself") << QList<ReplaceTerm> {{ReplaceTermType::Regex, "a", "a"}} << false;
    QTest::newRow("class") << QList<ReplaceTerm> {{ReplaceTermType::Digits, "", ""}} << false;
    QTest::newRow("empty cells") << QList<ReplaceTerm> {{ReplaceTermType::Empty, "", ""}} << false;
}

void TestReplaceTerms::haveNoEffect()
{
    QFETCH(QList<ReplaceTerm>, terms);
    QFETCH(bool, noEffect);
    QCOMPARE(replaceTermsHaveNoEffect(terms), noEffect);
}

MORVANE_TEST(TestReplaceTerms)
#include "test_replaceterms.moc"

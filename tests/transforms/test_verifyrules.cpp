#include "testregistry.h"
#include "transforms/verifyrules.h"

#include <QtTest>

class TestVerifyRules : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void columnRulesStartFromTheDefaults();
    void entryReadersNeedFourItems();
    void valueTexts_data();
    void valueTexts();
    void summaryCountsEnabledRules();
    void remapMovesColumnKeys();
};

void TestVerifyRules::defaults()
{
    const QList<VerifyRule> rules = VerifyRules().datasetRules();
    QCOMPARE(rules.size(), 6);
    const QVariantList values {QVariant(), 1, 999, 1, 999999, QVariant()};
    for (int i = 0; i < rules.size(); ++i) {
        QCOMPARE(rules.at(i).rule, i);
        QCOMPARE(rules.at(i).value, values.at(i));
        QCOMPARE(rules.at(i).severity, 1);
        QVERIFY(!rules.at(i).enabled);
    }

    const QList<VerifyRule> lines = VerifyRules().ruleLines(ColumnId(1, 1));
    QCOMPARE(lines.size(), 54);
    QCOMPARE(lines.first().rule, 0);
    QCOMPARE(lines.last().rule, 53);
    QVERIFY(std::none_of(lines.cbegin(), lines.cend(), [](const VerifyRule &entry) {
        return entry.enabled || entry.severity != 1 || entry.value.isValid();
    }));
    QVERIFY(VerifyRules().columnRuleKeys().isEmpty());
}

void TestVerifyRules::columnRulesStartFromTheDefaults()
{
    VerifyRules rules;
    const ColumnId column(2, 5);
    rules.setColumnRule(column, 12, 3, 2, true);
    rules.setColumnRule(column, 12, 4, 0, true);
    QCOMPARE(rules.columnRuleKeys(), QList<ColumnId> {column});
    const QList<VerifyRule> lines = rules.ruleLines(column);
    QCOMPARE(lines.size(), 54);
    QCOMPARE(lines.at(12), (VerifyRule {4, 0, true, 12}));
    QCOMPARE(lines.at(11), (VerifyRule {QVariant(), 1, false, 11}));

    rules.setColumnRuleValueType(column, 4);
    rules.setColumnRuleValueType(column, 2);
    QCOMPARE(rules.columnRuleValueType(column), 2);
    QCOMPARE(rules.columnRuleValueType(ColumnId(2, 6)), 0);

    // setRuleEntry changes nothing when the list lacks the rule.
    QList<VerifyRule> list = rules.datasetRules();
    setRuleEntry(list, 6, 1, 2, true);
    QCOMPARE(list, rules.datasetRules());
}

void TestVerifyRules::entryReadersNeedFourItems()
{
    const QVariant full = VerifyRule {QStringLiteral("x"), 2, true, 3}.toVariant();
    QCOMPARE(full, QVariant(QVariantList {3, "x", 2, true}));
    QCOMPARE(VerifyRule::columnRuleFromVariant(full), (VerifyRule {QStringLiteral("x"), 2, true, 3}));
    const QVariant shortEntry = QVariantList {3, "x", 2};
    QCOMPARE(VerifyRule::columnRuleFromVariant(shortEntry).rule, 54);
    QCOMPARE(VerifyRule::datasetRuleFromVariant(shortEntry).rule, 6);
}

// The document text of rule values, by the kind of value each rule takes.
void TestVerifyRules::valueTexts_data()
{
    QTest::addColumn<bool>("datasetRule");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("readBack");

    QTest::newRow("text") << false << 0 << QVariant("a^b") << "a^b" << QVariant("a^b");
    QTest::newRow("text 23") << false << 23 << QVariant("x") << "x" << QVariant("x");
    QTest::newRow("real keeps every digit")
        << false << 9 << QVariant(1234567.89) << "1234567.89" << QVariant(1234567.89);
    QTest::newRow("integer") << false << 15 << QVariant(-12) << "-12" << QVariant(-12);
    QTest::newRow("date") << false << 14 << QVariant(QDate(2020, 1, 31)) << "2020-01-31"
                          << QVariant(QDate(2020, 1, 31));
    QTest::newRow("no value kind") << false << 30 << QVariant("x") << "" << QVariant();
    QTest::newRow("unset value") << false << 11 << QVariant() << "" << QVariant();
    QTest::newRow("dataset integer") << true << 4 << QVariant(999999) << "999999" << QVariant(999999);
    QTest::newRow("dataset no value") << true << 0 << QVariant(1) << "" << QVariant();
}

void TestVerifyRules::valueTexts()
{
    QFETCH(bool, datasetRule);
    QFETCH(int, rule);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(QVariant, readBack);

    const QString written
        = datasetRule ? datasetRuleValueText(rule, value) : columnRuleValueText(rule, value);
    QCOMPARE(written, text);
    QCOMPARE(datasetRule ? datasetRuleValueFromText(rule, written) : columnRuleValueFromText(rule, written),
             readBack);
}

void TestVerifyRules::summaryCountsEnabledRules()
{
    VerifyRules rules;
    QCOMPARE(rules.summaryText(), QStringLiteral("0 dataset rule(s) and 0 column rule(s)."));
    rules.setDatasetRule(5, QVariant(), 1, true);
    rules.setColumnRule(ColumnId(1, 1), 0, "x", 1, true);
    rules.setColumnRule(ColumnId(1, 1), 5, QVariant(), 1, false);
    rules.setColumnRule(ColumnId(1, 2), 7, QVariant(), 2, true);
    QCOMPARE(rules.summaryText(), QStringLiteral("1 dataset rule(s) and 2 column rule(s)."));
}

void TestVerifyRules::remapMovesColumnKeys()
{
    VerifyRules rules;
    rules.setColumnRuleValueType(ColumnId(5, 3), 2);
    rules.setColumnRule(ColumnId(5, 3), 9, 1.5, 2, true);
    rules.setColumnRule(ColumnId(8, 3), 0, "kept", 1, true);
    rules.setColumnRule(ColumnId(12, 3), 0, "replaced", 1, true);

    QVERIFY(!VerifyRules(rules).remapColumns({{6, 12}}));
    QVERIFY(rules.remapColumns({{5, 12}}));
    QCOMPARE(rules.columnRuleKeys(), (QList<ColumnId> {ColumnId(8, 3), ColumnId(12, 3)}));
    QCOMPARE(rules.columnRuleValueType(ColumnId(12, 3)), 2);
    QCOMPARE(rules.columnRuleValueType(ColumnId(5, 3)), 0);
    QCOMPARE(rules.ruleLines(ColumnId(12, 3)).at(9).value, QVariant(1.5));
    QCOMPARE(rules.ruleLines(ColumnId(8, 3)).at(0).value, QVariant("kept"));
}

MORVANE_TEST(TestVerifyRules)
#include "test_verifyrules.moc"

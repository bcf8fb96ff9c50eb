/*
 * Checks how transform options are written to nested QVariant lists and read back. Writers are
 * paired with their readers, and the round trip must give an equal value, null columns included.
 * The readers then get lists that are short, out of range or no list at all, and must drop the
 * entry, clamp it or return defaults. The last two tests cover single values, a choice and a
 * locale, with a fallback when the stored value is of no use.
 */
#include "testregistry.h"
#include "transforms/parameter_values.h"

#include <QtTest>

namespace {

const ColumnId a(3, 1);
const ColumnId b(3, 2);

// Gives the items back as one QVariant, so a call can stand as an element of another call and
// nested calls spell out nested lists.
QVariant list(const QVariantList &items)
{
    return items;
}

} // namespace

class TestParameterValues : public QObject
{
    Q_OBJECT

private slots:
    void recordsSurviveWriteAndRead();
    void readersAreForgiving();
    void verifyRulesSurviveWriteAndRead();
    void choiceText_data();
    void choiceText();
    void localeFromVariant();
};

// Null columns are kept as invalid variants and come back null.
void TestParameterValues::recordsSurviveWriteAndRead()
{
    const QList<SortColumnsItem> levels {{a, false}, {ColumnId::null(), true}};
    QCOMPARE(sortColumnsFromVariant(sortColumnsToVariant(levels)), levels);

    const QList<RenameColumnsItem> renames {{b, "Total"}, {ColumnId::null(), ""}};
    QCOMPARE(renameColumnsFromVariant(renameColumnsToVariant(renames)), renames);

    const QList<ReplaceTerm> terms {{ReplaceTermType::ExactText, "a", "b"}, {ReplaceTermType::Text, "", "x"}};
    QCOMPARE(replaceTermsFromVariant(replaceTermsToVariant(terms)), terms);

    const QList<ColumnOption> options {{a, Aggregation::Sum}, {ColumnId::null(), Aggregation::KeepUnique}};
    QCOMPARE(uniqueOptionsFromVariant(uniqueOptionsToVariant(options)), options);
    // Both writers must produce the same layout, so a change to one has to be made to the other.
    QCOMPARE(columnOptionsToVariant(options), uniqueOptionsToVariant(options));

    const SplitRowsSettings settings {2, 3, 4, ColumnId::null(), ValueOperator::Fuzzy50, "x"};
    QCOMPARE(splitRowsFromVariant(splitRowsToVariant(settings)), settings);

    // Looks at the written form itself, which a round trip does not pin: entry 1 is the null
    // column's level and its item 0 is the column.
    QCOMPARE(sortColumnsToVariant(levels).toList().at(1).toList().at(0), QVariant());
}

void TestParameterValues::readersAreForgiving()
{
    // A one-item sort level is dropped; a third item is ignored.
    QCOMPARE(sortColumnsFromVariant(list({list({a.toVariant()}), list({b.toVariant(), false, "extra"})})),
             (QList<SortColumnsItem> {{b, false}}));
    QCOMPARE(renameColumnsFromVariant(list({list({a.toVariant()})})), QList<RenameColumnsItem>());
    // The aggregation number is not range-checked: 99 comes back as Aggregation(99).
    QCOMPARE(uniqueOptionsFromVariant(list({list({a.toVariant(), 99})})),
             (QList<ColumnOption> {{a, Aggregation(99)}}));
    // Unknown match types read as Text; two items are not a term.
    QCOMPARE(replaceTermsFromVariant(list({list({11, "a", "b"}), list({1, "c"})})),
             (QList<ReplaceTerm> {{ReplaceTermType::Text, "a", "b"}}));
    QCOMPARE(replaceTermsFromVariant(list({list({-1, "a", "b"})})).first().matchType, ReplaceTermType::Text);
    // Five items are not split-rows settings.
    QCOMPARE(splitRowsFromVariant(list({2, 3, 2, a.toVariant(), 1})), SplitRowsSettings());
    QCOMPARE(splitRowsFromVariant(QStringLiteral("text")), SplitRowsSettings());
    // Spacing and times below 1 from a damaged document read as 1.
    const SplitRowsSettings damaged = splitRowsFromVariant(list({2, 0, -4, a.toVariant(), 1, "x"}));
    // Items 1 and 2 hold 0 and -4, so zero and negative are both raised, and the column after them
    // is still read.
    QCOMPARE(damaged.times, 1);
    QCOMPARE(damaged.spacing, 1);
    QCOMPARE(damaged.column, a);
    QVERIFY(sortColumnsFromVariant(QStringLiteral("text")).isEmpty());
    QVERIFY(sortColumnsFromVariant(QVariant()).isEmpty());
}

void TestParameterValues::verifyRulesSurviveWriteAndRead()
{
    VerifyRules rules;
    rules.setDatasetRule(2, 50, 2, true);
    rules.setColumnRuleValueType(a, 3);
    // The rule number 11 follows the column here but stands last in a VerifyRule, hence the
    // expected {7, 0, true, 11} below.
    rules.setColumnRule(a, 11, 7, 0, true);
    rules.setColumnRule(b, 0, QStringLiteral("Name"), 2, false);
    VerifyRules read = verifyRulesFromVariant(verifyRulesToVariant(rules));
    QCOMPARE(read, rules);
    QCOMPARE(read.columnRuleValueType(a), 3);
    QCOMPARE(read.ruleLines(a), (QList<VerifyRule> {{7, 0, true, 11}}));

    // Only the dataset list: the defaults, nothing applied.
    const QVariant datasetOnly = list({verifyRulesToVariant(rules).toList().at(0)});
    // The dataset list carries the rule set above, yet the result equals a fresh VerifyRules:
    // without the column list nothing is taken over.
    QCOMPARE(verifyRulesFromVariant(datasetOnly), VerifyRules());
    // Short entries and the "no rule" numbers are skipped.
    const QVariant shortEntries
        = list({list({list({1, 5, 2}), list({6, 5, 2, true})}),
                list({list({a.toVariant(), 4}),
                      list({b.toVariant(), 1, list({list({54, "x", 1, true}), list({3})})})})});
    VerifyRules skipped = verifyRulesFromVariant(shortEntries);
    QCOMPARE(skipped.datasetRules(), VerifyRules().datasetRules());
    QCOMPARE(skipped.columnRuleValueType(a), 0);
    // The entry of b is complete, so its value type stays although both its rules are skipped, 54
    // for its number and {3} for its length.
    QCOMPARE(skipped.columnRuleValueType(b), 1);
    QVERIFY(skipped.columnRuleKeys().isEmpty());
}

void TestParameterValues::choiceText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("choices");
    QTest::addColumn<QString>("text");

    QTest::newRow("a choice") << QVariant("B") << QVariant(QStringList {"A", "B"}) << "B";
    QTest::newRow("not a choice") << QVariant("C") << QVariant(QStringList {"A", "B"}) << "A";
    QTest::newRow("no choices") << QVariant("B") << QVariant() << "";
}

void TestParameterValues::choiceText()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, choices);
    QFETCH(QString, text);
    // The leading :: is needed because the slot of the same name hides the free function.
    QCOMPARE(::choiceText(value, choices), text);
}

void TestParameterValues::localeFromVariant()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QCOMPARE(::localeFromVariant(german), german);
    QCOMPARE(::localeFromVariant(QVariant()), QLocale());
    QLocale::setDefault(german);
    QCOMPARE(::localeFromVariant(QVariant()), german);
    // The default locale is process-wide and would otherwise stay German for whatever runs later.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

MORVANE_TEST(TestParameterValues)
#include "test_parameter_values.moc"

/*
 * Pins down the table of transform identities: numbers, names, categories and flags. The first
 * three tests walk the whole table and compare totals, so an added, dropped or altered row shows
 * up in a count; the next ones check chosen rows in full and the order of the shown names. The
 * last covers the category names, which come from a function of their own. Nothing is changed by
 * any test, so they can run in any order, but a new transform means adjusting several of the
 * counts together.
 */
#include "transforms/transform_identity.h"

#include "testregistry.h"

#include <QSet>
#include <QtTest>

#include <algorithm>

class TestTransformIdentity : public QObject
{
    Q_OBJECT

private slots:
    void numbersAndNamesAreUnique();
    void everyClassHasOneCategory();
    void flagListsAreComplete();
    void rowsOfSomeClasses_data();
    void rowsOfSomeClasses();
    void displayNamesSortIntoPaletteOrder();
    void categoryNames_data();
    void categoryNames();
};

void TestTransformIdentity::numbersAndNamesAreUnique()
{
    const QVector<TransformIdentity> &identities = transformIdentities();
    QCOMPARE(identities.size(), 73);

    QSet<int> numbers;
    QSet<QString> identifiers;
    QSet<QString> lowerNames;
    // Starting below 0 lets the first row have the number 0. As each number must exceed the one
    // before, the loop proves both the order of the table and that no number occurs twice.
    int previous = -1;
    for (const TransformIdentity &identity : identities) {
        const int number = int(identity.type);
        QVERIFY2(number > previous, qPrintable(identity.displayName));
        previous = number;
        numbers.insert(number);
        identifiers.insert(identity.identifier);
        // Names are compared in lower case because the palette order ignores case too: two names
        // differing only in case would tie there.
        lowerNames.insert(identity.displayName.toLower());
        // This compares addresses: the lookup has to return the table's own row, not an equal
        // copy.
        QCOMPARE(transformIdentity(number), &identity);
    }
    // A set drops duplicates, so a size equal to the number of rows means that all identifiers
    // differ, and likewise the names below.
    QCOMPARE(identifiers.size(), 73);
    QCOMPARE(lowerNames.size(), 73);

    // Numbers run from 0 to 75, which makes 76 places for 73 rows; the three left over are exactly
    // 44, 47 and 69. A type that takes one of these numbers has to be removed from this set.
    QSet<int> unused;
    for (int number = 0; number <= 75; ++number) {
        if (!numbers.contains(number))
            unused.insert(number);
    }
    QCOMPARE(unused, QSet<int>({44, 47, 69}));
    // A lookup outside the table gives null: just below the range, in each gap, just above it and
    // far above.
    for (const int number : {-1, 44, 47, 69, 76, 1000})
        QVERIFY(!transformIdentity(number));
}

// Category 0 is "All" in categoryNames, a name for the whole and not for one transform, so rows
// must lie between 1 and 6. The six counts add up to the table: 7 + 17 + 12 + 15 + 10 + 12 = 73.
void TestTransformIdentity::everyClassHasOneCategory()
{
    QHash<int, int> counts;
    for (const TransformIdentity &identity : transformIdentities()) {
        QVERIFY2(int(identity.category) >= 1 && int(identity.category) <= 6,
                 qPrintable(identity.displayName));
        // A missing key starts at 0 in the hash, so the first row of a category makes it 1.
        ++counts[int(identity.category)];
    }
    QCOMPARE(counts.value(int(TransformCategory::Merge)), 7);
    QCOMPARE(counts.value(int(TransformCategory::Column)), 17);
    QCOMPARE(counts.value(int(TransformCategory::Row)), 12);
    QCOMPARE(counts.value(int(TransformCategory::Format)), 15);
    QCOMPARE(counts.value(int(TransformCategory::Analysis)), 10);
    QCOMPARE(counts.value(int(TransformCategory::Other)), 12);
}

void TestTransformIdentity::flagListsAreComplete()
{
    int advanced = 0;
    int compareChanges = 0;
    int drilldown = 0;
    int hidesDisabled = 0;
    for (const TransformIdentity &identity : transformIdentities()) {
        // A bool adds 0 or 1, so each sum is the number of rows with that flag. The flags are
        // independent and may be set together: the four totals come to 111, more than the 73 rows.
        advanced += identity.isAdvanced;
        compareChanges += identity.canCompareChanges;
        drilldown += identity.hasDrilldown;
        hidesDisabled += identity.hidesDisabledParameters;
    }
    QCOMPARE(advanced, 44);
    QCOMPARE(compareChanges, 20);
    QCOMPARE(drilldown, 6);
    QCOMPARE(hidesDisabled, 41);
}

void TestTransformIdentity::rowsOfSomeClasses_data()
{
    // The flags are written as four places, a letter for set and a dot for not set. "A.DH" is
    // advanced, without compare changes, with drilldown and hiding disabled parameters.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("category");
    // advanced, compare changes, drilldown, hides disabled
    QTest::addColumn<QString>("flags");

    // Number 0 is the first in the table, as 75 in the last row is the highest, so both ends are
    // covered.
    QTest::newRow("Bin") << 0 << "Bin"
                         << "Bin" << 5 << "A.DH";
    // Shown name and identifier are separate texts and can't be derived from each other: "DateTime
    // Format" goes with "Date_Format", "Remove Cols" with "Remove", and "Replace" with
    // "Replace_Multi".
    QTest::newRow("DateFormat") << 13 << "DateTime Format"
                                << "Date_Format" << 4 << ".C.H";
    QTest::newRow("Join") << 29 << "Join"
                          << "Join" << 1 << "...H";
    QTest::newRow("RemoveCols") << 43 << "Remove Cols"
                                << "Remove" << 2 << "....";
    QTest::newRow("ReplaceMulti") << 48 << "Replace"
                                  << "Replace_Multi" << 4 << ".C..";
    QTest::newRow("Unique") << 71 << "Unique"
                            << "Unique" << 3 << "A.D.";
    QTest::newRow("Units") << 72 << "Units"
                           << "Units" << 6 << "AC.H";
    QTest::newRow("Whitespace") << 75 << "Whitespace"
                                << "Whitespace" << 4 << ".C..";
}

void TestTransformIdentity::rowsOfSomeClasses()
{
    QFETCH(int, type);
    QFETCH(QString, displayName);
    QFETCH(QString, identifier);
    QFETCH(int, category);
    QFETCH(QString, flags);

    const TransformIdentity *identity = transformIdentity(type);
    // A failed QVERIFY returns from the function, so the pointer is not followed when the lookup
    // finds nothing.
    QVERIFY(identity);
    QCOMPARE(identity->displayName, displayName);
    QCOMPARE(identity->identifier, identifier);
    QCOMPARE(int(identity->category), category);
    // Starting from a QString makes each + join text. Comparing one string shows the state of all
    // four flags in a single failure message.
    const QString actual = QString(identity->isAdvanced ? "A" : ".")
        + (identity->canCompareChanges ? "C" : ".") + (identity->hasDrilldown ? "D" : ".")
        + (identity->hidesDisabledParameters ? "H" : ".");
    QCOMPARE(actual, flags);
}

void TestTransformIdentity::displayNamesSortIntoPaletteOrder()
{
    QStringList names;
    for (const TransformIdentity &identity : transformIdentities())
        names.append(identity.displayName);
    // Lower case decides the order: "UUID" comes after "Units", while plain comparison would put
    // it before "Unfill", as capitals sort before small letters. std::sort may reorder equal
    // items, which does no harm here since numbersAndNamesAreUnique rules out ties.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });

    const QStringList expected {
        "Bin",          "Calculate",       "Case",        "Chop",         "Clone",      "Cluster",
        "Compare Cols", "Concat Cols",     "Concat Rows", "Copy Cols",    "Correlate",  "Count",
        "Cross",        "DateTime Format", "Decode",      "Dedupe",       "Difference", "Extract",
        "Fill",         "Filter",          "Gather",      "Hash",         "Header",     "If",
        "Impute",       "Insert",          "Interpolate", "Intersect",    "Javascript", "Join",
        "Lookup",       "Moving",          "New Col",     "New Rows",     "Ngram",      "Num Base",
        "Num Format",   "Offset",          "Outliers",    "Pad",          "Pivot",      "Pseudonym",
        "Random",       "Remove Cols",     "Rename Cols", "Reorder Cols", "Replace",    "Reshape",
        "Row Num",      "Sample",          "Scale",       "Sequence",     "Slice",      "Slide",
        "Sort",         "Split Col",       "Split Name",  "Split Rows",   "Spread",     "Stack",
        "Stamp",        "Stats",           "Substitute",  "Subtract",     "Summary",    "Total",
        "Transpose",    "Unfill",          "Unique",      "Units",        "UUID",       "Verify",
        "Whitespace"};
    QCOMPARE(names, expected);
}

void TestTransformIdentity::categoryNames_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("withAccelerator");

    // The ampersand marks the letter used with Alt. "All" already has A, so "Analysis" uses its y,
    // and the seven letters A, M, C, R, F, Y and O all differ.
    QTest::newRow("all") << 0 << "All"
                         << "&All";
    QTest::newRow("merge") << 1 << "Merge"
                           << "&Merge";
    QTest::newRow("column") << 2 << "Column"
                            << "&Column";
    QTest::newRow("row") << 3 << "Row"
                         << "&Row";
    QTest::newRow("format") << 4 << "Format"
                            << "&Format";
    QTest::newRow("analysis") << 5 << "Analysis"
                              << "Anal&ysis";
    QTest::newRow("other") << 6 << "Other"
                           << "&Other";
    // A number past the end or below 0 is not an error; it is named like category 6.
    QTest::newRow("seven") << 7 << "Other"
                           << "&Other";
    QTest::newRow("negative") << -1 << "Other"
                              << "&Other";
}

void TestTransformIdentity::categoryNames()
{
    QFETCH(int, category);
    QFETCH(QString, plain);
    QFETCH(QString, withAccelerator);

    QCOMPARE(transformCategoryName(category, false), plain);
    QCOMPARE(transformCategoryName(category, true), withAccelerator);
}

MORVANE_TEST(TestTransformIdentity)
#include "test_transformidentity.moc"

/*
 * Checks what Transform does by itself, mostly through PassThroughTransform objects whose type,
 * parameters and input counts are set up as each test needs. A test fills the transform with
 * parameters and FakeNode inputs, calls the method under test, then compares texts, bound nodes,
 * warnings or progress calls. Data functions supply the rows, and the slot of the same name runs
 * once per row with its objects built afresh. Date formats, remembered values and the installed
 * prototypes live outside the transform, so the tests that need them set them first.
 */
#include "transforms/transform.h"

#include "fakenode.h"
#include "services/maxmemoryexception.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <limits>
#include <memory>

namespace {

using EnabledStates = QList<QPair<QString, bool>>;

// Returns a bare heap pointer. It goes to addParameter, except in rememberParameter, which holds
// it in a unique_ptr because it is never added to the transform there.
Parameter *textParameter(const QString &name, const QString &label, const QString &value = QString())
{
    return new Parameter(ParameterType::Text, name, label, value);
}

Parameter *columnParameter(const QString &name)
{
    // The typed null makes the fourth argument a node, not a value as in textParameter. The column
    // therefore starts unbound, and tests that need a node call setNode afterwards.
    return new Parameter(ParameterType::SingleColumn, name, name, static_cast<UpstreamNode *>(nullptr));
}

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills a table, and the slot
// without that ending is then called once for each row of it.
class TestTransformBase : public QObject
{
    Q_OBJECT

private slots:
    void identityComesFromTheTable();
    void inputsText_data();
    void inputsText();
    void iconHtmlWithoutIcon();
    void keywordMatchCount_data();
    void keywordMatchCount();
    void requiredOptions_data();
    void requiredOptions();
    void bindParameters_data();
    void bindParameters();
    void parameterLookup();
    void rememberParameter_data();
    void rememberParameter();
    void detectDateFormats_data();
    void detectDateFormats();
    void progressCallsTheCallbackFirst();
    void memoryStopUnwindsThroughExecute();
    void rowProgressEveryThousandRows();
    void cloneCopiesParametersOnly();
    void testTransformsRunFromTheRegistry();
};

// The type given to the constructor is the sole input here; number, names, category and flags all
// follow from it. The shown name has a space where the identifier has an underscore, so the two
// can't be swapped.
void TestTransformBase::identityComesFromTheTable()
{
    const PassThroughTransform transform(TransformType::ConcatRows);
    QCOMPARE(transform.typeId(), 8);
    QCOMPARE(transform.displayName(), QStringLiteral("Concat Rows"));
    QCOMPARE(transform.identifier(), QStringLiteral("Concat_Rows"));
    QCOMPARE(transform.category(), int(TransformCategory::Row));
    QVERIFY(transform.isAdvanced());
    QVERIFY(!transform.canCompareChanges());
    QVERIFY(!transform.hasDrilldown());
    QVERIFY(transform.hidesDisabledParameters());
}

void TestTransformBase::inputsText_data()
{
    QTest::addColumn<int>("minInputs");
    QTest::addColumn<int>("maxInputs");
    QTest::addColumn<QString>("sentence"); // empty: no text at all

    // The largest int stands for no upper limit: with a minimum of 2 it gives "2 or more", not a
    // range that ends in that number.
    const int any = std::numeric_limits<int>::max();
    QTest::newRow("one input") << 1 << 1 << "1 input/transform item";
    QTest::newRow("join") << 2 << 2 << "2 input/transform items";
    QTest::newRow("stack") << 1 << any << "1 or more input/transform items";
    QTest::newRow("cross") << 2 << any << "2 or more input/transform items";
    QTest::newRow("range") << 1 << 3 << "1 to 3 input/transform items";
    // A pair that can't be met, at least 3 but at most 1, gives an empty text instead of a
    // sentence.
    QTest::newRow("minimum above maximum") << 3 << 1 << "";
}

void TestTransformBase::inputsText()
{
    QFETCH(int, minInputs);
    QFETCH(int, maxInputs);
    QFETCH(QString, sentence);

    PassThroughTransform transform;
    transform.setInputCounts(minInputs, maxInputs);
    // Only the count phrase varies, as in "Select 1 to 3 input/transform items in the Center
    // pane". QString compares null and empty as equal, so either result passes for the row without
    // a sentence.
    const QString expected = sentence.isEmpty()
        ? QString()
        : QStringLiteral(
              "Select %1 in the Center pane\nand then click this button to perform this transform.")
              .arg(sentence);
    QCOMPARE(transform.inputsText(), expected);
}

// With no icon set the tag is still produced; its path just stops after the folder.
void TestTransformBase::iconHtmlWithoutIcon()
{
    QCOMPARE(PassThroughTransform().iconHtml(), QStringLiteral("<img src=':/images/'>"));
}

void TestTransformBase::keywordMatchCount_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("count");

    const int concatRows = int(TransformType::ConcatRows);
    const int join = int(TransformType::Join);
    const int transpose = int(TransformType::Transpose);
    // A search word matches when a keyword starts with it: "con" starts "concat". The keywords are
    // compared in lower case but the search word is taken as it is, so "Con" in the next row finds
    // nothing and callers must lower it first.
    QTest::newRow("prefix of a name word") << concatRows << QStringList {"con"} << 1;
    QTest::newRow("prefix is case-sensitive") << concatRows << QStringList {"Con"} << 0;
    // The count is of search words, not of keywords hit: "ro" and "rows" both match and add one
    // each, "concat" adds the third and "x" adds nothing, so the result is 3 of 4.
    QTest::newRow("each word counts once") << concatRows << QStringList {"ro", "x", "rows", "concat"} << 3;
    QTest::newRow("a word inside a keyword does not count") << concatRows << QStringList {"cat"} << 0;
    // Neither word begins the name "Join", so both hits come from further words that this type
    // answers to.
    QTest::newRow("merge words") << join << QStringList {"blend", "merges"} << 2;
    QTest::newRow("other has no category words") << transpose << QStringList {"other"} << 0;
}

void TestTransformBase::keywordMatchCount()
{
    QFETCH(int, type);
    QFETCH(QStringList, words);
    QFETCH(int, count);

    QCOMPARE(PassThroughTransform(TransformType(type)).keywordMatchCount(words), count);
}

void TestTransformBase::requiredOptions_data()
{
    // An empty text counts as not set. The states are keyed by parameter name ("Column_1") while
    // the warning quotes the label ("Column 1"), which is why the two are kept apart in these
    // rows.
    QTest::addColumn<QStringList>("values"); // of the options labelled Column 1, Column 2, ...
    QTest::addColumn<EnabledStates>("states");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("two unset") << QStringList {"", ""} << EnabledStates()
                               << QStringList {"2 options not set ('Column 1','Column 2')"};
    QTest::newRow("one unset") << QStringList {"", "x"} << EnabledStates()
                               << QStringList {"1 option not set ('Column 1')"};
    // A required option that is switched off is not asked for, so the empty Column_1 gives no
    // warning here.
    QTest::newRow("unset but disabled")
        << QStringList {"", "x"} << EnabledStates {{"Column_1", false}} << QStringList();
    // An entry of true changes nothing compared with no entry, and one for a name the transform
    // does not have is ignored. Both columns are still reported, in one message.
    QTest::newRow("enabled states only exclude")
        << QStringList {"", ""} << EnabledStates {{"Column_1", true}, {"Other", false}}
        << QStringList {"2 options not set ('Column 1','Column 2')"};
    QTest::newRow("all set") << QStringList {"a", "b"} << EnabledStates() << QStringList();
}

void TestTransformBase::requiredOptions()
{
    QFETCH(QStringList, values);
    QFETCH(EnabledStates, states);
    QFETCH(QStringList, warnings);

    PassThroughTransform transform;
    for (int i = 0; i < values.size(); ++i) {
        const QString number = QString::number(i + 1);
        transform.addParameter(textParameter("Column_" + number, "Column " + number, values.at(i)));
    }
    // Both the parameters and the states have to be in place before the check, which reads them
    // and leaves its result in the warning messages.
    transform.setEnabledStates(states);
    transform.checkRequiredParameters();
    QCOMPARE(transform.warningMessages(), warnings);
}

// With at most one input, all columns share the first upstream node and a second one is ignored.
// With more inputs allowed, the columns take the nodes in order, and a column beyond the last node
// ends up with none: two nodes for three columns give 0, 1, -1.
void TestTransformBase::bindParameters_data()
{
    QTest::addColumn<int>("maxInputs");
    QTest::addColumn<int>("upstreamCount");
    // The upstream node each column parameter is bound to, -1 for none.
    QTest::addColumn<QList<int>>("bound");

    QTest::newRow("one input, two upstream") << 1 << 2 << QList<int> {0, 0, 0};
    QTest::newRow("two inputs, two upstream") << 2 << 2 << QList<int> {0, 1, -1};
    QTest::newRow("any inputs, three upstream")
        << std::numeric_limits<int>::max() << 3 << QList<int> {0, 1, 2};
    QTest::newRow("no upstream") << 1 << 0 << QList<int> {-1, -1, -1};
    QTest::newRow("two inputs, no upstream") << 2 << 0 << QList<int> {-1, -1, -1};
}

void TestTransformBase::bindParameters()
{
    QFETCH(int, maxInputs);
    QFETCH(int, upstreamCount);
    QFETCH(QList<int>, bound);

    // The vector owns the nodes and upstream only points at them. Each node has its own heap
    // allocation, so those pointers stay valid when the vector grows. Being declared before the
    // transform, the nodes are also destroyed after it.
    std::vector<std::unique_ptr<FakeNode>> nodes;
    QList<UpstreamNode *> upstream;
    for (int i = 0; i < upstreamCount; ++i) {
        nodes.push_back(std::make_unique<FakeNode>(QStringList {"a", "b", "c"}, 2));
        upstream.append(nodes.back().get());
    }
    FakeNode previous(QStringList {"a", "b", "c"}, 2);

    PassThroughTransform transform;
    transform.setInputCounts(1, maxInputs);
    QList<Parameter *> columns;
    for (int i = 0; i < bound.size(); ++i) {
        // A value parameter between them takes no node.
        transform.addParameter(textParameter("Text_" + QString::number(i), "Text", "kept"));
        // Each column starts bound to another node and with a value chosen. The checks can then
        // tell a node that was replaced or cleared from one never set, and can see that the value
        // outlives the change of node.
        Parameter *column = columnParameter("Column_" + QString::number(i));
        column->setNode(&previous);
        column->setValue(column->columnVariant(2));
        transform.addParameter(column);
        columns.append(column);
    }
    // One value serves for all columns, since each was given column 2 of the same node.
    const QVariant value = columns.first()->value();

    transform.bindParameters(upstream, false);

    for (int i = 0; i < bound.size(); ++i) {
        // An expected -1 means the old node must be gone, not left in place: with no upstream at
        // all, the columns may not go on pointing at previous.
        QCOMPARE(columns.at(i)->node(), bound.at(i) < 0 ? nullptr : upstream.at(bound.at(i)));
        QCOMPARE(columns.at(i)->value(), value);
    }
    // The text parameters sit between the columns, so they would shift the order if they used up a
    // node. They must come out with no node and with their text untouched.
    for (Parameter *parameter : transform.parameters()) {
        if (parameter->type() == ParameterType::Text) {
            QVERIFY(!parameter->node());
            QCOMPARE(parameter->value().toString(), QStringLiteral("kept"));
        }
    }
}

// Two parameters share a name and two share a node, so the lookups have to settle ties: the single
// ones return the first in the order of adding, the list returns all matches in that order.
void TestTransformBase::parameterLookup()
{
    FakeNode top(QStringList {"a"});
    FakeNode bottom(QStringList {"a"});
    PassThroughTransform transform;
    Parameter *first = columnParameter("Column");
    Parameter *second = columnParameter("Column");
    Parameter *third = columnParameter("Other");
    first->setNode(&bottom);
    second->setNode(&top);
    third->setNode(&top);
    for (Parameter *parameter : {first, second, third})
        transform.addParameter(parameter);

    QCOMPARE(transform.parameter("Column"), first);
    // Names are matched whole and by letter case, so neither "column" nor the prefix "Col" finds
    // "Column".
    QCOMPARE(transform.parameter("column"), nullptr);
    QCOMPARE(transform.parameter("Col"), nullptr);
    QCOMPARE(transform.parameterForNode(&top), second);
    QCOMPARE(transform.parametersForNode(&top), (QList<Parameter *> {second, third}));
    // All three parameters have a node here, so a null node matches none of them.
    QCOMPARE(transform.parameterForNode(nullptr), nullptr);
}

void TestTransformBase::rememberParameter_data()
{
    // Each row its own option: cached reads remember what they saw.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("value");

    // A parameter read from a document keeps its own value even though a remembered one is stored.
    // Only a new parameter is marked and takes the stored value, and with nothing stored it keeps
    // the built-in one.
    QTest::newRow("from a document") << "Separator" << false << true << false << "built-in";
    QTest::newRow("new, value stored") << "Prefix" << true << true << true << "remembered";
    QTest::newRow("new, nothing stored") << "Suffix" << true << false << true << "built-in";
}

void TestTransformBase::rememberParameter()
{
    QFETCH(QString, name);
    QFETCH(bool, remember);
    QFETCH(bool, stored);
    QFETCH(bool, marked);
    QFETCH(QString, value);

    PassThroughTransform transform(TransformType::Dedupe);
    // Remembered values are filed per transform and option, so the default is stored under
    // "Dedupe", the type built above. It must be there before rememberParameter runs.
    if (stored)
        appSettings()->setTransformDefault("Dedupe", name, "remembered");

    std::unique_ptr<Parameter> parameter(textParameter(name, name, "built-in"));
    transform.rememberParameter(remember, parameter.get());
    QCOMPARE(parameter->isRemembered(), marked);
    QCOMPARE(parameter->stringValue(), value);

    parameter->setValue(QStringLiteral("changed"));
    // Storing works for all rows, also for the one whose parameter was not marked as remembered.
    transform.storeRememberedValue(parameter.get());
    // The pending write is flushed before the ini file is opened through a second QSettings.
    // Reading the full key, such as defaults/transforms/Dedupe/Separator, also pins down where the
    // value is kept.
    appSettings()->sync();
    const QSettings store(appSettings()->fileName(), QSettings::IniFormat);
    QCOMPARE(store.value("defaults/transforms/Dedupe/" + name).toString(), QStringLiteral("changed"));
}

void TestTransformBase::detectDateFormats_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("format"); // empty: no entry

    // Sixty dates, more than the 50 values that are looked at. The day is i % 28 + 1, so it runs
    // from 02 up to 28, starts again at 01 for i = 28 and ends at 05; January has all of these.
    QStringList second;
    for (int i = 1; i <= 60; ++i)
        second.append(QStringLiteral("2020-01-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
    QStringList withEmpties = second;
    withEmpties.insert(3, QString());
    withEmpties.insert(10, QString());
    // Index 20 is the 21st value and falls within the first 50, so a single bad text there rules
    // out every format. Index 55 below is the 56th and is no longer read.
    QStringList badEarly = second;
    badEarly[20] = QStringLiteral("soon");
    QStringList badLate = second;
    badLate[55] = QStringLiteral("soon");

    QTest::newRow("second format") << second << "yyyy-MM-dd";
    QTest::newRow("empty values skipped") << withEmpties << "yyyy-MM-dd";
    // "1/2/2020" fits both M/d/yyyy and d/M/yyyy, but 31 can't be a month, so "12/31/2020" leaves
    // only the month-first format.
    QTest::newRow("first format") << QStringList {"1/2/2020", "12/31/2020"} << "M/d/yyyy";
    QTest::newRow("one unreadable among the first 50") << badEarly << "";
    QTest::newRow("unreadable after the first 50") << badLate << "yyyy-MM-dd";
    QTest::newRow("no value") << QStringList {"", ""} << "";
}

void TestTransformBase::detectDateFormats()
{
    QFETCH(QStringList, values);
    QFETCH(QString, format);

    // The formats are tried in this order and the first that reads the values wins, so the order
    // of the lines is part of the setup.
    appSettings()->setDateFormats(QStringLiteral("M/d/yyyy\nyyyy-MM-dd\nd/M/yyyy"));
    Dataset dataset;
    dataset.setColumnCount(2);
    for (const QString &value : values)
        dataset.appendRow({value, QStringLiteral("x")}, true);

    // Three columns are asked for but at most the first can have an entry: column 1 holds "x",
    // which is no date, and column 5 lies beyond the two columns and must be passed over without
    // harm.
    const QHash<ColumnIndex, QString> found
        = Transform::detectDateFormats(dataset, {ColumnIndex(0), ColumnIndex(1), ColumnIndex(5)});
    QHash<ColumnIndex, QString> expected;
    if (!format.isEmpty())
        expected.insert(ColumnIndex(0), format);
    QCOMPARE(found, expected);
}

void TestTransformBase::progressCallsTheCallbackFirst()
{
    PassThroughTransform transform;
    QStringList calls;
    transform.setProgressCallback(
        [&calls](double fraction) { calls.append(QStringLiteral("callback %1").arg(fraction)); });
    // Sender and receiver live in the same thread, so the slot runs inside emitProgress and the
    // list shows the true order of callback and signal.
    connect(&transform, &Transform::processed, this,
            [&calls](double fraction) { calls.append(QStringLiteral("processed %1").arg(fraction)); });

    transform.emitProgress(0.25);
    QCOMPARE(calls, (QStringList {"callback 0.25", "processed 0.25"}));

    // Null is accepted as a callback and takes the old one away; the signal is still sent.
    transform.setProgressCallback(nullptr);
    transform.emitProgress(1);
    QCOMPARE(calls.last(), QStringLiteral("processed 1"));
}

// An exception thrown while rows are processed has to leave execute as it is, without being turned
// into an error result. With 2500 rows, progress comes at 0, 0.4 and 0.8, and the last is the
// first above 0.5.
void TestTransformBase::memoryStopUnwindsThroughExecute()
{
    FakeNode input(QStringList {"a", "b"}, 2500);
    PassThroughTransform transform;
    int callbacks = 0;
    int signalled = 0;
    // The stop is thrown from the callback, which is an ordinary function call. Qt does not
    // support an exception leaving a slot through a signal, so this can't move into the connected
    // lambda.
    transform.setProgressCallback([&callbacks](double fraction) {
        ++callbacks;
        if (fraction > 0.5)
            throw MaxMemoryException();
    });
    connect(&transform, &Transform::processed, this, [&signalled] { ++signalled; });

    bool error = false;
    bool stopped = false;
    try {
        transform.execute({&input}, &error);
    } catch (const MaxMemoryException &) {
        stopped = true;
    }
    QVERIFY(stopped);
    // Rows 0 and 1000 passed; the throw at row 2000 came before its signal.
    QCOMPARE(callbacks, 3);
    QCOMPARE(signalled, 2);
    // The error flag stays false: a caller learns of the stop from the exception alone.
    QVERIFY(!error);
}

// A signal goes out for rows 0, 1000 and 2000, giving 0/2500, 1000/2500 and 2000/2500. None
// follows for the last row, so 1 is not reached this way. A total of 0 sends nothing, which also
// avoids dividing by it.
void TestTransformBase::rowProgressEveryThousandRows()
{
    PassThroughTransform transform;
    QList<double> fractions;
    connect(&transform, &Transform::processed, this,
            [&fractions](double fraction) { fractions.append(fraction); });
    for (int row = 0; row < 2500; ++row)
        transform.emitRowProgress(row, 2500);
    transform.emitRowProgress(0, 0);
    QCOMPARE(fractions, (QList<double> {0.0, 0.4, 0.8}));
}

void TestTransformBase::cloneCopiesParametersOnly()
{
    FakeNode input(QStringList {"a", "b"}, 3);
    PassThroughTransform transform(TransformType::Sort);
    transform.addParameter(textParameter("Text", "Text", "original"));
    bool error = false;
    // Running with no input leaves a warning on the transform, which the clone must not take over.
    transform.execute({}, &error);
    QVERIFY(transform.hasWarningMessages());

    // The clone belongs to the caller. Its parameters are new objects, so changing its text leaves
    // the source at "original".
    std::unique_ptr<Transform> copy(transform.clone());
    QCOMPARE(copy->typeId(), transform.typeId());
    QCOMPARE(copy->parameters().size(), 1);
    QVERIFY(copy->parameters().first() != transform.parameters().first());
    copy->parameters().first()->setValue(QStringLiteral("changed"));
    QCOMPARE(transform.parameters().first()->stringValue(), QStringLiteral("original"));
    QVERIFY(!copy->hasWarningMessages());
}

void TestTransformBase::testTransformsRunFromTheRegistry()
{
    registerTestTransforms();
    // The prototypes serve only as sources for clones; execute runs on the copies.
    const QList<Transform *> prototypes = installedTransformPrototypes();
    Transform *passThrough = findTransformPrototype(prototypes, "Pass_Through");
    Transform *error = findTransformPrototype(prototypes, "Error");
    QVERIFY(passThrough && error);

    FakeNode input(QStringList {"a", "b"}, 3);
    bool failed = false;
    std::unique_ptr<Transform> copy(passThrough->clone());
    // Pass-through output equals the input dataset, and the flag stays false. The same flag is
    // used again below, so its change to true comes from the second run.
    QCOMPARE(copy->execute({&input}, &failed), input.dataset());
    QVERIFY(!failed);
    copy.reset(error->clone());
    copy->execute({&input}, &failed);
    QVERIFY(failed);
    QCOMPARE(copy->warningMessages(), QStringList {"Failed on purpose"});
    // The last clone is still alive at this point and goes at the end of the scope, so it outlives
    // the prototype it came from.
    removeTransformPrototypes();
}

MORVANE_TEST(TestTransformBase)
#include "test_transform.moc"

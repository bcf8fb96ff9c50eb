/*
 * Tests the Javascript transform, which runs a script for each dataset row with $(...) references
 * standing for that row's cells and puts the result text in a new column. The first tests cover
 * typing, errors, references and number conversion. The rest check that a script can be ended from
 * outside: by a stop request, the memory ceiling, a call that would make too long a text, or a
 * regular expression given up on. Stop flag, ceiling and status reader belong to the whole
 * process, so a test that changes one puts it back before it checks anything.
 */
#include "core/columnanalysis.h"
#include "core/sysinfo.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "platform/processmemory.h"
#include "runtransform.h"
#include "services/memoryceilingexception.h"
#include "services/memoryguard.h"
#include "services/runcontrol.h"
#include "services/runstoppedexception.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/other/transformjavascript.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

namespace {

const QString Javascript = QStringLiteral("Javascript");

using namespace TransformFixture;

} // namespace

class TestTransformJavascript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void defaultScript();
    void typing_data();
    void typing();
    void typeErrors();
    void thrownErrors();
    void thrownValuesOfAnyType_data();
    void thrownValuesOfAnyType();
    void commentOnTheLastLine();
    void numbersReadAsTheEngineWritesThem();
    void numberArgumentsReadAsTheEngineReadsThem();
    void references_data();
    void references();
    void inputWithoutRows();
    void syntaxErrorEndsInError();
    void globalsDoNotOutliveTheRun();
    void noHostObjects();
    void stopInterruptsEveryScriptStep_data();
    void stopInterruptsEveryScriptStep();
    void longTextsRefusedUnderTheCeiling_data();
    void longTextsRefusedUnderTheCeiling();
    void passedCeilingInterruptsTheScript();
    void growthTowardsTheLongestTextInterruptsTheScript();
    void textsPastTheLongestRefusedAtAnyCeiling_data();
    void textsPastTheLongestRefusedAtAnyCeiling();
    void regexGivenUpOnEndsInError_data();
    void regexGivenUpOnEndsInError();
};

void TestTransformJavascript::initTestCase()
{
    registerTestTransforms();
}

void TestTransformJavascript::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformJavascript::defaultScript()
{
    const TransformRun run = runTransform(Javascript, {}, {table({"A"}, {{"1"}, {"2"}, {"3"}})});
    QCOMPARE(lastColumnValues(run.dataset), (QStringList {"Hello world!", "Hello world!", "Hello world!"}));
    QCOMPARE(run.dataset.headerList(), (QStringList {"A", "Javascript"}));
    QVERIFY(run.info.isEmpty() && run.warnings.isEmpty());
    QCOMPARE(run.resultText, QStringLiteral("3 evaluated, 0 Javascript errors"));
    QCOMPARE(run.status, NodeStatus::UpToDate);
}

void TestTransformJavascript::typing_data()
{
    QTest::addColumn<QString>("typeAs");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("by contents") << "Number/Boolean/String"
                                 << QStringList {"Column 'Num' passed as Javascript Number type",
                                                 "Column 'Flag' passed as Javascript Boolean type",
                                                 "Column 'Text' passed as Javascript String type"}
                                 << QStringList {"number boolean string 2", "number boolean string 10"};
    QTest::newRow("all as strings") << "String"
                                    << QStringList {"Column 'Num' passed as Javascript String type",
                                                    "Column 'Flag' passed as Javascript String type",
                                                    "Column 'Text' passed as Javascript String type"}
                                    << QStringList {"string string string 1true",
                                                    "string string string 10false"};
}

void TestTransformJavascript::typing()
{
    QFETCH(QString, typeAs);
    QFETCH(QStringList, info);
    QFETCH(QStringList, values);

    // Passed by contents, $(Num) + $(2) adds: 1 + true is 2 and 10 + false is 10. Passed as
    // strings, the same expression joins to 1true and 10false.
    const QString script
        = QStringLiteral("return [typeof $(Num), typeof $(Flag), typeof $(3), $(Num) + $(2)].join(' ');");
    const TransformRun run
        = runTransform(Javascript, {{"Type_As", typeAs}, {"Script", script}},
                       {table({"Num", "Flag", "Text"}, {{"1", "true", "a"}, {"10", "false", "b"}})});
    // Name references first, in column order, then number references.
    QCOMPARE(run.info, info);
    QCOMPARE(lastColumnValues(run.dataset), values);
    QVERIFY(run.warnings.isEmpty());
}

// Cells that do not fit the type of their column become undefined. N is empty in rows 2, 4, 5, 6
// and 7 and B holds TRUE in row 2, 6 errors in all, of which the first 5 are listed in row order
// before the dots.
void TestTransformJavascript::typeErrors()
{
    const Rows rows {{"1", "true"}, {"", "TRUE"},  {"3", "false"}, {"", "false"},
                     {"", "false"}, {"", "false"}, {"", "false"}};
    const TransformRun run
        = runTransform(Javascript, {{"Script", "return $(1) + ' ' + $(2);"}}, {table({"N", "B"}, rows)});
    QCOMPARE(QStringList(lastColumnValues(run.dataset).mid(0, 3)),
             (QStringList {"1 true", "undefined undefined", "3 false"}));
    QCOMPARE(run.info,
             (QStringList {"Column 'N' passed as Javascript Number type",
                           "Column 'B' passed as Javascript Boolean type"}));
    QCOMPARE(run.warnings,
             (QStringList {"6 type error(s):", "Cannot convert value '' in column 'N' row 2 to Number",
                           "Cannot convert value 'TRUE' in column 'B' row 2 to Boolean",
                           "Cannot convert value '' in column 'N' row 4 to Number",
                           "Cannot convert value '' in column 'N' row 5 to Number",
                           "Cannot convert value '' in column 'N' row 6 to Number", "..."}));
    QCOMPARE(run.resultText, QStringLiteral("7 evaluated, 0 Javascript errors"));
}

// A throwing row does not end the run: its error text becomes the cell and the next row is
// evaluated. The line in the message counts within the user's script, so the throw on the second
// line must read 2.
void TestTransformJavascript::thrownErrors()
{
    Rows rows;
    for (int r = 1; r <= 7; ++r)
        rows.append({QString::number(r)});
    const TransformRun run = runTransform(
        Javascript, {{"Script", "if ($(1) > 0)\n  throw new Error('bad ' + $(1));\nreturn 1;"}},
        {table({"A"}, rows)});
    // Below, arg(r) fills both %1 places with the same row. The doubled Error: is the message's
    // own prefix followed by the text of the Error object.
    QStringList expected {"7 Javascript error(s)."};
    for (int r = 1; r <= 5; ++r)
        expected.append(QStringLiteral("Error: Error: bad %1 at script line 2 for dataset row %1.").arg(r));
    expected.append(QStringLiteral("..."));
    QCOMPARE(run.warnings, expected);
    QCOMPARE(lastColumnValues(run.dataset).first(), QStringLiteral("Error: bad 1"));
    QCOMPARE(run.resultText, QStringLiteral("0 evaluated, 7 Javascript errors"));
}

// Values that are not Error objects carry no line number, which is reported as 0. Returning an
// Error counts as failing too, here with the line where it was made: 2, after the leading line
// break.
void TestTransformJavascript::thrownValuesOfAnyType_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");

    QTest::newRow("string") << "throw 'boom';"
                            << "boom" << 0;
    QTest::newRow("number") << "throw 42;"
                            << "42" << 0;
    QTest::newRow("null") << "throw null;"
                          << "null" << 0;
    QTest::newRow("plain object") << "throw {toString: function () { return 'odd'; }};"
                                  << "odd" << 0;
    QTest::newRow("returned error") << "\nreturn new TypeError('kept');"
                                    << "TypeError: kept" << 2;
    QTest::newRow("text that throws") << "return {toString: function () { throw 'late'; }};"
                                      << "late" << 0;
}

void TestTransformJavascript::thrownValuesOfAnyType()
{
    QFETCH(QString, script);
    QFETCH(QString, text);
    QFETCH(int, line);

    const TransformRun run = runTransform(Javascript, {{"Script", script}}, {table({"A"}, {{"1"}, {"2"}})});
    QCOMPARE(
        run.warnings,
        (QStringList {"2 Javascript error(s).",
                      QStringLiteral("Error: %1 at script line %2 for dataset row 1.").arg(text).arg(line),
                      QStringLiteral("Error: %1 at script line %2 for dataset row 2.").arg(text).arg(line)}));
    QCOMPARE(lastColumnValues(run.dataset), (QStringList {text, text}));
    QCOMPARE(run.resultText, QStringLiteral("0 evaluated, 2 Javascript errors"));
}

// A return outside a function is a syntax error, so the script is run as a function body. Whatever
// closes that body has to start on a new line, or the trailing comment would swallow it.
void TestTransformJavascript::commentOnTheLastLine()
{
    const TransformRun run = runTransform(Javascript, {{"Script", "return $(1) * 2; // doubled"}},
                                          {table({"A"}, {{"1"}, {"4"}})});
    QVERIFY2(run.warnings.isEmpty(), qPrintable(run.warnings.join('\n')));
    QCOMPARE(lastColumnValues(run.dataset), (QStringList {"2", "8"}));
}

// One script returns a number, whose text is made outside the script; the other has the engine
// turn the same number into text. The two columns must be equal.
void TestTransformJavascript::numbersReadAsTheEngineWritesThem()
{
    // Each side of where plain notation gives way to exponents, signs, the ends of the range, and
    // random bit patterns of every magnitude.
    QList<QStringList> rows;
    // JavaScript writes plain digits from 1e-6 up to below 1e21 and exponents beyond: 0.000001
    // stays as it is, while 1e-7 and 1e21 are written with an exponent.
    for (const char *text : {"0", "-0", "1", "-1", "0.1", "100", "123456789012345680000", "1e21", "1.5e21",
                             "0.000001", "0.0000012", "1e-7", "-1.5e-7", "123e-20", "5e-324",
                             "1.7976931348623157e308", "2.2250738585072014e-308", "NaN", "Infinity",
                             "-Infinity", "9007199254740993", "0.30000000000000004", "1234.5678"})
        rows.append({QString::fromLatin1(text)});
    std::mt19937_64 random(73);
    for (int i = 0; i < 2000; ++i) {
        const quint64 bits = random();
        double value = 0;
        // Copying the bytes turns any 64 random bits into a double, without the undefined
        // behaviour of a pointer cast. 17 significant digits are enough to read the same double
        // back.
        std::memcpy(&value, &bits, sizeof(value));
        rows.append({QString::number(value, 'g', 17)});
    }
    const Dataset input = table({"A"}, rows);
    const auto run = [&input](const char *script) {
        return lastColumnValues(
            runTransform(Javascript, {{"Type_As", "String"}, {"Script", script}}, {input}).dataset);
    };
    const QStringList made = run("return Number($(1));");
    const QStringList engines = run("return String(Number($(1)));");
    QCOMPARE(made.size(), rows.size());
    for (int i = 0; i < made.size(); ++i)
        QVERIFY2(made.at(i) == engines.at(i), qPrintable(QStringLiteral("%1: %2 where the engine writes %3")
                                                              .arg(rows.at(i).first(), made.at(i), engines.at(i))));
}

// The first run passes each cell as a Number argument, the second passes it as a string and lets
// the engine's Number() read it.
void TestTransformJavascript::numberArgumentsReadAsTheEngineReadsThem()
{
    // Decimals of every length up to and past 15 digits, the point anywhere, signs, zeros, and
    // forms a plain decimal does not take; each read compared bit for bit (its base-2 text).
    QList<QStringList> rows;
    // 007, 5., .5, +4 and the padded 12 are all numbers to JavaScript, and the 16-digit one lies
    // past the 15 digits that a double holds for certain.
    for (const char *text : {"0", "-0", "0.0", "007", "5.", ".5", "1e3", " 12 ", "+4", "123456789012345",
                             "1234567890123456", "0.000000000000001", "9.99999999999999", "3297.92"})
        rows.append({QString::fromLatin1(text)});
    std::mt19937_64 random(44);
    for (int i = 0; i < 3000; ++i) {
        const int length = 1 + int(random() % 17);
        QString text = random() % 2 ? QStringLiteral("-") : QString();
        for (int d = 0; d < length; ++d)
            text.append(QChar(u'0' + int(random() % 10)));
        // The point is counted from the right, so a minus sign does not shift it: -123 with point
        // 1 becomes -12.3. The values 0 and length leave it out, which keeps a digit on both
        // sides.
        const int point = int(random() % (length + 1));
        if (point > 0 && point < length)
            text.insert(text.size() - point, QLatin1Char('.'));
        rows.append({text});
    }
    const Dataset input = table({"A"}, rows);
    const auto run = [&input](const char *typeAs, const char *script) {
        return lastColumnValues(runTransform(Javascript, {{"Type_As", typeAs}, {"Script", script}}, {input}).dataset);
    };
    const QStringList passed = run("Number/Boolean/String", "return typeof $(1) + ' ' + $(1).toString(2);");
    const QStringList engines = run("String", "return typeof $(1) + ' ' + Number($(1)).toString(2);");
    QCOMPARE(passed.size(), rows.size());
    // The type names differ on purpose: the first run must say number, the second says string, and
    // mid(7) cuts off 'string ' with its space before the digits are compared.
    for (int i = 0; i < passed.size(); ++i)
        QVERIFY2(passed.at(i) == QStringLiteral("number ") + engines.at(i).mid(7),
                 qPrintable(QStringLiteral("%1: %2 where the engine reads %3")
                                .arg(rows.at(i).first(), passed.at(i), engines.at(i))));
}

void TestTransformJavascript::references_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("warnings");

    // There is no column Nope and no ninth column, so both references stay in the script as
    // written, here inside string quotes.
    QTest::newRow("unknown reference stays")
        << QStringList {"A"} << QStringList {"x"} << "return '$(Nope)' + '$(9)';"
        << "$(Nope)$(9)" << QStringList();
    // The second header differs only by a trailing space, which the name lookup ignores; the first
    // column wins and a warning says so.
    QTest::newRow("first of two equal names")
        << QStringList {"Code", "Code "} << QStringList {"x", "y"} << "return $(Code);"
        << "x" << QStringList {"Ambiguous column name(s): $(Code), first column with name used"};
    // $(1) finds the column named 1, which is the second, before it would count as a position, so
    // the result is yx and not xy.
    QTest::newRow("names win over numbers")
        << QStringList {"2", "1"} << QStringList {"x", "y"} << "return '' + $(1) + $(2);"
        << "yx" << QStringList();
    // The two columns referred to arrive as two arguments. The value of this is the global object,
    // giving g, as for a non-strict function called without one.
    QTest::newRow("the arguments and this as passed")
        << QStringList {"A", "B"} << QStringList {"x", "y"}
        << "return arguments.length + (this === undefined ? 'u' : 'g') + $(2) + $(1);"
        << "2gyx" << QStringList();
    // The cell's own text $(1) must not be replaced again by x: values reach the script as
    // arguments and are not pasted into it.
    QTest::newRow("a value holding a reference")
        << QStringList {"A", "B"} << QStringList {"x", "$(1)"} << "return $(2);"
        << "$(1)" << QStringList();
}

void TestTransformJavascript::references()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, cells);
    QFETCH(QString, script);
    QFETCH(QString, value);
    QFETCH(QStringList, warnings);

    const TransformRun run
        = runTransform(Javascript, {{"Script", script}, {"Type_As", "String"}}, {table(header, {cells})});
    QCOMPARE(lastColumnValues(run.dataset), QStringList {value});
    QCOMPARE(run.warnings, warnings);
}

// The new column appears in the header even though there is no row to call the script for.
void TestTransformJavascript::inputWithoutRows()
{
    const TransformRun run = runTransform(Javascript, {{"New_Name", "J"}}, {table({"A"}, {})});
    QCOMPARE(run.dataset.headerList(), (QStringList {"A", "J"}));
    QCOMPARE(run.resultText, QStringLiteral("0 evaluated, 0 Javascript errors"));
}

// A script that does not compile fails as a whole: there is one warning for the run, not one for
// each of the 2 rows, and the status is Error.
void TestTransformJavascript::syntaxErrorEndsInError()
{
    const TransformRun run
        = runTransform(Javascript, {{"Script", "return (1;"}}, {table({"A"}, {{"1"}, {"2"}})});
    QCOMPARE(run.warnings.size(), 1);
    QVERIFY2(run.warnings.first().startsWith(QStringLiteral("Error: SyntaxError:")),
             qPrintable(run.warnings.first()));
    QVERIFY2(run.warnings.first().endsWith(QStringLiteral(" at script line 1.")),
             qPrintable(run.warnings.first()));
    QCOMPARE(run.status, NodeStatus::Error);
}

// Assigning to the undeclared counter makes a global, which lasts from row to row and so counts 1,
// 2, 3. The same transform runs twice, and the second run must start at 1 again.
void TestTransformJavascript::globalsDoNotOutliveTheRun()
{
    FakeNode input({"A"}, 3);
    TransformJavascript transform;
    transform.defineParameters({&input}, false);
    transform.parameter("Script")->setValue(
        QStringLiteral("counter = (typeof counter === 'undefined') ? 1 : counter + 1; return counter;"));
    for (int run = 0; run < 2; ++run) {
        bool error = false;
        const Dataset result = transform.execute({&input}, &error);
        QVERIFY(!error);
        QCOMPARE(valuesOfColumn(result, result.lastColumn()), (QStringList {"1", "2", "3"}));
    }
}

// typeof gives undefined for a name that does not exist instead of throwing. Math shows that the
// standard built-ins are there while the Qt and host additions are not.
void TestTransformJavascript::noHostObjects()
{
    const TransformRun run = runTransform(
        Javascript,
        {{"Script",
          "return [typeof console, typeof print, typeof qsTr, typeof Qt, typeof gc, typeof Math].join();"}},
        {table({"A"}, {{"1"}})});
    QCOMPARE(lastColumnValues(run.dataset),
             QStringList {"undefined,undefined,undefined,undefined,undefined,object"});
}

// Each script loops in another step of handling a row: the call, making text of the result, making
// text of a thrown value, and reading the line number of an error. A stop check around the call
// alone would hang on the last three.
void TestTransformJavascript::stopInterruptsEveryScriptStep_data()
{
    QTest::addColumn<QString>("script");

    QTest::newRow("the call") << "while (true) {}";
    QTest::newRow("the result's text") << "return {toString: function () { while (true) {} }};";
    QTest::newRow("a thrown value's text") << "throw {toString: function () { while (true) {} }};";
    QTest::newRow("an error's line number")
        << "var e = Object.create(Error.prototype);\n"
           "Object.defineProperty(e, 'lineNumber', {get: function () { while (true) {} }});\nthrow e;";
}

void TestTransformJavascript::stopInterruptsEveryScriptStep()
{
    QFETCH(QString, script);

    FakeNode input({"A"}, 3);
    TransformJavascript transform;
    transform.defineParameters({&input}, false);
    transform.parameter("Script")->setValue(script);
    // The stop comes from a second thread, as execute() blocks this one; 200 ms give the script
    // time to enter its loop.
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        setStopRequested(true);
    });
    // A stop unwinds the run as any other item's stop does: nothing kept, no error of its own.
    bool error = false;
    bool stopped = false;
    try {
        transform.execute({&input}, &error);
    } catch (const RunStoppedException &) {
        stopped = true;
    }
    // The thread has to be finished before the flag is cleared, or it could set it again and stop
    // a later test.
    stopper.join();
    setStopRequested(false);
    QVERIFY(stopped);
    QVERIFY(!error);
}

void TestTransformJavascript::longTextsRefusedUnderTheCeiling_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("refusal"); // empty: the text is made

    const QString beyond = QStringLiteral(" at dataset row 1 would make a text of %1 characters (about ");
    const QString array = QStringLiteral(" at dataset row 1 would make an array of %1 elements (about ");
    QTest::newRow("repeat") << "return 'x'.repeat(300000000);"
                            << "'repeat'" + beyond.arg("300,000,000");
    // 400,000,000 empty elements have 399,999,999 separators between them, and only those make up
    // the text.
    QTest::newRow("join") << "return new Array(400000000).join('x');"
                          << "'join'" + beyond.arg("399,999,999");
    QTest::newRow("padStart") << "return 'x'.padStart(300000000);"
                              << "'padStart'" + beyond.arg("300,000,000");
    QTest::newRow("padEnd") << "return 'x'.padEnd(300000000, 'ab');"
                            << "'padEnd'" + beyond.arg("300,000,000");
    // The text would have 2 x 200,000,000 characters. Catching the refusal does not save the run:
    // it still ends in error, although the script returns 1.
    QTest::newRow("refusal caught by the script") << "try { 'ab'.repeat(200000000); } catch (e) { } return 1;"
                                                  << "'repeat'" + beyond.arg("400,000,000");
    QTest::newRow("typed array") << "return new Float64Array(200000000).length;"
                                 << "'Float64Array'" + array.arg("200,000,000");
    QTest::newRow("typed array from an array-like") << "return new Int32Array({length: 200000000}).length;"
                                                    << "'Int32Array'" + array.arg("200,000,000");
    QTest::newRow("array buffer") << "return new ArrayBuffer(1000000000).byteLength;"
                                  << "'ArrayBuffer'" + array.arg("1,000,000,000");
    QTest::newRow("filled array") << "return new Array(100000000).fill(1.5).length;"
                                  << "'fill'" + array.arg("100,000,000");
    // The checked built-ins still behave as the engine's own.
    QTest::newRow("short texts and small arrays") << "return 'ab'.repeat(3) + [1, 2].join('-') + "
                                                     "'x'.padStart(3, '.') + (new Float64Array(2) instanceof "
                                                     "Float64Array) + Float64Array.BYTES_PER_ELEMENT + [1, "
                                                     "2].fill(0).join('') + new Int8Array([5, 6])[1] "
                                                     "+ new Uint8Array(new ArrayBuffer(4)).length;"
                                                  << QString();
}

void TestTransformJavascript::longTextsRefusedUnderTheCeiling()
{
    QFETCH(QString, script);
    QFETCH(QString, refusal);

    const double ceiling = appSettings()->maxMemoryUsage();
    // The ceiling is set 0.3 GB above what the process uses now, since a fixed one could already
    // be passed or lie too far off. 300,000,000 characters of 2 bytes take 0.6 GB.
    appSettings()->setMaxMemoryUsage(processMemoryGb() + 0.3);
    const TransformRun run = runTransform(Javascript, {{"Script", script}}, {table({"A"}, {{"1"}, {"2"}})});
    // Restored before the checks, because a failing QCOMPARE returns from the function at once.
    appSettings()->setMaxMemoryUsage(ceiling);

    if (refusal.isEmpty()) {
        QCOMPARE(run.status, NodeStatus::UpToDate);
        // The parts ababab, 1-2, ..x, true, 8, 00, 6 and 4 run together. true and 8 come from
        // instanceof and BYTES_PER_ELEMENT, which would fail if a checked constructor lost its
        // prototype or its constants.
        QCOMPARE(lastColumnValues(run.dataset),
                 (QStringList {"ababab1-2..xtrue80064", "ababab1-2..xtrue80064"}));
        return;
    }
    QCOMPARE(run.status, NodeStatus::Error);
    const bool named = std::any_of(run.warnings.cbegin(), run.warnings.cend(),
                                   [&refusal](const QString &line) { return line.startsWith(refusal); });
    QVERIFY2(named, qPrintable(run.warnings.join(QLatin1Char('\n'))));
}

// No memory is really taken: a replaced status reader claims about 2 GB against a ceiling of 1 GB
// while the script loops. The exception has to leave execute(), unlike the growth test below,
// where execute() returns with error set.
void TestTransformJavascript::passedCeilingInterruptsTheScript()
{
    FakeNode input({"A"}, 3);
    TransformJavascript transform;
    transform.defineParameters({&input}, false);
    transform.parameter("Script")->setValue(QStringLiteral("while (true) {}"));
    const double ceiling = appSettings()->maxMemoryUsage();
    appSettings()->setMaxMemoryUsage(1.0);
    Platform::setProcessStatusReader([] { return QByteArray("RssAnon:\t2000000 kB\n"); });
    bool interrupted = false;
    {
        const MemoryGuard::Scope watched;
        bool error = false;
        try {
            transform.execute({&input}, &error);
        } catch (const MemoryCeilingException &) {
            interrupted = true;
        }
    }
    Platform::setProcessStatusReader({});
    appSettings()->setMaxMemoryUsage(ceiling);
    QVERIFY(interrupted);
}

// Far under the ceiling, a call that has grown enough to hold half the longest text there can be
// is interrupted: its next step could join that text with itself, which the engine refuses by a
// throw nothing can catch. The process seems to grow by 1.1 GB a little after the call starts.
void TestTransformJavascript::growthTowardsTheLongestTextInterruptsTheScript()
{
    FakeNode input({"A"}, 1);
    TransformJavascript transform;
    transform.defineParameters({&input}, false);
    transform.parameter("Script")->setValue(QStringLiteral("while (true) {}"));
    using Clock = std::chrono::steady_clock;
    // Holds the time of the first progress call, 0 until then. Both lambdas share ownership, and
    // the atomic lets them run on different threads.
    auto started = std::make_shared<std::atomic<Clock::rep>>(0);
    transform.setProgressCallback([started](double) {
        // A failed exchange overwrites none with the stored value, so it has to start at 0 on each
        // call; only the first call sets the time.
        Clock::rep none = 0;
        started->compare_exchange_strong(none, Clock::now().time_since_epoch().count());
    });
    Platform::setProcessStatusReader([started] {
        const Clock::rep start = started->load();
        // The reading jumps by 1,150,000 kB, about 1.1 GB, 300 ms after the start. Half of
        // 1,073,741,791 characters at 2 bytes each is about 1 GB, so the jump is past it, and far
        // below the ceiling of 64.
        const bool grown = start != 0
            && Clock::now() - Clock::time_point(Clock::duration(start)) > std::chrono::milliseconds(300);
        return QByteArray("RssAnon:\t") + QByteArray::number(grown ? 100000 + 1150000 : 100000) + " kB\n";
    });
    const double ceiling = appSettings()->maxMemoryUsage();
    appSettings()->setMaxMemoryUsage(64.0);
    bool error = false;
    {
        const MemoryGuard::Scope watched;
        transform.execute({&input}, &error);
    }
    Platform::setProcessStatusReader({});
    appSettings()->setMaxMemoryUsage(ceiling);
    QVERIFY(error);
    const QStringList warnings = transform.warningMessages();
    QVERIFY2(warnings.contains(QStringLiteral(
                 "The script took 1.1 GB more memory in its call for dataset row 1; its next step could "
                 "make a text longer than the longest a text can be (1,073,741,791 characters).")),
             qPrintable(warnings.join(QLatin1Char('\n'))));
}

void TestTransformJavascript::textsPastTheLongestRefusedAtAnyCeiling_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("refusal");

    const QString past
        = QStringLiteral(" at dataset row 1 would make a text of %1 characters, longer than the "
                         "longest a text can be (1,073,741,791 characters).");
    QTest::newRow("repeat") << "return 'x'.repeat(1100000000);"
                            << "'repeat'" + past.arg("1,100,000,000");
    // One character more than the longest text, so the limit itself is tested at its edge.
    QTest::newRow("padStart") << "return 'x'.padStart(1073741792);"
                              << "'padStart'" + past.arg("1,073,741,792");
}

// Under a ceiling far above what the text would take, a text longer than any can be is refused
// before the engine is asked for it.
void TestTransformJavascript::textsPastTheLongestRefusedAtAnyCeiling()
{
    QFETCH(QString, script);
    QFETCH(QString, refusal);

    const double ceiling = appSettings()->maxMemoryUsage();
    // 1,100,000,000 characters take about 2.2 GB, so 64 GB of headroom rules out the ceiling as
    // the reason for the refusal.
    appSettings()->setMaxMemoryUsage(processMemoryGb() + 64.0);
    const TransformRun run = runTransform(Javascript, {{"Script", script}}, {table({"A"}, {{"1"}})});
    appSettings()->setMaxMemoryUsage(ceiling);
    QCOMPARE(run.status, NodeStatus::Error);
    QVERIFY2(run.warnings.contains(refusal), qPrintable(run.warnings.join(QLatin1Char('\n'))));
}

void TestTransformJavascript::regexGivenUpOnEndsInError_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("pattern"); // empty: the script's answer stands
    QTest::addColumn<QString>("answer");

    // The engine gives up on the first alternative at the first place; the second matches at the end.
    const QString subject = QStringLiteral("'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!'");
    // (a+)+ can divide a run of a's in a number of ways that doubles with each letter, and since !
    // follows, none of them reaches the end. The true answer is a match on !, so answering false
    // or null after giving up would be wrong.
    const QString pattern = QStringLiteral("(a+)+$|!");
    QTest::newRow("test") << "return /(a+)+$|!/.test(" + subject + ");" << pattern << QString();
    QTest::newRow("exec") << "return /(a+)+$|!/.exec(" + subject + ");" << pattern << QString();
    QTest::newRow("exec from lastIndex")
        << "var r = /(a+)+$|!/g; r.lastIndex = 1; return r.exec(" + subject + ");" << pattern << QString();
    QTest::newRow("match") << "return " + subject + ".match(/(a+)+$|!/);" << pattern << QString();
    // The i flag is not part of the pattern named in the warning.
    QTest::newRow("search") << "return " + subject + ".search(/(a+)+$|!/i);" << pattern << QString();
    QTest::newRow("match all") << "return " + subject + ".match(/(a+)+$|!/g);" << pattern << QString();
    QTest::newRow("replace") << "return " + subject + ".replace(/(a+)+$|!/, 'X');" << pattern << QString();
    QTest::newRow("replace all") << "return " + subject + ".replace(/(a+)+$|!/g, '?');" << pattern
                                 << QString();
    QTest::newRow("split") << "return " + subject + ".split(/(a+)+$|!/).length;" << pattern << QString();
    // Giving up cannot be hidden by a try block around the call; the run ends in error although
    // the script returns 1.
    QTest::newRow("given up on in a caught call")
        << "try { /(a+)+$|!/.test(" + subject + "); } catch (e) { } return 1;" << pattern << QString();
    // The other engine completes this one, and the script's engine matches where it found a match.
    const QString shorter = QStringLiteral("'aaaaaaaaaaaaaaaaaaaaa!'");
    QTest::newRow("found by the other engine")
        << "return /(a+)+$|!/.test(" + shorter + ");" << pattern << QString();
    QTest::newRow("replace found by the other engine")
        << "return " + shorter + ".replace(/(a+)+$|!/, 'X');" << pattern << QString();
    QTest::newRow("replace all found by the other engine")
        << "return " + shorter + ".replace(/(a+)+$|!/g, 'X');" << pattern << QString();
    QTest::newRow("match all found by the other engine")
        << "return " + shorter + ".match(/(a+)+$|!/g);" << pattern << QString();
    QTest::newRow("split found by the other engine")
        << "return " + shorter + ".split(/(a+)+$|!/).length;" << pattern << QString();
    // The text aaab has no ! and does not end in a, so false is a true answer and has to pass.
    QTest::newRow("no match found quickly") << "return /(a+)+$|!/.test('aaab');" << QString() << "false";
    // A long text is no proof that the engine gave up: 3,000,000 letters without a b are a plain
    // false. The split and replace calls that follow must still work.
    QTest::newRow("no match in a long text")
        << "return /(b+)+$/.test('a'.repeat(3000000)) + ' ' + 'a-b'.split('-').length + ' ' + "
           "'a-b'.replace('-', '+');"
        << QString() << "false 2 a+b";
    // Slow calls whose answers stand: a match replaced by itself, and scans that reach the end.
    QTest::newRow("slow calls that complete")
        << "var t = 'a'.repeat(3000000) + '!-!'; return [t.replace(/[!-]/, '!') === t,"
           " t.replace(/[!-]/g, '?').slice(-3), t.split(/!/).length, t.match(/[!-]/g).length].join(' ');"
        << QString() << "true ??? 3 3";
}

// The message names row 1 alone although both rows would fail, since the run ends at the first. An
// empty pattern marks the cases that must finish with a given answer.
void TestTransformJavascript::regexGivenUpOnEndsInError()
{
    QFETCH(QString, script);
    QFETCH(QString, pattern);
    QFETCH(QString, answer);

    const TransformRun run = runTransform(Javascript, {{"Script", script}}, {table({"A"}, {{"1"}, {"2"}})});
    if (pattern.isEmpty()) {
        QCOMPARE(run.status, NodeStatus::UpToDate);
        QCOMPARE(lastColumnValues(run.dataset), (QStringList {answer, answer}));
        return;
    }
    QCOMPARE(run.status, NodeStatus::Error);
    QCOMPARE(
        run.warnings,
        QStringList {QStringLiteral("The regular expression '%1' needs more steps than the matching "
                                    "engine allows at row 1: no result is given rather than a wrong one.")
                         .arg(pattern)});
}

MORVANE_TEST(TestTransformJavascript)
#include "test_transformjavascript.moc"

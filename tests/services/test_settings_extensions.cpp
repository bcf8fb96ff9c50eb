/*
 * Runs Settings objects on a temporary ini file to pin down how a file extension becomes a file
 * type: from the extension map, else from a question, else from the caller's default. FakePrompts
 * answers and records the questions, and what is learnt goes into the stored map, so some tests
 * open a second Settings on the same path to play the next run. Two pieces of state outlive a
 * test: the command line flag, which cleanup() resets, and the maps of appSettings(), which the
 * sheet test puts back itself.
 */
#include "core/paths.h"
#include "fakeprompts.h"
#include "services/runcontrol.h"
#include "services/settings.h"

#include "testregistry.h"

#include <QTemporaryDir>
#include <QtTest>

// Remembered option defaults, the extension maps with their file-type question, the file dialog
// filters and the blocked extensions.
class TestSettingsExtensions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaultsKeys_data();
    void defaultsKeys();
    void hasDefaultAfterPlainRead();

    void knownExtensionNeedsNoQuestion();
    void unknownExtensionAskedOnceAndRemembered();
    void cancelledQuestionKeepsCallersDefault();
    void storedNumberOutsideTheTypesIsNoType();
    void noQuestionInCommandLineRun();
    void outputMapGainsPlainTextOnce();
    void outputExtensionForType();
    void sheetReferencesFollowTheMaps();
    void inputFilter();
    void outputFilter();
    void blockedExtensions_data();
    void blockedExtensions();

private:
    QString storePath() const { return m_folder->filePath("store.ini"); }

    // Assigning a new folder in init() deletes the one of the test before, together with its store
    // file.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestSettingsExtensions::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestSettingsExtensions::cleanup()
{
    // Done here and not at the end of the test that sets it, because a failed check returns from
    // the test early and the flag would then silence the questions in later tests.
    setCommandLineRun(false);
}

void TestSettingsExtensions::defaultsKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // For the clipboard the extension plays no part: "csv" is passed, yet the place in the key is
    // "clipboard".
    QTest::newRow("clipboard") << Settings::inputDefaultsKey(SourceKind::Clipboard, FileType::DelimitedText,
                                                             "csv", "delimiter")
                               << "defaults/inputs/Delimited text/clipboard/delimiter";
    QTest::newRow("csv file") << Settings::inputDefaultsKey(SourceKind::File, FileType::DelimitedText, "csv",
                                                            "delimiter")
                              << "defaults/inputs/Delimited text/csv/delimiter";
    QTest::newRow("no extension") << Settings::outputDefaultsKey(SourceKind::File, FileType::Json, "",
                                                                 "encoding")
                                  << "defaults/outputs/JSON/(Empty)/encoding";
    QTest::newRow("transform") << Settings::transformDefaultsKey("Dedupe", "Case_Sensitive")
                               << "defaults/transforms/Dedupe/Case_Sensitive";
    // A place or name holding a marker is not filled again by a later argument.
    QTest::newRow("marker in place") << Settings::inputDefaultsKey(SourceKind::File, FileType::Xml, "%4",
                                                                   "quoting")
                                     << "defaults/inputs/XML/%4/quoting";
    // With one arg() call after the other on "%1/%2", the first would give "a%2/%2" and the second
    // would fill both markers, ending in "ab/b". The expected key keeps "a%2" as it was passed.
    QTest::newRow("marker in identifier")
        << Settings::transformDefaultsKey("a%2", "b") << "defaults/transforms/a%2/b";
}

void TestSettingsExtensions::defaultsKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(key, expected);
}

void TestSettingsExtensions::hasDefaultAfterPlainRead()
{
    Settings settings(storePath());
    QVERIFY(!settings.hasTransformDefault("Dedupe", "Case_Sensitive"));
    QVERIFY(!settings.transformDefault("Dedupe", "Case_Sensitive").isValid());
    // A read caches its (invalid) default, so readers always ask the has-accessor first.
    QVERIFY(settings.hasTransformDefault("Dedupe", "Case_Sensitive"));

    settings.setInputDefault(SourceKind::File, FileType::DelimitedText, "tsv", "delimiter", 3);
    QCOMPARE(settings.inputDefault(SourceKind::File, FileType::DelimitedText, "tsv", "delimiter").toInt(), 3);
    // The extension is part of the key, so a delimiter remembered for tsv does not count for csv.
    QVERIFY(!settings.hasInputDefault(SourceKind::File, FileType::DelimitedText, "csv", "delimiter"));
    QVERIFY(
        Settings(storePath()).hasInputDefault(SourceKind::File, FileType::DelimitedText, "tsv", "delimiter"));
}

void TestSettingsExtensions::knownExtensionNeedsNoQuestion()
{
    FakePrompts prompts;
    Settings settings(storePath());
    // The upper-case extension still finds the csv entry, and the map wins over the caller's Json
    // even though asking is allowed by the last argument.
    QCOMPARE(settings.inputFileType(nullptr, "/data/a.CSV", FileType::Json, true), FileType::DelimitedText);
    QCOMPARE(settings.outputFileType(nullptr, "/data/a.txt", FileType::Json, true), FileType::PlainText);
    QVERIFY(prompts.prompts.isEmpty());
    // The built-in map was enough for both answers, and looking something up in it must not write
    // it to the store.
    QVERIFY(!settings.contains("input_file_extensions"));
}

void TestSettingsExtensions::unknownExtensionAskedOnceAndRemembered()
{
    FakePrompts prompts;
    prompts.fileTypeAnswer = FileType::Xml;
    {
        // The block ends this store object before the next one opens the same file, as between two
        // runs of the program.
        Settings settings(storePath());
        QCOMPARE(settings.inputFileType(nullptr, "/data/a.foo", FileType::DelimitedText, true),
                 FileType::Xml);
        QCOMPARE(prompts.prompts.size(), 1);
        // The question carries the bare extension, without the dot or the path.
        QCOMPARE(prompts.prompts.first().text, QStringLiteral("foo"));
        QCOMPARE(prompts.prompts.first().offered, inputFileTypes(false));
    }
    Settings nextRun(storePath());
    // Remembering one answer stores the whole map, so the built-in entries are expected next to
    // "foo". They are taken from inputExtensionMap() to keep this test valid when that map grows.
    QMap<QString, int> expected;
    const QMap<QString, FileType> builtIn = inputExtensionMap();
    for (auto it = builtIn.cbegin(); it != builtIn.cend(); ++it)
        expected.insert(it.key(), int(it.value()));
    expected.insert("foo", int(FileType::Xml));
    QCOMPARE(nextRun.extensionMap("input_file_extensions"), expected);
    QCOMPARE(nextRun.inputFileType(nullptr, "b.foo", FileType::DelimitedText, true), FileType::Xml);
    QCOMPARE(nextRun.inputFileType(nullptr, "b.csv", FileType::Json, true), FileType::DelimitedText);
    // Still the one question from the first run: "foo" came from the store and "csv" from the
    // entries stored with it.
    QCOMPARE(prompts.prompts.size(), 1);

    // Outputs have a map of their own, so an unknown extension there leads to a new question,
    // which offers the output types.
    QCOMPARE(nextRun.outputFileType(nullptr, "c.bar", FileType::Json, true), FileType::Xml);
    QCOMPARE(prompts.prompts.last().offered, outputFileTypes());
    QCOMPARE(nextRun.outputFileExtensions().value("bar"), int(FileType::Xml));
}

void TestSettingsExtensions::cancelledQuestionKeepsCallersDefault()
{
    FakePrompts prompts;
    // The question is still put, as the count at the end shows, but it comes back without an
    // answer.
    prompts.confirmFileType = false;
    Settings settings(storePath());
    QCOMPARE(settings.inputFileType(nullptr, "a.foo", FileType::Json, true), FileType::Json);
    // The caller's default is remembered even when nobody answered.
    QCOMPARE(settings.inputFileExtensions().value("foo"), int(FileType::Json));
    // Without a default nothing is found, and nothing remembered.
    QVERIFY(settings.inputFileType(nullptr, "a.baz", false) == std::nullopt);
    QVERIFY(!settings.inputFileExtensions().contains("baz"));
    // The one question was for "foo". The call for "baz" passes false as its last argument, which
    // rules out asking.
    QCOMPARE(prompts.prompts.size(), 1);
}

void TestSettingsExtensions::storedNumberOutsideTheTypesIsNoType()
{
    FakePrompts prompts;
    prompts.fileTypeAnswer = FileType::Json;
    Settings settings(storePath());
    // None of these three numbers stands for a file type. An extension mapped to such a number has
    // to behave like one that is not in the map, and the number must not be turned into an enum
    // value.
    settings.setInputFileExtensions({{"old", 11}, {"odd", 12}, {"neg", -1}});
    for (const char *path : {"a.old", "a.odd", "a.neg"})
        QVERIFY2(settings.inputFileType(nullptr, path, false) == std::nullopt, path);
    QVERIFY(prompts.prompts.isEmpty());
    // The caller's default steps in for the unusable number, again without a question.
    QCOMPARE(settings.inputFileType(nullptr, "a.odd", FileType::Xml, false), FileType::Xml);
    // Once asking is allowed the answer replaces the stored -1, so the entry is usable from then
    // on.
    QVERIFY(settings.inputFileType(nullptr, "a.neg", true) == FileType::Json);
    QCOMPARE(settings.inputFileExtensions().value("neg"), int(FileType::Json));
}

void TestSettingsExtensions::noQuestionInCommandLineRun()
{
    FakePrompts prompts;
    // The flag outranks the last argument of the calls below: both allow asking, yet each gets its
    // own default back.
    setCommandLineRun(true);
    Settings settings(storePath());
    QCOMPARE(settings.inputFileType(nullptr, "a.foo", FileType::Json, true), FileType::Json);
    QCOMPARE(settings.outputFileType(nullptr, "a.bar", FileType::Xml, true), FileType::Xml);
    QVERIFY(prompts.prompts.isEmpty());
}

void TestSettingsExtensions::outputMapGainsPlainTextOnce()
{
    {
        Settings older(storePath());
        // Written with the plain setValue(), so the store holds a map without plain text entries
        // and no added_plaintext_output flag.
        older.setValue("output_file_extensions", QVariantMap {{"csv", 0}, {"xml", 5}});
    }
    {
        Settings settings(storePath());
        const QMap<QString, int> expected {{"csv", 0}, {"log", 10}, {"txt", 10}, {"xml", 5}};
        // The first read adds "log" and "txt" with type number 10 and leaves the stored entries as
        // they are.
        QCOMPARE(settings.outputFileExtensions(), expected);
        QVERIFY(settings.value("added_plaintext_output").toBool());
        // Removed afterwards by the user, they stay removed.
        settings.setOutputFileExtensions({{"csv", 0}});
    }
    Settings nextRun(storePath());
    // The flag is still in the store, so the two entries are not added a second time and the
    // user's removal lasts.
    QCOMPARE(nextRun.outputFileExtensions(), (QMap<QString, int> {{"csv", 0}}));
}

void TestSettingsExtensions::outputExtensionForType()
{
    Settings settings(storePath());
    // csv and tsv both map to delimited text, log and txt both to plain text. The extension
    // expected here is the alphabetically first of each pair. No output extension leads to
    // FixedWidth, which gives an empty text.
    QCOMPARE(settings.outputExtensionForType(FileType::DelimitedText), QStringLiteral("csv"));
    QCOMPARE(settings.outputExtensionForType(FileType::PlainText), QStringLiteral("log"));
    QCOMPARE(settings.outputExtensionForType(FileType::FixedWidth), QString());
}

// A trailing "[…]" is a sheet only after an extension that either map takes for a workbook.
void TestSettingsExtensions::sheetReferencesFollowTheMaps()
{
    // pathWithoutSheet() is given no store, so the maps have to be changed in the one the
    // application shares.
    Settings *settings = appSettings();
    const QMap<QString, int> inputs = settings->inputFileExtensions();
    const QMap<QString, int> outputs = settings->outputFileExtensions();
    settings->setInputFileExtensions({{"book", int(FileType::ExcelXlsx)}, {"csv", 0}});
    settings->setOutputFileExtensions({{"old", int(FileType::ExcelXls)}, {"csv", 0}});
    // The results are collected first and compared only after the maps are back, because a failed
    // QCOMPARE returns at once and would leave the shared maps changed. "/a.xlsx[S]" keeps its
    // brackets, since neither replaced map knows xlsx.
    const QStringList paths {pathWithoutSheet("/a.book[S]"), pathWithoutSheet("/a.old[S]"),
                             pathWithoutSheet("/a.csv[S]"), pathWithoutSheet("/a.xlsx[S]")};
    settings->setInputFileExtensions(inputs);
    settings->setOutputFileExtensions(outputs);
    QCOMPARE(paths, QStringList({"/a.book", "/a.old", "/a.csv[S]", "/a.xlsx[S]"}));
}

void TestSettingsExtensions::inputFilter()
{
    Settings settings(storePath());
    // Inputs share a single entry with the extensions in alphabetical order, followed by one for
    // all files.
    QCOMPARE(
        settings.inputFileDialogFilter(),
        QStringLiteral("Input data files (*.csv *.geojson *.json *.log *.opml *.tsv *.txt *.vcf *.xls *.xlsx "
                       "*.xml);;All Files (*.*)"));
}

void TestSettingsExtensions::outputFilter()
{
    Settings settings(storePath());
    // Outputs get one entry for each extension, so that the chosen entry names a type. A type with
    // two extensions appears twice, as with csv and tsv.
    QCOMPARE(settings.outputFileDialogFilter(),
             QStringLiteral(
                 "Delimited text file (*.csv);;Delimited text file (*.tsv);;Excel XLSX file (*.xlsx);;"
                 "Excel XLS file (*.xls);;HTML file (*.html);;JSON file (*.json);;Markdown file (*.md);;"
                 "Plain text file (*.log);;Plain text file (*.txt);;XML file (*.xml);;YAML file (*.yaml);;"
                 "vCard file (*.vcf)"));
}

void TestSettingsExtensions::blockedExtensions_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("blocked");

    const QString builtIn = Settings::defaultBlockedExtensions();
    QTest::newRow("upper case") << builtIn << "/tmp/setup.EXE" << true;
    // The space after "bat" must not hide the extension from the check.
    QTest::newRow("trailing space") << builtIn << "run.bat " << true;
    QTest::newRow("jpeg") << builtIn << "photo.jpeg" << true;
    QTest::newRow("data") << builtIn << "data.csv" << false;
    QTest::newRow("no extension") << builtIn << "README" << false;
    // List entries count without regard to a leading dot, letter case or the space after a comma.
    QTest::newRow("dots and spaces") << ".Exe, ZIP"
                                     << "x.exe" << true;
    QTest::newRow("second part") << ".Exe, ZIP"
                                 << "x.zip" << true;
    // A dot alone stands for the empty extension. The built-in list has no such entry, which is
    // why README passes in the row further up.
    QTest::newRow("lone dot blocks files without extension") << "csv,.,xml"
                                                             << "README" << true;
}

void TestSettingsExtensions::blockedExtensions()
{
    QFETCH(QString, list);
    QFETCH(QString, path);
    QFETCH(bool, blocked);
    QCOMPARE(Settings::hasBlockedExtension(path, list), blocked);
}

MORVANE_TEST(TestSettingsExtensions)
#include "test_settings_extensions.moc"

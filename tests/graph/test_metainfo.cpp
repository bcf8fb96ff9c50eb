/*
 * Checks the replacement of $(Name) variables in text by facts about a file, a dataset, the user
 * and the machine. Setup creates real files in a temporary folder with known sizes and
 * modification times, sizes a shared dataset and fixes the USER variable, so that most expected
 * values can be written out literally. Table rows refer to files by a short key, which pathFor
 * turns into a path when the row runs. Whole texts and single tokens are tested separately, since
 * they treat unknown names differently.
 */
#include "graph/metainfo.h"

#include "core/dataset.h"
#include "core/sysinfo.h"
#include "testregistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestMetaInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_savedUser = qgetenv("USER");
        qputenv("USER", "ann");
        QVERIFY(m_folder.isValid());
        m_salesPath = writeFile("sales.csv", 1500);
        // The file name itself contains a variable, which shows whether inserted text is searched
        // again.
        m_trickyPath = writeFile("$(UserName).csv", 10);
        m_missingPath = m_folder.filePath("gone.csv");
        // 1234 rows by 3 columns give 3702 values, so both the row and the value count are large
        // enough to need a thousands separator.
        m_dataset.resize(1234, 3);
    }

    // The environment belongs to the whole process, so code running later in it would otherwise
    // still see "ann" as the user.
    void cleanupTestCase() { qputenv("USER", m_savedUser); }

    void tokens()
    {
        const QStringList all = metaInfoVariableTokens(true);
        QCOMPARE(all.size(), 15);
        QVERIFY(std::is_sorted(all.begin(), all.end()));
        // Passing false drops eight of the 15 tokens, and the loop below makes sure that none
        // starting with "$(File" is left.
        QCOMPARE(metaInfoVariableTokens(false).size(), 7);
        for (const QString &token : metaInfoVariableTokens(false))
            QVERIFY2(!token.startsWith("$(File"), qPrintable(token));
        QVERIFY(all.contains(metaInfoVariableToken("FileSheetName")));
    }

    void substitution_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file"); // "sales", "tricky", "missing" or none
        QTest::addColumn<QString>("expected");
        QTest::newRow("rows and file name") << "$(DataRows) rows in $(FileName)"
                                            << "sales"
                                            << "1,234 rows in sales.csv";
        // An empty path means there is no file at all, and file tokens then stay in the text as
        // written. This differs from a path whose file is missing, where they become "(file not
        // found)".
        QTest::newRow("clipboard keeps file tokens") << "$(DataRows) rows in $(FileName)"
                                                     << ""
                                                     << "1,234 rows in $(FileName)";
        QTest::newRow("dataset sizes") << "$(DataColumns)|$(DataValues)"
                                       << ""
                                       << "3|3,702";
        QTest::newRow("file size, sheet and update date")
            << "$(FileSizeBytes) $(FileSheetName) $(FileUpdatedDate) $(FileUpdatedDateTime)"
            << "sales"
            << "1,500 Q1 2024-02-03 2024-02-03T04:05:06";
        // Even the sheet name, which the caller passes in as "Q1", gives way to the missing-file
        // text. Dataset and user values do not depend on the file and are still filled in.
        QTest::newRow("missing file")
            << "$(FileName) $(FileSizeBytes) $(FileSheetName) $(DataRows) $(UserName)"
            << "missing"
            << "(file not found) (file not found) (file not found) 1,234 ann";
        // Matching is case-sensitive, and unknown, unclosed or empty forms pass through unchanged.
        QTest::newRow("letter case and unknown names") << "$(username) $(Nope) $(DataRows $() $"
                                                       << "sales"
                                                       << "$(username) $(Nope) $(DataRows $() $";
        // The outer "$(" begins no known token, yet the search must still find the complete token
        // inside it.
        QTest::newRow("token inside a non-token") << "$($(DataRows))"
                                                  << ""
                                                  << "$(1,234)";
        // Replacing one token after another over the whole text would turn the inserted
        // "$(UserName).csv" into "ann.csv". The expected result needs inserted values to be left
        // alone.
        QTest::newRow("inserted value not searched again") << "$(FileName) by $(UserName)"
                                                           << "tricky"
                                                           << "$(UserName).csv by ann";
    }

    void substitution()
    {
        QFETCH(QString, text);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QCOMPARE(substituteMetaInfoVariables(text, pathFor(file), "Q1", m_dataset), expected);
    }

    void pathAndClockValues()
    {
        QCOMPARE(substituteMetaInfoVariables("$(FilePath)", m_trickyPath, QString(), m_dataset),
                 m_trickyPath);
        QCOMPARE(expandMetaInfoText("$(ComputerName)", QString(), QString(), m_dataset), hostName());

        const QString times = substituteMetaInfoVariables(
            "$(CurrentDate) $(CurrentDateTime) $(FileCreatedDateTime)", m_salesPath, QString(), m_dataset);
        // Clock and creation times change from run to run, so only their shape is checked. The two
        // captures are the current date alone and the date part of the current date and time,
        // which must agree within one call.
        const QRegularExpression form(
            R"(^(\d{4}-\d\d-\d\d) (\d{4}-\d\d-\d\d)T\d\d:\d\d:\d\d \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$)");
        const QRegularExpressionMatch match = form.match(times);
        QVERIFY2(match.hasMatch(), qPrintable(times));
        QCOMPARE(match.captured(1), match.captured(2));
    }

    void singleValues_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("variable") << "$(DataRows)"
                                  << "missing"
                                  << "1,234";
        QTest::newRow("file variable") << "$(FileName)"
                                       << "sales"
                                       << "sales.csv";
        QTest::newRow("file variable, missing file") << "$(FileName)"
                                                     << "missing"
                                                     << "(file not found)";
        // An unknown token gives "(file not found)" when the path leads to no file, and an empty
        // string when the file exists or no path is given. A dataset token such as $(DataRows)
        // gets its value in spite of a missing file.
        QTest::newRow("unknown, missing file") << "$(Other)"
                                               << "missing"
                                               << "(file not found)";
        QTest::newRow("unknown, existing file") << "$(Other)"
                                                << "sales"
                                                << "";
        QTest::newRow("unknown, no file") << "$(Other)"
                                          << ""
                                          << "";
    }

    void singleValues()
    {
        QFETCH(QString, token);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QCOMPARE(metaInfoVariableValue(token, pathFor(file), QString(), m_dataset), expected);
    }

private:
    // Writes the given number of 'x' bytes, which fixes the value of $(FileSizeBytes), and returns
    // the full path, or an empty string if opening or writing fails.
    QString writeFile(const QString &name, int size)
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size)
            return QString();
        // Buffered bytes must reach the disk before the time is set; a later write on closing
        // would move the modification time to the present and break the 2024-02-03 expectations.
        file.flush();
        file.setFileTime(QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime);
        return file.fileName();
    }

    QString pathFor(const QString &file) const
    {
        if (file == "sales")
            return m_salesPath;
        if (file == "tricky")
            return m_trickyPath;
        if (file == "missing")
            return m_missingPath;
        // Any other key, including the empty one used in the tables, yields an empty path and so
        // stands for no file.
        return QString();
    }

    // The folder and the files in it are deleted when this member is destroyed, so the stored
    // paths are valid for as long as the test object lives.
    QTemporaryDir m_folder;
    QString m_salesPath;
    QString m_trickyPath;
    QString m_missingPath;
    Dataset m_dataset;
    QByteArray m_savedUser;
};

MORVANE_TEST(TestMetaInfo)
#include "test_metainfo.moc"

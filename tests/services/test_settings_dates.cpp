/*
 * Checks how a Settings object turns its locale or a stored text into a list of date formats, with
 * the first entry serving as the default. init() makes a new temporary folder before each test and
 * each data row, so no store file is carried over. Within a test, a second Settings on storePath()
 * shows what was written and what was only held in memory.
 */
#include "services/settings.h"

#include "testregistry.h"

#include <QTemporaryDir>
#include <QtTest>

// The date format list and its locale-dependent default.
class TestSettingsDates : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void defaultForLocale_data();
    void defaultForLocale();
    void storedListDropsEmptyLines();
    void defaultKeptWhenLocaleChanges();

private:
    QString storePath() const { return m_folder->filePath("store.ini"); }

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestSettingsDates::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestSettingsDates::defaultForLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("formats");

    const QStringList monthFirst {"M/d/yyyy", "d/M/yyyy", "yyyy/M/d", "M/d/yy", "d/M/yy", "yy/M/d",
                                  "M-d-yyyy", "d-M-yyyy", "yyyy-M-d", "M-d-yy", "d-M-yy", "yy-M-d"};
    const QStringList dayFirst {"d/M/yyyy", "M/d/yyyy", "yyyy/M/d", "d/M/yy", "M/d/yy", "yy/M/d",
                                "d-M-yyyy", "M-d-yyyy", "yyyy-M-d", "d-M-yy", "M-d-yy", "yy-M-d"};

    const QLocale unitedStates(QLocale::English, QLocale::UnitedStates);
    // Makes sure this row covers a short format that is already in the list, where no entry may be
    // added in front.
    QVERIFY(monthFirst.contains(unitedStates.dateFormat(QLocale::ShortFormat)));
    QTest::newRow("United States") << unitedStates << monthFirst;

    const QLocale britain(QLocale::English, QLocale::UnitedKingdom);
    QCOMPARE(britain.dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));
    // dd/MM/yyyy is not among the twelve day-first formats, so it goes in front and thirteen
    // entries are expected.
    QTest::newRow("short format first") << britain << QStringList("dd/MM/yyyy") + dayFirst;

    const QLocale canada(QLocale::English, QLocale::Canada);
    // This format differs between releases of the locale data, so the expected list is worked out
    // from it.
    const QString canadianShort = canada.dateFormat(QLocale::ShortFormat);
    QTest::newRow("Canada") << canada
                            << (dayFirst.contains(canadianShort) ? dayFirst
                                                                 : QStringList(canadianShort) + dayFirst);
}

void TestSettingsDates::defaultForLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, formats);
    Settings settings(storePath());
    settings.setLocale(locale);
    QCOMPARE(settings.dateFormatList(), formats);
    QCOMPARE(settings.defaultDateFormat(), formats.first());
    QVERIFY(!settings.contains("date_formats"));
}

void TestSettingsDates::storedListDropsEmptyLines()
{
    Settings settings(storePath());
    // Split at the line breaks this gives four pieces, two of them empty, so two formats remain.
    settings.setDateFormats("yyyy.MM.dd\n\nd MMM yyyy\n");
    QCOMPARE(settings.dateFormatList(), (QStringList {"yyyy.MM.dd", "d MMM yyyy"}));
    QCOMPARE(Settings(storePath()).defaultDateFormat(), QStringLiteral("yyyy.MM.dd"));

    // A text that was set but is empty gives an empty list, not the formats of the locale.
    settings.setDateFormats(QString());
    QVERIFY(settings.dateFormatList().isEmpty());
    QCOMPARE(settings.defaultDateFormat(), QString());
}

void TestSettingsDates::defaultKeptWhenLocaleChanges()
{
    Settings settings(storePath());
    settings.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(settings.defaultDateFormat(), QStringLiteral("M/d/yyyy"));
    settings.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(settings.defaultDateFormat(), QStringLiteral("M/d/yyyy"));
    // The first object keeps the default from its first read. A new one finds the stored British
    // locale but no stored formats, and works out its own.
    QCOMPARE(Settings(storePath()).defaultDateFormat(), QStringLiteral("dd/MM/yyyy"));
}

MORVANE_TEST(TestSettingsDates)
#include "test_settings_dates.moc"

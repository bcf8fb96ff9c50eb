#include "testregistry.h"

#include "core/dates.h"

#include <QtTest>

class TestDates : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void parseDate_data();
    void parseDate();
    void parseDateWithFormats();
    void parseTime_data();
    void parseTime();
    void formatting();
    void durationText_data();
    void durationText();
};

void TestDates::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("date");

    QTest::newRow("spaced") << " 31/12/2019 "
                            << "dd/MM/yyyy" << QDate(2019, 12, 31);
    QTest::newRow("no such day") << "31/02/2019"
                                 << "dd/MM/yyyy" << QDate();
    QTest::newRow("short fields") << "2/1/2020"
                                  << "d/M/yyyy" << QDate(2020, 1, 2);
    QTest::newRow("other format") << "2019-12-31"
                                  << "dd/MM/yyyy" << QDate();
    QTest::newRow("empty") << ""
                           << "dd/MM/yyyy" << QDate();
    QTest::newRow("empty format") << "31/12/2019"
                                  << "" << QDate();
}

void TestDates::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QDate, date);

    const QDate parsed = ::parseDate(text, format);
    QCOMPARE(parsed, date);
    QCOMPARE(parsed.isNull(), date.isNull());
}

void TestDates::parseDateWithFormats()
{
    const QStringList formats {"dd/MM/yyyy", "yyyy-MM-dd", "yyyy/MM/dd"};
    QString used = QStringLiteral("untouched");
    QCOMPARE(::parseDateWithFormats(QStringLiteral("2019-12-31"), formats, &used), QDate(2019, 12, 31));
    QCOMPARE(used, QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(::parseDateWithFormats(QStringLiteral(" 01/02/2019"), formats, nullptr), QDate(2019, 2, 1));

    used = QStringLiteral("untouched");
    QVERIFY(::parseDateWithFormats(QStringLiteral("2019-12-31"), {}, &used).isNull());
    QVERIFY(::parseDateWithFormats(QStringLiteral("31.12.2019"), formats, &used).isNull());
    QCOMPARE(used, QStringLiteral("untouched"));
}

void TestDates::parseTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");

    QTest::newRow("h:m:s") << "9:05:07" << QTime(9, 5, 7);
    QTest::newRow("h:m") << " 9:05 " << QTime(9, 5);
    QTest::newRow("25:00") << "25:00" << QTime();
    QTest::newRow("words") << "noon" << QTime();
}

void TestDates::parseTime()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);

    const QTime parsed = ::parseTime(text);
    QCOMPARE(parsed.isValid(), time.isValid());
    if (time.isValid())
        QCOMPARE(parsed, time);
}

void TestDates::formatting()
{
    const QDate date(2019, 12, 31);
    QCOMPARE(::formatDate(date), QStringLiteral("Tuesday, December 31, 2019"));
    QCOMPARE(::formatDateWithFormat(date, QStringLiteral("dd MMM yyyy")), QStringLiteral("31 Dec 2019"));
    QVERIFY(::formatDateTime(QDateTime(date, QTime(13, 5))).contains(QStringLiteral("December 31, 2019")));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(::formatDate(date), QStringLiteral("Dienstag, 31. Dezember 2019"));
    QCOMPARE(::formatDateWithFormat(date, QStringLiteral("d. MMMM")), QStringLiteral("31. Dezember"));
}

void TestDates::durationText_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("1500") << qint64(1500) << "1.5 second(s)";
    QTest::newRow("1") << qint64(1) << "0.001 second(s)";
    QTest::newRow("0") << qint64(0) << "<0.001 second(s)";
    QTest::newRow("1234567") << qint64(1234567) << "1,234.57 second(s)";
    QTest::newRow("thousand million") << qint64(1000000000) << "1e+06 second(s)";
}

void TestDates::durationText()
{
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(::durationText(milliseconds), text);
}

MORVANE_TEST(TestDates)
#include "test_dates.moc"

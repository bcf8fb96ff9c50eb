/*
 * Checks the free functions that read and write dates, times and durations, partly against tables
 * of fixed answers and partly against Qt's own parser, on listed and on seeded random texts. For a
 * table test, QtTest first runs the slot ending in _data and then calls its partner once per row,
 * which fetches the columns by name. Tests that involve a time zone hold a TimeZoneScope while
 * they read, and fields written without a zone are expected back as UTC. The default QLocale is
 * state shared by all the tests, so a test that changes it relies on cleanup().
 */
#include "testregistry.h"

#include "core/dates.h"
#include "timezonescope.h"

#include <QRandomGenerator>
#include <QtTest>

#include <array>

// QtTest finds tests through the meta-object, as private slots without arguments. A test moved out
// of that section would still compile but would no longer run.
class TestDates : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function and every data row, also after a failure.
    // Without it the German default set in formatting() would still hold while later tests run,
    // and durationText_data() expects American grouping such as 1,234.57.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void parseDate_data();
    void parseDate();
    void parseDateAgreesWithToolkit();
    void parseDateWithFormats();
    void parseTime_data();
    void parseTime();
    void parseTimeAgreesWithToolkit();
    void formatting();
    void datesIgnoreTheMachineZone_data();
    void datesIgnoreTheMachineZone();
    void parseDateTimeAgreesWithToolkitInUtc_data();
    void parseDateTimeAgreesWithToolkitInUtc();
    void isoDateTimes_data();
    void isoDateTimes();
    void durationText_data();
    void durationText();
    void minutesWhereTheMonthIsMeant_data();
    void minutesWhereTheMonthIsMeant();
};

// A null QDate() marks a text that must be refused. 31/02/2019 fits the format but names no day,
// and it must not roll over into March.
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

    // The leading :: is needed here and in the other tests: inside the class, the plain name finds
    // the slot of the same name and hides the free function.
    const QDate parsed = ::parseDate(text, format);
    QCOMPARE(parsed, date);
    QCOMPARE(parsed.isNull(), date.isNull());
}

// Dates are read without the toolkit's parser where that is safe; every answer
// must still be the toolkit's own.
void TestDates::parseDateAgreesWithToolkit()
{
    // Besides ordinary formats, the list holds ones with a missing field, a repeated day, a quoted
    // letter, a month name, fields with no separator, and no field at all.
    const QStringList formats {
        "dd/MM/yyyy", "d/M/yyyy",    "MM/dd/yyyy", "M/d/yy",     "yyyy-MM-dd", "yyyy-M-d", "yyyyMMdd",
        "d.M.yyyy",   "dd.MM.yy",    "yyyy",       "MM",         "d",          "dM",       "",
        "/",          "dd MMM yyyy", "d/M/yyyy d", "yy/MM/yyyy", "'d'd/M",     "d/M/y",    "d/M/yyy"};
    // Forty of the fifty characters are digits, so about four in five edits put in a digit and
    // many edited texts still look like dates.
    const QString alphabet = QStringLiteral("0123456789012345678901234567890123456789/-.+ ,aMD\u00e9");
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    // The toolkit is given the trimmed text and parseDate() the raw one, so parseDate() has to
    // ignore outer spaces itself. Two invalid answers count as agreement; the dates are compared
    // only when both are valid.
    const auto check = [](const QString &text, const QString &format) {
        const QDate expected = QDate::fromString(text.trimmed(), format);
        const QDate date = ::parseDate(text, format);
        if (date.isValid() != expected.isValid() || (date.isValid() && date != expected))
            QFAIL(qPrintable(
                QStringLiteral("'%1' as '%2': %3, expected %4")
                    .arg(text, format, date.toString(Qt::ISODate), expected.toString(Qt::ISODate))));
    };
    // Even rounds keep the text exactly as Qt wrote it; odd rounds damage it with one to three
    // edits, as the upper bound 4 is excluded.
    for (int round = 0; round < 4000; ++round) {
        const QString format = formats.at(random.bounded(formats.size()));
        // Gives days from 1 January 1890 to 10 April 2054. The date only serves to produce a text:
        // a format such as "MM" drops the day and the year, so the answer is held against Qt's
        // reading of the text and not against this date.
        const QDate date = QDate(1890, 1, 1).addDays(random.bounded(60000));
        QString text = date.toString(format);
        if (round % 2) {
            const int edits = random.bounded(1, 4);
            for (int e = 0; e < edits; ++e) {
                const QChar c = alphabet.at(random.bounded(alphabet.size()));
                // The + 1 lets an insertion land after the last character, and keeps the bound
                // above zero for the empty text that the empty format produces.
                const int at = random.bounded(text.size() + 1);
                switch (random.bounded(3)) {
                case 0:
                    text.insert(at, c);
                    break;
                case 1:
                    text.remove(at, 1);
                    break;
                default:
                    text.replace(at, 1, c);
                }
            }
        }
        check(text, format);
        // QFAIL returns only from the lambda, so without this test the loop would go on and report
        // further failures.
        if (QTest::currentTestFailed())
            return;
    }
    for (const QString &format : formats) {
        // Runs each fixed text against each format, so that blank texts, bare numbers, an
        // impossible day and a leap day do not depend on what the random rounds happen to draw.
        for (const char *text : {"", " ", "x", "1", "12", "123", "1/2/3", "31/02/2019", "29/02/2020"}) {
            check(QString::fromLatin1(text), format);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// The formats are tried against one text, and the one that fits is reported through the pointer.
// "2019-12-31" fails as dd/MM/yyyy and is read by the second entry, so used becomes "yyyy-MM-dd".
void TestDates::parseDateWithFormats()
{
    const QStringList formats {"dd/MM/yyyy", "yyyy-MM-dd", "yyyy/MM/dd"};
    QString used = QStringLiteral("untouched");
    QCOMPARE(::parseDateWithFormats(QStringLiteral("2019-12-31"), formats, &used), QDate(2019, 12, 31));
    QCOMPARE(used, QStringLiteral("yyyy-MM-dd"));
    // The caller may pass a null pointer when it does not need the format. 01/02 is the first of
    // February here, because the only fitting format puts the day first.
    QCOMPARE(::parseDateWithFormats(QStringLiteral(" 01/02/2019"), formats, nullptr), QDate(2019, 2, 1));

    // The first call overwrote the marker, so it is set again. Neither an empty list nor a text
    // that fits no format may write to it.
    used = QStringLiteral("untouched");
    QVERIFY(::parseDateWithFormats(QStringLiteral("2019-12-31"), {}, &used).isNull());
    QVERIFY(::parseDateWithFormats(QStringLiteral("31.12.2019"), formats, &used).isNull());
    QCOMPARE(used, QStringLiteral("untouched"));
}

// Seconds may be left out and outer spaces are ignored; an hour of 25 is refused and not wrapped
// round to 1.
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

void TestDates::parseTimeAgreesWithToolkit()
{
    const QString alphabet = QStringLiteral("0123456789012345678901234567890123456789::::::. +-aP");
    QRandomGenerator random(11);
    // Each text has zero to nine characters, since the bound 10 is excluded. The alphabet repeats
    // the colon so that time-like texts come up more often.
    for (int round = 0; round < 4000; ++round) {
        QString text;
        const int size = random.bounded(0, 10);
        for (int i = 0; i < size; ++i)
            text += alphabet.at(random.bounded(alphabet.size()));
        // States the rule parseTime() must follow: hours, minutes and seconds first, then hours
        // and minutes alone, each on the trimmed text.
        QTime expected = QTime::fromString(text.trimmed(), QStringLiteral("h:m:s"));
        if (!expected.isValid())
            expected = QTime::fromString(text.trimmed(), QStringLiteral("h:m"));
        const QTime time = ::parseTime(text);
        QVERIFY2(time.isValid() == expected.isValid() && (!time.isValid() || time == expected),
                 qPrintable(text));
    }
}

void TestDates::formatting()
{
    const QDate date(2019, 12, 31);
    QCOMPARE(::formatDate(date), QStringLiteral("Tuesday, December 31, 2019"));
    QCOMPARE(::formatDateWithFormat(date, QStringLiteral("dd MMM yyyy")), QStringLiteral("31 Dec 2019"));
    // Only the date part is checked, which leaves open how the time is written.
    QVERIFY(::formatDateTime(QDateTime(date, QTime(13, 5))).contains(QStringLiteral("December 31, 2019")));
    // The same date is formatted again under another default, so the functions must look up the
    // default locale at each call and not keep the first one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(::formatDate(date), QStringLiteral("Dienstag, 31. Dezember 2019"));
    QCOMPARE(::formatDateWithFormat(date, QStringLiteral("d. MMMM")), QStringLiteral("31. Dezember"));
}

// Where the machine's clocks skip midnight or half past two, those dates and times still read.
void TestDates::datesIgnoreTheMachineZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("expected");

    // In Santiago the clocks jump forward at midnight on this day, so 00:00 does not exist there
    // as a local time. The expected value carries the written fields as UTC, where every time
    // exists.
    const QDateTime september(QDate(2024, 9, 8), QTime(0, 0), Qt::UTC);
    const QByteArray santiago("America/Santiago");
    QTest::newRow("numeric") << santiago << "8/09/2024"
                             << "d/MM/yyyy" << september;
    QTest::newRow("names") << santiago << "Sunday 8 September 2024"
                           << "dddd d MMMM yyyy" << september;
    // The quote is opened and never closed, yet the text after it must still match as literal
    // "at".
    QTest::newRow("format ending in quotes") << santiago << "8/09/2024 at"
                                             << "d/MM/yyyy 'at" << september;
    QTest::newRow("sao paulo") << QByteArray("America/Sao_Paulo") << "4/11/2018"
                               << "d/MM/yyyy" << QDateTime(QDate(2018, 11, 4), QTime(0, 0), Qt::UTC);
    QTest::newRow("berlin") << QByteArray("Europe/Berlin") << "2024-03-31 02:30"
                            << "yyyy-MM-dd hh:mm" << QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC);
    // A zone in the text wins over the UTC default. 02:30 at five hours ahead, 18000 seconds, is
    // 21:30 UTC on the day before.
    QTest::newRow("a written zone is kept")
        << QByteArray("Europe/Berlin") << "2024-03-31 02:30 UTC+05:00"
        << "yyyy-MM-dd hh:mm t" << QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::OffsetFromUTC, 5 * 3600);
    QTest::newRow("no date") << santiago << "8/13/2024"
                             << "d/MM/yyyy" << QDateTime();
}

void TestDates::datesIgnoreTheMachineZone()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QDateTime, expected);

    // The object needs a name: a temporary would be destroyed at the end of this line, before
    // anything is read.
    const TimeZoneScope scope(zone);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime read = ::parseDateTime(text, format, english);
    // QDateTime equality compares moments, not fields. Had the written +05:00 been dropped, 02:30
    // UTC would differ from the expected 21:30 UTC and the row would fail.
    QCOMPARE(read, expected);
    QCOMPARE(read.isValid(), expected.isValid());
    // Leaves out the row with its own zone, the row with hours, and the invalid one, whose default
    // QDateTime is in local time. For the rest, parseDate() must find the same day.
    if (expected.timeSpec() == Qt::UTC && !format.contains('h'))
        QCOMPARE(::parseDate(text, format), expected.date());
}

// In UTC, where every local time exists, reading with a zone gives the toolkit's own fields.
void TestDates::parseDateTimeAgreesWithToolkitInUtc_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("locale");

    // No answers are listed, because Qt's own reading is the answer. Rows may therefore hold texts
    // that Qt refuses, such as one with a stray letter at the end.
    const QList<std::array<const char *, 3>> cases {
        {"8/09/2024", "d/MM/yyyy", "en_US"},
        {" 8/09/2024", "d/MM/yyyy", "en_US"},
        {"8/09/2024 ", "d/MM/yyyy", "en_US"},
        {"8/9/24", "d/M/yy", "en_US"},
        {"31/02/2024", "dd/MM/yyyy", "en_US"},
        {"2:30 PM", "h:mm AP", "en_US"},
        {"dimanche 8 septembre 2024", "dddd d MMMM yyyy", "fr_FR"},
        {"2024", "yyyy", "en_US"},
        {"at 8/09/2024", "'at' d/MM/yyyy", "en_US"},
        {"8/09/2024 o'clock", "d/MM/yyyy 'o''clock'", "en_US"},
        {"8/09/2024x", "d/MM/yyyy", "en_US"},
        {"12:00:00.123", "hh:mm:ss.zzz", "en_US"},
        {"08092024", "ddMMyyyy", "en_US"},
        {"24:00", "hh:mm", "en_US"},
        {"", "d/MM/yyyy", "en_US"},
    };
    for (const auto &entry : cases)
        QTest::newRow((QByteArray(entry[0]) + " / " + entry[1]).constData())
            << entry[0] << entry[1] << entry[2];
}

void TestDates::parseDateTimeAgreesWithToolkitInUtc()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, locale);

    const TimeZoneScope scope("UTC");
    const QLocale reader(locale);
    const QDateTime toolkit = reader.toDateTime(text, format);
    const QDateTime read = ::parseDateTime(text, format, reader);
    // Validity and fields are compared one by one, not the QDateTime values as a whole, so the two
    // results may differ in their time spec.
    QCOMPARE(read.isValid(), toolkit.isValid());
    QCOMPARE(read.date(), toolkit.date());
    QCOMPARE(read.time(), toolkit.time());
}

void TestDates::isoDateTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    QTest::addColumn<QString>("written"); // of expected, in UTC

    const QDate day(2024, 9, 8);
    QTest::newRow("no zone") << "2024-09-08T00:00:00" << QDateTime(day, QTime(0, 0), Qt::UTC)
                             << "2024-09-08T00:00:00.000";
    QTest::newRow("date only") << "2024-09-08" << QDateTime(day, QTime(0, 0), Qt::UTC)
                               << "2024-09-08T00:00:00.000";
    QTest::newRow("milliseconds") << "2024-09-08 01:02:03.5" << QDateTime(day, QTime(1, 2, 3, 500), Qt::UTC)
                                  << "2024-09-08T01:02:03.500";
    QTest::newRow("utc") << "2024-09-08T00:00Z" << QDateTime(day, QTime(0, 0), Qt::UTC)
                         << "2024-09-08T00:00:00.000";
    // Midnight one hour ahead of UTC is 23:00 on the day before, so the written text shows 7
    // September although the value read keeps its offset.
    QTest::newRow("offset kept") << "2024-09-08T00:00:00+01:00"
                                 << QDateTime(day, QTime(0, 0), Qt::OffsetFromUTC, 3600)
                                 << "2024-09-07T23:00:00.000";
    QTest::newRow("bad offset") << "2024-09-08T00:00:00+25:00" << QDateTime() << "";
    QTest::newRow("no date") << "yesterday" << QDateTime() << "";
    QTest::newRow("time only") << "10:00:00" << QDateTime() << "";
}

void TestDates::isoDateTimes()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QFETCH(QString, written);

    // The zones lie on opposite sides of UTC, and Santiago skips the midnight used in the rows. A
    // reading that went through local time would be shifted in at least one of them.
    for (const QByteArray zone : {"America/Santiago", "Asia/Tokyo"}) {
        const TimeZoneScope scope(zone);
        const QDateTime read = ::parseIsoDateTime(text);
        QCOMPARE(read, expected);
        // Equality ignores the time spec, so it is checked separately. For an invalid expected
        // value, read is compared with itself, which leaves its spec open.
        QCOMPARE(read.timeSpec(), expected.isValid() ? expected.timeSpec() : read.timeSpec());
        QCOMPARE(::isoDateTimeText(read), written);
    }
}

void TestDates::durationText_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("1500") << qint64(1500) << "1.5 second(s)";
    QTest::newRow("1") << qint64(1) << "0.001 second(s)";
    QTest::newRow("0") << qint64(0) << "<0.001 second(s)";
    // 1234567 ms are 1234.567 s, shown with six significant digits as 1,234.57. The next row is
    // 1000000 s, which needs seven digits and so turns to the exponent form.
    QTest::newRow("1234567") << qint64(1234567) << "1,234.57 second(s)";
    QTest::newRow("thousand million") << qint64(1000000000) << "1e+06 second(s)";
}

void TestDates::durationText()
{
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(::durationText(milliseconds), text);
}

void TestDates::minutesWhereTheMonthIsMeant_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("minutes"); // empty: no warning

    QTest::newRow("day, minutes, year") << "dd/mm/yyyy"
                                        << "mm";
    QTest::newRow("minutes, day, year") << "mm/dd/yyyy"
                                        << "mm";
    QTest::newRow("year, minutes, day") << "yyyy-mm-dd"
                                        << "mm";
    QTest::newRow("one letter") << "d.m.yy"
                                << "m";
    // Both fields are written mm, but only the first stands where a month belongs; the one after
    // hh: is really minutes. One warning is expected, not two.
    QTest::newRow("with a time after") << "dd/mm/yyyy hh:mm"
                                       << "mm";
    // With no hours or seconds beside it, a lone mm is taken as a month written wrongly.
    QTest::newRow("minutes alone") << "mm"
                                   << "mm";
    QTest::newRow("hours and minutes") << "HH:mm"
                                       << "";
    QTest::newRow("a date and a time") << "dd/MM/yyyy hh:mm"
                                       << "";
    QTest::newRow("a time before the date") << "HH:mm dd/MM/yyyy"
                                            << "";
    QTest::newRow("months") << "MM/dd/yyyy"
                            << "";
    // Seconds after it are enough to make mm real minutes, even without hours.
    QTest::newRow("minutes and seconds") << "mm:ss"
                                         << "";
    QTest::newRow("quoted text") << "dd/MM/yyyy 'mm'"
                                 << "";
    QTest::newRow("twelve-hour time") << "h:mm ap"
                                      << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDates::minutesWhereTheMonthIsMeant()
{
    QFETCH(QString, format);
    QFETCH(QString, minutes);

    // An entry is already in the list, so the test also shows that the function appends and leaves
    // earlier warnings alone.
    QStringList warnings {QStringLiteral("earlier")};
    warnOfDoubtfulDateFormat(format, QStringLiteral("'Format'"), warnings);
    QStringList expected {QStringLiteral("earlier")};
    // For "d.m.yy" the warning names 'm' as minutes and 'M' as the month, since the suggestion is
    // the same letters in upper case.
    if (!minutes.isEmpty())
        expected.append(QStringLiteral("The format '%1' in 'Format': '%2' is minutes; the month is '%3'")
                            .arg(format, minutes, minutes.toUpper()));
    QCOMPARE(warnings, expected);
}

// The moc include has to come after the class, because a Q_OBJECT class declared in a source file
// gets its meta-object code compiled into that same file.
MORVANE_TEST(TestDates)
#include "test_dates.moc"

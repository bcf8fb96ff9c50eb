#include "core/decimalsum.h"
#include "core/stats.h"
#include "testregistry.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// A decimal with the given places from whole units, as a cell holds it ("-0.05", "12").
QString decimalText(qint64 units, int places)
{
    QString digits = QString::number(units < 0 ? -units : units).rightJustified(places + 1, QLatin1Char('0'));
    if (places > 0)
        digits.insert(digits.size() - places, QLatin1Char('.'));
    return units < 0 ? QLatin1Char('-') + digits : digits;
}

// The double nearest the exact fraction units / 10^places.
double nearestTo(qint64 units, int places)
{
    return QStringLiteral("%1e-%2").arg(units).arg(places).toDouble();
}

// The value's shortest decimal as Qt writes it, in units of 10^-20, for magnitudes below 10^16; false
// where it has more places than the sum keeps.
bool shortestTextUnits(double value, __int128 &units)
{
    const QString text = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
    const int e = int(text.indexOf(QLatin1Char('e')));
    const QString digits = text.left(e).remove(QLatin1Char('.'));
    const int places = int(digits.size()) - 1 - text.mid(e + 1).toInt();
    if (places > DecimalSum::MaximumPlaces)
        return false;
    units = 0;
    for (const QChar digit : digits)
        units = units * 10 + digit.digitValue();
    for (int p = places; p < DecimalSum::MaximumPlaces; ++p)
        units *= 10;
    if (value < 0)
        units = -units;
    return true;
}

} // namespace

class TestDecimalSum : public QObject
{
    Q_OBJECT

private slots:
    void sums_data();
    void sums();
    void randomDecimalColumnsSumExactly();
    void slidingSumsEqualFreshOnes();
    void valuesTakeTheirShortestDecimals();
    void typedTextsGiveTheirDigits_data();
    void typedTextsGiveTheirDigits();
    void partsAddUpToOnePass_data();
    void partsAddUpToOnePass();
    void quotientsAreNearestToExact();
    void otherSumsAreNearestToExact_data();
    void otherSumsAreNearestToExact();
};

void TestDecimalSum::sums_data()
{
    using Values = QVector<double>;
    QTest::addColumn<Values>("values");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<double>("expected");

    QTest::newRow("three places") << Values {53.825, 10.367, -57.527} << true << 6.665;
    QTest::newRow("two places") << Values {0.1, 0.2} << true << 0.3;
    QTest::newRow("places differ") << Values {1.5, 0.25, 0.125} << true << 1.875;
    QTest::newRow("cancel to zero") << Values {0.1, -0.1} << true << 0.0;
    QTest::newRow("no values") << Values {} << true << 0.0;
    QTest::newRow("large whole numbers") << Values {1e20, 1, -1e20} << true << 1.0;
    QTest::newRow("too many places is row order") << Values {1e-30, 0.1, 0.2} << false << 0.1 + 0.2 + 1e-30;
    QTest::newRow("too many digits is row order") << Values {1e300, 1} << false << 1e300;
    QTest::newRow("infinity is row order") << Values {std::numeric_limits<double>::infinity(), 1} << false
                                           << std::numeric_limits<double>::infinity();
}

void TestDecimalSum::sums()
{
    QFETCH(QVector<double>, values);
    QFETCH(bool, exact);
    QFETCH(double, expected);

    DecimalSum sum;
    for (const double value : values)
        sum.add(value);
    QCOMPARE(sum.isExact(), exact);
    if (exact)
        QCOMPARE(sum.value(), expected);
    QCOMPARE(sumOf(values), expected);
}

void TestDecimalSum::randomDecimalColumnsSumExactly()
{
    QRandomGenerator random(20261215);
    for (int round = 0; round < 400; ++round) {
        const int places = random.bounded(5);
        const int count = random.bounded(1, 60);
        const qint64 largest = random.bounded(2) == 0 ? 1000 : 1000000000000LL;
        QVector<double> values;
        qint64 exactUnits = 0;
        for (int i = 0; i < count; ++i) {
            const qint64 units = qint64(random.bounded(double(2 * largest + 1))) - largest;
            // Each value at its own number of places, at most the column's.
            const int own = random.bounded(places + 1);
            qint64 scale = 1;
            for (int p = own; p < places; ++p)
                scale *= 10;
            const qint64 rounded = units / scale;
            exactUnits += rounded * scale;
            values.append(decimalText(rounded, own).toDouble());
        }
        const double expected = nearestTo(exactUnits, places);
        if (sumOf(values) != expected)
            QFAIL(qPrintable(QStringLiteral("round %1: %2 where the exact sum is %3")
                                 .arg(round)
                                 .arg(sumOf(values), 0, 'g', 17)
                                 .arg(decimalText(exactUnits, places))));
    }
}

void TestDecimalSum::slidingSumsEqualFreshOnes()
{
    QRandomGenerator random(7);
    QVector<double> values;
    for (int i = 0; i < 300; ++i)
        values.append(decimalText(qint64(random.bounded(200000)) - 100000, random.bounded(4)).toDouble());
    values[150] = 1e-40; // not a plain decimal while it is in the window
    constexpr int width = 7;
    DecimalSum sliding;
    for (int i = 0; i < values.size(); ++i) {
        sliding.add(values.at(i));
        if (i >= width)
            sliding.remove(values.at(i - width));
        DecimalSum fresh;
        for (int k = std::max(0, i - width + 1); k <= i; ++k)
            fresh.add(values.at(k));
        QCOMPARE(sliding.isExact(), fresh.isExact());
        if (fresh.isExact())
            QCOMPARE(sliding.value(), fresh.value());
    }
}

void TestDecimalSum::valuesTakeTheirShortestDecimals()
{
    // Decimals of every length up to 17 digits, doubles of no short decimal, and the edges of the
    // places and digits kept; each summed with 10^-20, which shows the decimal the sum took.
    QVector<double> values {
        0.1 + 0.2, 999999999999999.9, 99999999999999.99,  1e15 - 1, 1e15 + 2, 1e-20, 1.5e-20,
        1e-21,     0.123456789012345, 1234567890123456.0, 5e-324};
    QRandomGenerator random(20261216);
    for (int i = 0; i < 3000; ++i) {
        const int digits = random.bounded(1, 18);
        QString text;
        for (int d = 0; d < digits; ++d)
            text.append(QChar(u'0' + random.bounded(d == 0 ? 1 : 0, 10)));
        values.append(QStringLiteral("%1%2e%3")
                          .arg(random.bounded(2) == 0 ? QString() : QStringLiteral("-"), text)
                          .arg(random.bounded(-24, 16 - digits))
                          .toDouble());
        values.append(std::ldexp(random.generateDouble(), random.bounded(-60, 53)));
    }
    const double unit = 1e-20;
    for (const double value : values) {
        DecimalSum sum;
        sum.add(value);
        sum.add(unit);
        __int128 units = 0;
        const bool exact = shortestTextUnits(value, units);
        QVERIFY2(sum.isExact() == exact, qPrintable(QString::number(value, 'g', 17)));
        if (!exact)
            continue;
        units += 1;
        const bool negative = units < 0;
        QString digits;
        for (__int128 rest = negative ? -units : units; rest > 0; rest /= 10)
            digits.prepend(QChar(u'0' + int(rest % 10)));
        const double expected
            = QStringLiteral("%1%2e-20").arg(negative ? QStringLiteral("-") : QString(), digits).toDouble();
        QVERIFY2(sum.value() == expected, qPrintable(QString::number(value, 'g', 17)));
    }
}

void TestDecimalSum::typedTextsGiveTheirDigits_data()
{
    using Values = QVector<double>;
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("expected");

    // The doubles are 997695376766981760 and -997695376766981632, their shortest texts
    // 997695376766981800 and -997695376766981600.
    const Values pair {997695376766981703.0, -997695376766981689.0};
    QTest::newRow("18 digits") << QStringList {"997695376766981703", "-997695376766981689"} << pair << 14.0;
    QTest::newRow("sign and spaces") << QStringList {" +997695376766981703 ", "-997695376766981689"} << pair
                                     << 14.0;
    QTest::newRow("an exponent is no plain decimal")
        << QStringList {"9.97695376766981703e17", "-997695376766981689"} << pair << 111.0;
    QTest::newRow("no text") << QStringList {"", ""} << pair << 200.0;
    QTest::newRow("decimal comma") << QStringList {"0,30000000000000001", "-0.3"} << Values {0.3, -0.3}
                                   << 1e-17;
    // Read where the point groups digits, the text's digits are no reading of the value.
    QTest::newRow("a point that groups") << QStringList {"1.234567890123456789", "-1234567890123456800"}
                                         << Values {1234567890123456789.0, -1234567890123456800.0} << 0.0;
    QTest::newRow("short texts") << QStringList {"0.10", "0.2"} << Values {0.1, 0.2} << 0.3;
}

// The exact sum takes the digits of a plain decimal as typed, and takes them back alike.
void TestDecimalSum::typedTextsGiveTheirDigits()
{
    QFETCH(QStringList, texts);
    QFETCH(QVector<double>, values);
    QFETCH(double, expected);

    DecimalSum sum;
    RunningSum running;
    for (int i = 0; i < texts.size(); ++i) {
        sum.add(values.at(i), texts.at(i));
        running.add(values.at(i), texts.at(i));
    }
    QVERIFY(sum.isExact());
    QCOMPARE(sum.value(), expected);
    QCOMPARE(running.value(), expected);
    sum.remove(values.constFirst(), texts.constFirst());
    DecimalSum rest;
    rest.add(values.constLast(), texts.constLast());
    QCOMPARE(sum.value(), rest.value());
}

void TestDecimalSum::partsAddUpToOnePass_data()
{
    using Values = QVector<double>;
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("split"); // where the later part starts
    QTest::addColumn<bool>("exact");

    QTest::newRow("two places") << Values {53.825, 10.367, -57.527} << 1 << true;
    QTest::newRow("finer places later") << Values {1.5, 0.25, 0.125} << 1 << true;
    QTest::newRow("finer places earlier") << Values {0.125, 0.25, 1.5} << 2 << true;
    QTest::newRow("empty earlier part") << Values {0.1, 0.2} << 0 << true;
    QTest::newRow("empty later part") << Values {0.1, 0.2} << 2 << true;
    QTest::newRow("large whole numbers") << Values {1e20, 1, -1e20} << 2 << true;
    QTest::newRow("too many places later") << Values {0.1, 1e-30} << 1 << false;
    QTest::newRow("too many places earlier") << Values {1e-30, 0.1} << 1 << false;
    // Each part and their total fit, but one pass leaves the range on the way.
    QTest::newRow("a total on the way leaves the range") << Values {1e18, 1e-20, 1e18, -1e18} << 1 << false;
}

// A sum of two parts is exact only where the one of one pass is, with its value; a running sum of
// parts that is not exact is not known, as its total in row order is not the one pass's.
void TestDecimalSum::partsAddUpToOnePass()
{
    QFETCH(QVector<double>, values);
    QFETCH(int, split);
    QFETCH(bool, exact);

    DecimalSum onePass;
    RunningSum runningOnePass;
    DecimalSum parts[2];
    RunningSum runningParts[2];
    for (int i = 0; i < values.size(); ++i) {
        onePass.add(values.at(i));
        runningOnePass.add(values.at(i));
        parts[i < split ? 0 : 1].add(values.at(i));
        runningParts[i < split ? 0 : 1].add(values.at(i));
    }
    parts[0].addLater(parts[1]);
    runningParts[0].addLater(runningParts[1]);
    QCOMPARE(onePass.isExact(), exact);
    QCOMPARE(parts[0].isExact(), exact);
    QCOMPARE(runningParts[0].isKnown(), exact);
    QVERIFY(runningOnePass.isKnown());
    if (exact) {
        QCOMPARE(parts[0].value(), onePass.value());
        QCOMPARE(runningParts[0].value(), runningOnePass.value());
    }
}

// Where the whole units and the divisor times the power of ten are both exact doubles, their
// quotient as doubles is the double nearest the exact one.
void TestDecimalSum::quotientsAreNearestToExact()
{
    QRandomGenerator random(20261216);
    for (int round = 0; round < 20000; ++round) {
        const int places = random.bounded(0, 9);
        const qint64 divisor = random.bounded(1, 1000);
        // At most 15 digits: the shortest decimal of the double they give is theirs.
        const qint64 units = qint64(random.generate64() % quint64(1e15)) * (random.bounded(2) ? 1 : -1);
        const double value = nearestTo(units, places);
        DecimalSum sum;
        sum.add(value);
        QVERIFY(sum.isExact());
        const double expected = double(units) / (double(divisor) * std::pow(10.0, places));
        QVERIFY2(sum.dividedBy(divisor) == expected,
                 qPrintable(QStringLiteral("%1 / %2").arg(decimalText(units, places)).arg(divisor)));
    }
    DecimalSum sevenTenths;
    for (int i = 0; i < 3; ++i)
        sevenTenths.add(0.7);
    QVERIFY(sevenTenths.dividedBy(3) == 0.7);
}

void TestDecimalSum::otherSumsAreNearestToExact_data()
{
    using Values = QVector<double>;
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("expected");

    // The doubles nearest the exact sums of the values as doubles (Python's fractions).
    QTest::newRow("one value with too many places")
        << Values {-437.008, 959.9, 1.5e-25, -468.4} << 54.49200000000002;
    QTest::newRow("large values cancel") << Values {1e100, 1, -1e100} << 1.0;
    QTest::newRow("back within range") << Values {1e308, 1e308, -1e308} << 1e308;
    QTest::newRow("beyond range") << Values {1e308, 1e308} << std::numeric_limits<double>::infinity();
    QTest::newRow("smallest numbers") << Values {5e-324, 5e-324, 1e-30, -1e-30} << 1e-323;
    // 1 + 2^-53 lies halfway between two doubles; the last value decides for the upper one.
    QTest::newRow("just past a midpoint")
        << Values {1.0, std::ldexp(1.0, -53), std::ldexp(1.0, -110)} << 1.0 + std::ldexp(1.0, -52);
    QTest::newRow("just short of a midpoint")
        << Values {1.0, std::ldexp(1.0, -53), -std::ldexp(1.0, -110)} << 1.0;
}

// A sum that cannot be exact is the compensated one in row order: the double nearest the exact sum,
// and infinite only where that lies beyond the range.
void TestDecimalSum::otherSumsAreNearestToExact()
{
    QFETCH(QVector<double>, values);
    QFETCH(double, expected);

    RunningSum sum;
    for (const double value : values)
        sum.add(value);
    QVERIFY(!sum.isExact());
    QVERIFY2(sum.value() == expected, qPrintable(QString::number(sum.value(), 'g', 17)));
    QVERIFY(sumOf(values) == expected);
}

MORVANE_TEST(TestDecimalSum)
#include "test_decimalsum.moc"

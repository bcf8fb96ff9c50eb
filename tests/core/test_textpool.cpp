#include "core/textpool.h"
#include "testregistry.h"

#include <QDate>
#include <QtTest>

namespace {

// Ten years of ISO dates: short texts that differ only in a few characters.
QStringList isoDates()
{
    QStringList dates;
    for (QDate day(2015, 1, 1); day.year() < 2025; day = day.addDays(1))
        dates.append(day.toString(Qt::ISODate));
    return dates;
}

} // namespace

class TestTextPool : public QObject
{
    Q_OBJECT

private slots:
    void equalTextsShareOneCopyAcrossGrowth()
    {
        TextPool pool;
        const QStringList dates = isoDates();
        QList<const QChar *> stored;
        for (const QString &date : dates) {
            const QString &copy = pool.insert(QStringView(date));
            QCOMPARE(copy, date);
            QVERIFY(copy.constData() != date.constData());
            stored.append(copy.constData());
        }
        QCOMPARE(pool.size(), dates.size());
        // Growing moved the slots, never the texts.
        for (int i = 0; i < dates.size(); ++i) {
            const QString fresh(dates.at(i).constData(), dates.at(i).size());
            QCOMPARE(pool.insert(fresh).constData(), stored.at(i));
            const QString *found = pool.find(dates.at(i));
            QVERIFY(found && found->constData() == stored.at(i));
        }
        QCOMPARE(pool.size(), dates.size());
        QVERIFY(!pool.find(u"2025-01-01"));
        QVERIFY(!pool.find(u"2015-01-0"));
    }

    void newTextKeepsItsStorageWithoutSpareCapacity()
    {
        TextPool pool;
        QString text = QStringLiteral("abc");
        text.reserve(100);
        text.append(QLatin1Char('d'));
        const QString &stored = pool.insert(std::move(text));
        QCOMPARE(stored, QStringLiteral("abcd"));
        QCOMPARE(stored.capacity(), stored.size());
        const QString &viewed = pool.insert(QStringView(u"xyz"));
        QCOMPARE(viewed.capacity(), viewed.size());
        pool.clear();
        QVERIFY(pool.isEmpty());
        QVERIFY(!pool.find(u"abcd"));
    }

    // The text offered again in the same storage is answered without a look-up; a text that
    // only lies where the last one lay, or that its owner changed since, is looked up as any.
    void repeatedTextIsAnsweredAsStored()
    {
        TextPool pool;
        QString shared = QString(QStringLiteral("long value ")).repeated(1000);
        const QString held = shared;
        const QString first = pool.insert(QString(shared));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(pool.insert(QString(shared)).constData(), first.constData());
        QCOMPARE(pool.insert(QStringView(shared)).constData(), first.constData());
        QCOMPARE(pool.insert(QStringView(first)).constData(), first.constData());
        shared[0] = QLatin1Char('L');
        const QString changed = pool.insert(QString(shared));
        QCOMPARE(changed, shared);
        QVERIFY(changed.constData() != first.constData());
        QCOMPARE(pool.size(), 2);
        QCOMPARE(pool.insert(QString(held)).constData(), first.constData());
        // Views of other texts of the same length are compared, not taken for the last one.
        const QString other = QString(QStringLiteral("LONG VALUE ")).repeated(1000);
        QCOMPARE(pool.insert(QStringView(other)), other);
        QCOMPARE(pool.size(), 3);
        for (int i = 0; i < 100; ++i)
            pool.insert(QString::number(i));
        QCOMPARE(pool.insert(QString(held)).constData(), first.constData());
        QCOMPARE(pool.size(), 103);
    }
};

MORVANE_TEST(TestTextPool)
#include "test_textpool.moc"

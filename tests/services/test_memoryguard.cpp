/*
 * Drives MemoryGuard with an invented memory report in place of the real one. The tests change
 * reportedKb and see whether the flag follows, either through the watcher thread while a Scope
 * lives, or at once through sampleNow() and addGrowth(). init() sets a ceiling of 1 GB and a
 * report of half that, and cleanup() puts the real reader and the old ceiling back. The remaining
 * tests compare the texts made for amounts and ceilings.
 */
#include "platform/processmemory.h"
#include "services/memoryceilingexception.h"
#include "services/memoryguard.h"
#include "services/settings.h"

#include "testregistry.h"

#include <QtTest>

#include <atomic>

namespace {

// What the fake /proc/self/status reports, in kB; read by the guard's own thread.
std::atomic<qint64> reportedKb {0};

// Builds one line in the form the kernel uses: for 524288 it is "RssAnon:", a tab, then "524288
// kB".
QByteArray reportedStatus()
{
    return QByteArray("RssAnon:\t") + QByteArray::number(reportedKb.load()) + " kB\n";
}

// The report counts in kB, while the byte amounts below need a further factor of 1024.
constexpr qint64 kbPerGb = 1024 * 1024;

} // namespace

// The flag that the watcher raises while watched work passes the memory ceiling.
class TestMemoryGuard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Kept for cleanup(), because the setting is shared with the other tests of this program.
        m_ceiling = appSettings()->maxMemoryUsage();
        appSettings()->setMaxMemoryUsage(1.0);
        reportedKb = kbPerGb / 2;
        Platform::setProcessStatusReader(reportedStatus);
    }
    void cleanup()
    {
        Platform::setProcessStatusReader({});
        appSettings()->setMaxMemoryUsage(m_ceiling);
    }

    void watcherRaisesAndLowersTheFlagWhileWorkIsWatched()
    {
        {
            // The scope takes its ceiling from the setting that init() made, which the next line
            // confirms.
            const MemoryGuard::Scope watched;
            QCOMPARE(MemoryGuard::ceilingGb(), 1.0);
            QVERIFY(!MemoryGuard::ceilingPassed());
            // One kB above the ceiling raises the flag, and exactly the ceiling, set further down,
            // lowers it: the limit itself is still allowed.
            reportedKb = kbPerGb + 1;
            // The watcher samples on its own thread, so the change is polled for up to two
            // seconds.
            QTRY_VERIFY_WITH_TIMEOUT(MemoryGuard::ceilingPassed(), 2000);
            QVERIFY_EXCEPTION_THROWN(MemoryGuard::check(), MemoryCeilingException);
            reportedKb = kbPerGb;
            QTRY_VERIFY_WITH_TIMEOUT(!MemoryGuard::ceilingPassed(), 2000);
            // Must return without throwing now that the flag is down.
            MemoryGuard::check();

            // A nested scope changes nothing; a raised ceiling counts at once.
            reportedKb = 2 * kbPerGb;
            {
                const MemoryGuard::Scope inner;
                QTRY_VERIFY_WITH_TIMEOUT(MemoryGuard::ceilingPassed(), 2000);
            }
            // The end of the inner scope must not stop the watching that the outer one began.
            QVERIFY(MemoryGuard::ceilingPassed());
            // 2 GB in use lies below the new ceiling of 3 GB, so the flag falls; the 4 GB reported
            // next raises it again.
            MemoryGuard::setCeilingGb(3.0);
            QTRY_VERIFY_WITH_TIMEOUT(!MemoryGuard::ceilingPassed(), 2000);
            reportedKb = 4 * kbPerGb;
            QTRY_VERIFY_WITH_TIMEOUT(MemoryGuard::ceilingPassed(), 2000);
        }
        // Nothing watched: the flag is down and stays down.
        QVERIFY(!MemoryGuard::ceilingPassed());
        // The report still stands at 4 GB, so it was the end of the outer scope that lowered the
        // flag.
        MemoryGuard::check();
    }

    void sampleNowAnswersAtOnce()
    {
        const MemoryGuard::Scope watched;
        reportedKb = 2 * kbPerGb;
        // Takes a sample on the calling thread, so the flag can be checked straight away without
        // polling.
        QVERIFY(MemoryGuard::sampleNow());
        QVERIFY(MemoryGuard::ceilingPassed());
        reportedKb = kbPerGb / 2;
        QVERIFY(!MemoryGuard::sampleNow());
        QVERIFY(!MemoryGuard::ceilingPassed());
    }

    void textNamesTheCeiling()
    {
        const MemoryGuard::Scope watched;
        QVERIFY2(MemoryGuard::ceilingPassedText().contains("passed the memory ceiling of 1 GB"),
                 qPrintable(MemoryGuard::ceilingPassedText()));
    }

    // A step that adds much between two samples of the watcher is stopped at once by what it added.
    void growthSamplesWithoutTheWatcher()
    {
        reportedKb = 2 * kbPerGb;
        // Set by hand because no Scope is open here to take it from the settings.
        MemoryGuard::setCeilingGb(1.0);
        // The report is already above the ceiling, but nothing has sampled it yet.
        QVERIFY(!MemoryGuard::ceilingPassed());
        // 1 << 30 bytes is 1 GB, enough growth to force a sample, which finds 2 GB in use and
        // throws.
        QVERIFY_EXCEPTION_THROWN(MemoryGuard::addGrowth(1 << 30), MemoryCeilingException);
        QVERIFY(MemoryGuard::ceilingPassed());
        reportedKb = kbPerGb / 2;
        MemoryGuard::addGrowth(1 << 30);
        QVERIFY(!MemoryGuard::ceilingPassed());
        // Small steps sample only once their bytes add up.
        reportedKb = 2 * kbPerGb;
        // 1024 bytes are too few for a sample, so the flag stays down at 2 GB; this also needs the
        // gigabyte added before to count no longer.
        MemoryGuard::addGrowth(1024);
        QVERIFY(!MemoryGuard::ceilingPassed());
    }

    void amountsNeverReadZero_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");

        // 200 / 1024 is about 0.195, which reads 0.2 at two significant digits.
        QTest::newRow("a few bytes") << 200.0 << "0.2 kB";
        // Zero is lifted to the smallest amount shown.
        QTest::newRow("nothing") << 0.0 << "0.01 kB";
        QTest::newRow("kilobytes") << 3.0 * 1024 << "3 kB";
        QTest::newRow("megabytes") << 50.0 * 1024 * 1024 << "50 MB";
        QTest::newRow("a tenth of a gigabyte") << 0.1 * kbPerGb * 1024 << "0.1 GB";
        QTest::newRow("a quarter") << 0.25 * kbPerGb * 1024 << "0.25 GB";
        // Two significant digits: 9.34 becomes 9.3, and 12.4 in the next row becomes 12.
        QTest::newRow("gigabytes") << 9.34 * kbPerGb * 1024 << "9.3 GB";
        QTest::newRow("many gigabytes") << 12.4 * kbPerGb * 1024 << "12 GB";
    }

    void amountsNeverReadZero()
    {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        QCOMPARE(MemoryGuard::amountText(bytes), text);
    }

    // An amount compared with another reads differently from it wherever the two differ.
    void comparedAmountsReadApart_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<double>("other");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("otherText");

        const double gb = kbPerGb * 1024;
        QTest::newRow("read apart already") << 0.5 * gb << 0.25 * gb << "0.5 GB"
                                            << "0.25 GB";
        // At two digits both would read 0.3, so a third is added to the two of them.
        QTest::newRow("close gigabytes") << 0.3046 * gb << 0.3041 * gb << "0.305 GB"
                                         << "0.304 GB";
        // Both would round to 50 MB; one more digit separates them.
        QTest::newRow("close megabytes") << 50.2 * 1024 * 1024 << 49.9 * 1024 * 1024 << "50.2 MB"
                                         << "49.9 MB";
        QTest::newRow("the same") << 0.3 * gb << 0.3 * gb << "0.3 GB"
                                  << "0.3 GB";
    }

    void comparedAmountsReadApart()
    {
        QFETCH(double, bytes);
        QFETCH(double, other);
        QFETCH(QString, text);
        QFETCH(QString, otherText);
        // Asked in both orders, since the two texts must agree on how many digits they show.
        QCOMPARE(MemoryGuard::amountText(bytes, other), text);
        QCOMPARE(MemoryGuard::amountText(other, bytes), otherText);
    }

    void ceilingTextNamesWhatIsInUse()
    {
        reportedKb = kbPerGb / 4;
        // Drops a reading kept from earlier, so the text is made from the quarter gigabyte set
        // above.
        Platform::clearProcessMemoryCache();
        QCOMPARE(MemoryGuard::ceilingInUseText(0.3),
                 QStringLiteral("the memory ceiling of 0.3 GB with 0.25 GB already in use"));
    }

private:
    double m_ceiling = 0;
};

MORVANE_TEST(TestMemoryGuard)
#include "test_memoryguard.moc"

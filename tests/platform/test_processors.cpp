#include "testregistry.h"

#include "platform/processors.h"

#include <QtTest>

#include <sched.h>

class TestProcessors : public QObject
{
    Q_OBJECT

private slots:
    void quotas_data()
    {
        QTest::addColumn<QByteArray>("cpuMax");
        QTest::addColumn<QByteArray>("cfsQuota");
        QTest::addColumn<QByteArray>("cfsPeriod");
        QTest::addColumn<int>("processors");
        QTest::newRow("two processors")
            << QByteArray("200000 100000\n") << QByteArray("200000") << QByteArray("100000") << 2;
        QTest::newRow("a part rounds up")
            << QByteArray("150000 100000") << QByteArray("50000") << QByteArray("100000") << 2;
        QTest::newRow("half a processor")
            << QByteArray("50000 100000") << QByteArray("50000") << QByteArray("100000") << 1;
        QTest::newRow("no limit") << QByteArray("max 100000") << QByteArray("-1") << QByteArray("100000")
                                  << 0;
        QTest::newRow("unreadable") << QByteArray("lots") << QByteArray("x") << QByteArray("100000") << 0;
        QTest::newRow("missing") << QByteArray() << QByteArray() << QByteArray() << 0;
    }

    void quotas()
    {
        QFETCH(QByteArray, cpuMax);
        QFETCH(QByteArray, cfsQuota);
        QFETCH(QByteArray, cfsPeriod);
        QFETCH(int, processors);
        // "a part rounds up" reads 1.5 processors from cpu.max, 0.5 from the v1 files.
        const int v1 = QByteArray(QTest::currentDataTag()) == "a part rounds up" ? 1 : processors;
        QCOMPARE(Platform::processorsOfCpuMax(cpuMax), processors);
        QCOMPARE(Platform::processorsOfCfsQuota(cfsQuota, cfsPeriod), v1);
    }

    // Each row: /proc/self/cgroup, /proc/self/mountinfo, the hierarchy's files as "path=text" lines.
    void controlGroups_data()
    {
        QTest::addColumn<QByteArray>("cgroup");
        QTest::addColumn<QByteArray>("mountInfo");
        QTest::addColumn<QByteArray>("files");
        QTest::addColumn<int>("processors");
        const QByteArray v2Mount = "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
        const QByteArray v1Mount
            = "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup "
              "rw,cpu,cpuacct\n";
        QTest::newRow("v2, the process's own group")
            << QByteArray("0::/user.slice/app.scope\n") << v2Mount
            << QByteArray("/sys/fs/cgroup/user.slice/app.scope/cpu.max=150000 "
                          "100000")
            << 2;
        QTest::newRow("v2, a smaller quota further up")
            << QByteArray("0::/a/b/c\n") << v2Mount
            << QByteArray(
                   "/sys/fs/cgroup/a/b/c/cpu.max=400000 100000\n/sys/fs/cgroup/a/cpu.max=100000 100000\n"
                   "/sys/fs/cgroup/a/b/cpu.max=max 100000")
            << 1;
        QTest::newRow("v2 mounted elsewhere, beside v1")
            << QByteArray("1:cpu:/\n0::/job\n")
            << QByteArray("33 32 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"
                          "42 32 0:39 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n")
            << QByteArray("/sys/fs/cgroup/unified/job/cpu.max=300000 100000") << 3;
        QTest::newRow("v1, the process's own group")
            << QByteArray("4:cpu,cpuacct:/batch/run\n0::/\n") << v1Mount
            << QByteArray("/sys/fs/cgroup/cpu,cpuacct/batch/run/cpu.cfs_quota_us=150000\n"
                          "/sys/fs/cgroup/cpu,cpuacct/batch/run/cpu.cfs_period_us=100000")
            << 2;
        QTest::newRow("v1, the smallest on the way up")
            << QByteArray("4:cpu,cpuacct:/batch/run\n") << v1Mount
            << QByteArray("/sys/fs/cgroup/cpu,cpuacct/batch/run/cpu.cfs_quota_us=-1\n"
                          "/sys/fs/cgroup/cpu,cpuacct/batch/run/cpu.cfs_period_us=100000\n"
                          "/sys/fs/cgroup/cpu,cpuacct/batch/cpu.cfs_quota_us=300000\n"
                          "/sys/fs/cgroup/cpu,cpuacct/batch/cpu.cfs_period_us=100000\n"
                          "/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us=600000\n"
                          "/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us=100000")
            << 3;
        QTest::newRow("v1 in a container whose mount shows its own group")
            << QByteArray("4:cpu,cpuacct:/docker/abc\n")
            << QByteArray("33 32 0:30 /docker/abc /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpuacct,cpu\n")
            << QByteArray(
                   "/sys/fs/cgroup/cpu/cpu.cfs_quota_us=200000\n/sys/fs/cgroup/cpu/cpu.cfs_period_us=100000")
            << 2;
        QTest::newRow("v1 and v2 both limit")
            << QByteArray("1:cpu:/x\n0::/y\n")
            << QByteArray("33 32 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"
                          "42 32 0:39 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n")
            << QByteArray("/sys/fs/cgroup/unified/y/cpu.max=500000 100000\n"
                          "/sys/fs/cgroup/cpu/x/cpu.cfs_quota_us=400000\n"
                          "/sys/fs/cgroup/cpu/x/cpu.cfs_period_us=100000")
            << 4;
        QTest::newRow("a mount point with a space")
            << QByteArray("0::/g\n")
            << QByteArray("30 23 0:26 / /sys/fs/my\\040cgroup rw - cgroup2 none rw\n")
            << QByteArray("/sys/fs/my cgroup/g/cpu.max=100000 100000") << 1;
        QTest::newRow("no quota anywhere")
            << QByteArray("1:cpu:/\n0::/\n") << v2Mount + v1Mount << QByteArray() << 0;
        QTest::newRow("no control groups") << QByteArray() << QByteArray() << QByteArray() << 0;
    }

    void controlGroups()
    {
        QFETCH(QByteArray, cgroup);
        QFETCH(QByteArray, mountInfo);
        QFETCH(QByteArray, files);
        QFETCH(int, processors);
        QHash<QString, QByteArray> texts;
        for (const QByteArray &line : files.split('\n')) {
            const int equals = line.indexOf('=');
            if (equals > 0)
                texts.insert(QString::fromUtf8(line.left(equals)), line.mid(equals + 1));
        }
        const auto readFile = [&texts](const QString &path) { return texts.value(path); };
        QCOMPARE(Platform::processorsOfControlGroups(cgroup, mountInfo, readFile), processors);
    }

    void followsTheAffinityMask()
    {
        cpu_set_t before;
        CPU_ZERO(&before);
        QCOMPARE(sched_getaffinity(0, sizeof(before), &before), 0);
        QVERIFY(Platform::usableProcessors() >= 1);
        QVERIFY(Platform::usableProcessors() <= CPU_COUNT(&before));
        int first = 0;
        while (!CPU_ISSET(first, &before))
            ++first;
        // As under "taskset -c N": one processor, whatever the machine has.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        QCOMPARE(sched_setaffinity(0, sizeof(one), &one), 0);
        const int usable = Platform::usableProcessors();
        sched_setaffinity(0, sizeof(before), &before);
        QCOMPARE(usable, 1);
    }
};

MORVANE_TEST(TestProcessors)
#include "test_processors.moc"

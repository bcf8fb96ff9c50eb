#include "testregistry.h"

#include "platform/localzone.h"

#include <QtTest>

#include <ctime>

class TestLocalZone : public QObject
{
    Q_OBJECT

private slots:
    void namesTheDefaultZoneAndKeepsItsTimes()
    {
        const QByteArray before = qgetenv("TZ");
        const bool wasSet = qEnvironmentVariableIsSet("TZ");
        qunsetenv("TZ");
        tzset();
        std::tm noon {};
        noon.tm_year = 2024 - 1900;
        noon.tm_mon = 6;
        noon.tm_mday = 15;
        noon.tm_hour = 12;
        noon.tm_isdst = -1;
        std::tm copy = noon;
        const std::time_t unnamed = std::mktime(&copy);

        Platform::readLocalZoneOnce();
        const QByteArray named = qgetenv("TZ");
        copy = noon;
        const std::time_t afterwards = std::mktime(&copy);

        // A zone the user chose stays.
        qputenv("TZ", "Pacific/Auckland");
        Platform::readLocalZoneOnce();
        const QByteArray chosen = qgetenv("TZ");

        if (wasSet)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        tzset();
        QCOMPARE(named, QByteArray(":/etc/localtime"));
        QCOMPARE(afterwards, unnamed);
        QCOMPARE(chosen, QByteArray("Pacific/Auckland"));
    }
};

MORVANE_TEST(TestLocalZone)
#include "test_localzone.moc"

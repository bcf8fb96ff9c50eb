#include "testregistry.h"

#include "platform/desktoptheme.h"

#include <QDBusVariant>
#include <QTemporaryDir>
#include <QtTest>

using Platform::DesktopColorScheme;

Q_DECLARE_METATYPE(Platform::DesktopColorScheme)

class TestDesktopTheme : public QObject
{
    Q_OBJECT

private slots:
    void portalValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<DesktopColorScheme>("scheme");
        const auto wrapped = [](const QVariant &v) { return QVariant::fromValue(QDBusVariant(v)); };
        QTest::newRow("dark") << QVariant(1u) << DesktopColorScheme::Dark;
        QTest::newRow("no preference") << QVariant(0u) << DesktopColorScheme::Light;
        QTest::newRow("light") << QVariant(2u) << DesktopColorScheme::Light;
        QTest::newRow("dark in a variant") << wrapped(1u) << DesktopColorScheme::Dark;
        QTest::newRow("dark in two variants") << wrapped(wrapped(1u)) << DesktopColorScheme::Dark;
        QTest::newRow("light in two variants") << wrapped(wrapped(0u)) << DesktopColorScheme::Light;
        QTest::newRow("nothing") << QVariant() << DesktopColorScheme::NoAnswer;
        QTest::newRow("text") << wrapped(QStringLiteral("1")) << DesktopColorScheme::NoAnswer;
    }

    void portalValue()
    {
        QFETCH(QVariant, value);
        QFETCH(DesktopColorScheme, scheme);
        QCOMPARE(Platform::colorSchemeFromPortalValue(value), scheme);
    }

    void noBusGivesNoAnswer()
    {
        QTemporaryDir dir;
        qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + dir.path() + "/no-bus"));
        QCOMPARE(Platform::desktopColorScheme(), DesktopColorScheme::NoAnswer);
        QCOMPARE(Platform::desktopColorScheme(), DesktopColorScheme::NoAnswer);
    }

    void injectedAnswerWins()
    {
        Platform::setDesktopColorSchemeReader([] { return DesktopColorScheme::Dark; });
        QCOMPARE(Platform::desktopColorScheme(), DesktopColorScheme::Dark);
        Platform::setDesktopColorSchemeReader({});
    }
};

MORVANE_TEST(TestDesktopTheme)
#include "test_desktoptheme.moc"

/*
 * Checks that icon paths, icon looks and colour helpers follow the chosen theme. The stored theme
 * and the desktop's colour scheme come from reader functions that init replaces before each test
 * and cleanup removes after it. A test switches theme by assigning the member or installing
 * another desktop reader, and then calls the helper again.
 */
#include "core/sysinfo.h"
#include "core/theming.h"
#include "platform/desktoptheme.h"
#include "testregistry.h"

#include <QtTest>

class TestTheming : public QObject
{
    Q_OBJECT

private:
    // The installed reader looks at this member on each call, so an assignment takes effect at the
    // next lookup.
    int m_storedTheme = 0;

private slots:
    void init()
    {
        m_storedTheme = int(UiTheme::Automatic);
        setUiThemeReader([this] { return m_storedTheme; });
        Platform::setDesktopColorSchemeReader([] { return Platform::DesktopColorScheme::Light; });
    }

    void cleanup()
    {
        // The reader holds a pointer to this object, so it must not stay installed once the test
        // is over.
        setUiThemeReader({});
        Platform::setDesktopColorSchemeReader({});
    }

    void iconPathFollowsTheTheme()
    {
        QCOMPARE(themedIconPath(QStringLiteral("run@2x.png")), QStringLiteral(":/icons/light/run@2x.png"));
        m_storedTheme = int(UiTheme::Dark);
        QCOMPARE(themedIconPath(QStringLiteral("run@2x.png")), QStringLiteral(":/icons/dark/run@2x.png"));
        // With the automatic setting the desktop decides, so the same stored value that gave the
        // light path above now gives the dark one.
        m_storedTheme = int(UiTheme::Automatic);
        Platform::setDesktopColorSchemeReader([] { return Platform::DesktopColorScheme::Dark; });
        QCOMPARE(themedIconPath(QStringLiteral("run@2x.png")), QStringLiteral(":/icons/dark/run@2x.png"));
        QVERIFY(!themedPixmap(QStringLiteral("probe@2x.png")).isNull());
    }

    void darkIconIsVeiledWhenDisabled()
    {
        m_storedTheme = int(UiTheme::Dark);
        const QIcon icon = themedIcon(QStringLiteral("probe@2x.png"));
        const QImage normal = icon.pixmap(QSize(4, 4), QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(4, 4), QIcon::Disabled).toImage();
        QCOMPARE(normal.pixelColor(1, 1), QColor(Qt::white));
        // (48,47,47) at alpha 128 over white.
        const QColor veiled = disabled.pixelColor(1, 1);
        // 48 * 128/255 + 255 * 127/255 is about 151.1, and 47 gives about 150.6; the tolerance of
        // 1 takes up the rounding.
        QVERIFY2(qAbs(veiled.red() - 151) <= 1 && qAbs(veiled.green() - 151) <= 1
                     && qAbs(veiled.blue() - 151) <= 1,
                 qPrintable(veiled.name()));
        QCOMPARE(veiled.alpha(), 255);
    }

    void lightIconLeavesTheDisabledLookToTheStyle()
    {
        m_storedTheme = int(UiTheme::Light);
        const QIcon icon = themedIcon(QStringLiteral("probe@2x.png"));
        // A null icon has no sizes either, so without this check the next one would pass for a
        // missing image.
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes(QIcon::Disabled).isEmpty());
    }

    void brightness_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("light");
        QTest::addColumn<QColor>("contrasting");
        // The limit itself counts as light; one step less in red alone, in the next row, tips the
        // colour to dark.
        QTest::newRow("middle grey") << QColor(128, 128, 128) << true << QColor(Qt::black);
        QTest::newRow("just below") << QColor(127, 128, 128) << false << QColor(Qt::white);
        QTest::newRow("blue") << QColor(0, 0, 255) << false << QColor(Qt::white);
        QTest::newRow("yellow") << QColor(255, 255, 0) << true << QColor(Qt::black);
    }

    void brightness()
    {
        QFETCH(QColor, color);
        QFETCH(bool, light);
        QFETCH(QColor, contrasting);
        QCOMPARE(isLightColor(color), light);
        QCOMPARE(contrastingColor(color), contrasting);
    }

    void lighter_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("lighter");
        QTest::newRow("black keeps alpha") << QColor(0, 0, 0, 100) << QColor(30, 30, 30, 100);
        // The step shrinks near the top: 100 gains 30, 200 gains 17 and 250 gains 2, so no channel
        // passes 255.
        QTest::newRow("mixed") << QColor(200, 100, 250) << QColor(217, 130, 252);
        QTest::newRow("white") << QColor(255, 255, 255) << QColor(255, 255, 255);
    }

    void lighter()
    {
        QFETCH(QColor, color);
        QFETCH(QColor, lighter);
        QCOMPARE(lighterColor(color), lighter);
    }
};

MORVANE_TEST(TestTheming)
#include "test_theming.moc"

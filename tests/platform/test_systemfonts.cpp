#include "testregistry.h"

#include "platform/systemfonts.h"

#include <QtTest>

class TestSystemFonts : public QObject
{
    Q_OBJECT

private slots:
    void userInterfaceFont_data()
    {
        QTest::addColumn<qreal>("messagePoints");
        QTest::addColumn<qreal>("uiPoints");
        QTest::newRow("9 pt grows") << 9.0 << 10.0;
        QTest::newRow("9.5 pt grows") << 9.5 << 10.5;
        QTest::newRow("10 pt stays") << 10.0 << 10.0;
        QTest::newRow("12 pt stays") << 12.0 << 12.0;
    }

    void userInterfaceFont()
    {
        QFETCH(qreal, messagePoints);
        QFETCH(qreal, uiPoints);
        QFont message(QStringLiteral("Sans"));
        message.setPointSizeF(messagePoints);
        const QFont ui = Platform::userInterfaceFont(message);
        QCOMPARE(ui.pointSizeF(), uiPoints);
        QCOMPARE(ui.family(), message.family());
        QCOMPARE(message.pointSizeF(), messagePoints);
    }

    void pixelSizedFontStays()
    {
        QFont message(QStringLiteral("Sans"));
        message.setPixelSize(8);
        QCOMPARE(Platform::userInterfaceFont(message), message);
    }

    void dataFontFamily_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("family");
        const QStringList both {"Courier New", "Consolas", "DejaVu Sans"};
        QTest::newRow("both") << both << "Consolas";
        QTest::newRow("courier only, other case") << QStringList {"courier new"} << "Courier New";
        QTest::newRow("neither") << QStringList {"DejaVu Sans"} << "Fixed Mono";
        QTest::newRow("none at all") << QStringList() << "Fixed Mono";
    }

    void dataFontFamily()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, family);
        QCOMPARE(Platform::dataFontFamilyAmong(installed, QStringLiteral("Fixed Mono")), family);
    }

    void messageFontCanBeInjected()
    {
        QFont injected(QStringLiteral("Injected Sans"), 9);
        Platform::setMessageFontReader([=] { return injected; });
        QCOMPARE(Platform::messageFont(), injected);
        Platform::setMessageFontReader({});
    }
};

MORVANE_TEST(TestSystemFonts)
#include "test_systemfonts.moc"

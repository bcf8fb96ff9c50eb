/*
 * Checks what the program tells about the user, host, system, theme, memory, version and locales,
 * and the links it opens for web pages and mail. Live sources are replaced where a test needs
 * fixed answers: environment variables are set and restored, the theme and desktop readers are
 * swapped for lambdas, and a URL handler catches links instead of letting the desktop open them.
 * These replacements are process-wide, so cleanup() removes the readers and handlers after each
 * test, while the user name test puts its variables back itself.
 */
#include "core/sysinfo.h"
#include "platform/desktoptheme.h"
#include "platform/processmemory.h"
#include "testregistry.h"

#include <QDesktopServices>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using Platform::DesktopColorScheme;

// The test tables store these enums through Qt's meta-type system. The macro has to stand at
// global scope, hence the full name.
Q_DECLARE_METATYPE(Platform::DesktopColorScheme)
Q_DECLARE_METATYPE(UiTheme)

class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // Found at run time by the name "open" passed to setUrlHandler. It must stay a slot that takes
    // one QUrl, as the compiler cannot check that string.
    void open(const QUrl &url) { urls.append(url); }
};

class TestSysInfo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, even when a failed check made
    // the test return early.
    void cleanup()
    {
        Platform::setDesktopColorSchemeReader({});
        setUiThemeReader({});
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }

    void userName_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("userName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("USER wins") << QByteArray("ann") << QByteArray("bob") << "ann";
        // A default-constructed QByteArray is null, which the test below takes as "unset the
        // variable", not as "set it to empty".
        QTest::newRow("USERNAME when USER is unset") << QByteArray() << QByteArray("bob") << "bob";
        QTest::newRow("UTF-8") << QByteArray("Zo\xc3\xab") << QByteArray() << QString::fromUtf8("Zo\xc3\xab");
        QTest::newRow("neither") << QByteArray() << QByteArray() << "";
    }

    void userName()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, userName);
        QFETCH(QString, expected);
        // qgetenv returns a null array for an unset variable, so restoring through the same lambda
        // unsets it again.
        const QByteArray savedUser = qgetenv("USER");
        const QByteArray savedUserName = qgetenv("USERNAME");
        const auto set = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("USER", user);
        set("USERNAME", userName);
        // The :: is needed because inside this class the plain name means the test slot. The
        // answer is stored and compared only after the variables are restored, since a failing
        // QCOMPARE returns at once.
        const QString answer = ::userName();
        set("USER", savedUser);
        set("USERNAME", savedUserName);
        QCOMPARE(answer, expected);
    }

    void hostAndSystemNames()
    {
        QCOMPARE(hostNameFrom(QStringLiteral("office.pc")), QStringLiteral("office_pc"));
        QCOMPARE(hostNameFrom(QStringLiteral("a.b.c")), QStringLiteral("a_b_c"));
        // The real name of the machine is not known beforehand, so only the absence of dots is
        // checked.
        QVERIFY(!hostName().contains(QLatin1Char('.')));
        QCOMPARE(osVersionTextFrom(QStringLiteral("debian"), QStringLiteral("12")),
                 QStringLiteral("debian 12"));
        // A version of "Unknown" counts as none: the name stands alone, without a trailing space.
        QCOMPARE(osVersionTextFrom(QStringLiteral("debian"), QStringLiteral("Unknown")),
                 QStringLiteral("debian"));
        QCOMPARE(osVersionTextFrom(QStringLiteral("debian"), QString()), QStringLiteral("debian"));
        QVERIFY(!osVersionText().contains(QLatin1String("Windows")));
    }

    void effectiveTheme_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<DesktopColorScheme>("desktop");
        QTest::addColumn<UiTheme>("theme");
        // Stored 1 means light and 2 means dark, whatever the desktop says. Any other number here,
        // 0 or 3, follows the desktop, and a desktop without an answer gives light.
        QTest::newRow("light over a dark desktop") << 1 << DesktopColorScheme::Dark << UiTheme::Light;
        QTest::newRow("dark over a light desktop") << 2 << DesktopColorScheme::Light << UiTheme::Dark;
        QTest::newRow("automatic, dark desktop") << 0 << DesktopColorScheme::Dark << UiTheme::Dark;
        QTest::newRow("automatic, light desktop") << 0 << DesktopColorScheme::Light << UiTheme::Light;
        QTest::newRow("automatic, silent desktop") << 0 << DesktopColorScheme::NoAnswer << UiTheme::Light;
        QTest::newRow("unknown number follows the desktop") << 3 << DesktopColorScheme::Dark << UiTheme::Dark;
    }

    void effectiveTheme()
    {
        QFETCH(int, stored);
        QFETCH(DesktopColorScheme, desktop);
        QFETCH(UiTheme, theme);
        // Both readers capture by copy, because they stay installed until cleanup() runs, when the
        // locals of this test are gone.
        setUiThemeReader([=] { return stored; });
        Platform::setDesktopColorSchemeReader([=] { return desktop; });
        QCOMPARE(effectiveUiTheme(), theme);
        // Support depends only on whether the desktop answers, not on the stored choice.
        QCOMPARE(isDarkModeSupported(), desktop != DesktopColorScheme::NoAnswer);
    }

    void processMemoryFollowsTouchedMemory()
    {
        // Without clearing the cache before both readings, the second could repeat the first and
        // the rise would be 0.
        Platform::clearProcessMemoryCache();
        const double before = processMemoryGb();
        // 200 x 2^20 bytes is about 0.21 in units of 10^9 bytes and 0.195 in units of 2^30; the
        // limits below leave room for either and for other memory use.
        constexpr size_t size = 200u << 20;
        std::unique_ptr<char[]> buffer(new char[size]);
        // New pages usually count only once written. A step of 1024 bytes touches every page of
        // 4096 or more, and volatile keeps the compiler from dropping writes that are never read.
        volatile char *bytes = buffer.get();
        for (size_t at = 0; at < size; at += 1024)
            bytes[at] = 1;
        Platform::clearProcessMemoryCache();
        const double rise = processMemoryGb() - before;
        QVERIFY2(rise > 0.17 && rise < 0.3, qPrintable(QString::number(rise)));
    }

    void versionTexts()
    {
        // The literal has to be changed with each version, while the next line follows the build.
        QCOMPARE(versionText(), QStringLiteral("v2.10.0"));
        QCOMPARE(versionText(), QStringLiteral("v" MORVANE_VERSION)); // the build's version
        // Only one space is allowed before the day, so a day below 10 must not be padded with a
        // blank.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} \\d{1,2} \\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(buildDateTimeText())
                    .hasMatch());
    }

    void webPage()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QVERIFY(openWebPage(QStringLiteral("https://www.palvenor.example/help/start")));
        QCOMPARE(catcher.urls.size(), 1);
        // The page gets two query items, and the dots of the version become underscores: 2.10.0
        // turns into 2_10_0.
        QCOMPARE(catcher.urls.constFirst().toString(),
                 QStringLiteral("https://www.palvenor.example/help/start?utm_source=desktop&v=2_10_0"));
    }

    void mailTo_data()
    {
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("bcc");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("url");
        QTest::newRow("subject only") << ""
                                      << ""
                                      << "Morvane feedback"
                                      << ""
                                      << "mailto:support@palvenor.example?subject=Morvane%20feedback";
        // The fields follow in a fixed order, subject, body, cc, bcc, and an empty one is left out
        // altogether, as the first row shows.
        QTest::newRow("every field") << "c@x.example"
                                     << "b@x.example"
                                     << "Hi"
                                     << "Text"
                                     << "mailto:support@palvenor.example?subject=Hi&body=Text&cc=c@x.example"
                                        "&bcc=b@x.example";
        // An unencoded & in the body would end it and start a cc field. Encoded as %26, the whole
        // text stays in the body and the message has no cc.
        QTest::newRow("separators stay inside")
            << ""
            << ""
            << "A & B #1 ?="
            << "x&cc=evil@x.example"
            << "mailto:support@palvenor.example?subject=A%20%26%20B%20%231%20%3F%3D"
               "&body=x%26cc%3Devil@x.example";
        QTest::newRow("plus is no space") << ""
                                          << ""
                                          << "C++ 1+1"
                                          << ""
                                          << "mailto:support@palvenor.example?subject=C%2B%2B%201%2B1";
    }

    void mailTo()
    {
        QFETCH(QString, cc);
        QFETCH(QString, bcc);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, url);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        QVERIFY(openMailTo(QStringLiteral("support@palvenor.example"), cc, bcc, subject, body));
        QCOMPARE(catcher.urls.size(), 1);
        const QUrl opened = catcher.urls.constFirst();
        // Only this encoded comparison catches a bare plus sign: QUrlQuery reads + back as +,
        // whereas other programs may take it for a space.
        QCOMPARE(opened.toString(QUrl::FullyEncoded), url);
        const QUrlQuery query(opened);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
        QCOMPARE(query.queryItemValue(QStringLiteral("cc"), QUrl::FullyDecoded), cc);
        // Each non-empty field adds one to the subject, so the row with separators must have
        // exactly two items. A field split by its own text would raise the count.
        QCOMPARE(query.queryItems().size(), 1 + !body.isEmpty() + !cc.isEmpty() + !bcc.isEmpty());
    }

    void locales()
    {
        QCOMPARE(localeDisplayName(QLocale(QLocale::English, QLocale::UnitedKingdom)),
                 QStringLiteral("English/United Kingdom"));
        const QMap<QString, QLocale::Language> languages = languageNames();
        QCOMPARE(languages.value(QStringLiteral("English")), QLocale::English);
        QCOMPARE(languages.value(QStringLiteral("German")), QLocale::German);
        // The set drops repeats, so equal sizes mean that no language is listed under two names.
        QCOMPARE(languages.values().size(),
                 QSet<QLocale::Language>(languages.cbegin(), languages.cend()).size());
        const QMap<QString, QLocale::Country> english = countryNamesForLanguage(QLocale::English);
        QVERIFY(english.size() > 10);
        QCOMPARE(english.value(QStringLiteral("United Kingdom")), QLocale::UnitedKingdom);
        // Qt knows Bosnian in Latin and in Cyrillic script for the same country, which must still
        // be listed once.
        QCOMPARE(countryNamesForLanguage(QLocale::Bosnian).size(), 1);
    }
};

MORVANE_TEST(TestSysInfo)
#include "test_sysinfo.moc"

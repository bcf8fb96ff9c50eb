/*
 * Compares what Colors answers for a scheme's colours, gradient effect and connection thickness
 * with expected values kept in tables here. The data functions supply rows of scheme numbers or
 * desktop answers, and the test of the same name runs once per row. Colors takes its current
 * scheme from the shared appSettings() store and its untouched Custom colours from the desktop
 * reader, so init() empties the store and installs a fake light desktop before a test, and
 * cleanup() undoes both afterwards.
 */
#include "platform/desktoptheme.h"
#include "services/colors.h"
#include "services/settings.h"

#include "testregistry.h"

#include <QtTest>

// The fixed schemes, the Custom scheme read from the store, and the scheme in force.
class TestColors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fixedSchemes_data();
    void fixedSchemes();
    void roleOutsideTheTableIsNone();
    void customFollowsTheDesktopWhileUntouched_data();
    void customFollowsTheDesktopWhileUntouched();
    void schemesOutsideTheTableAnswerWithCustom_data();
    void schemesOutsideTheTableAnswerWithCustom();
    void currentSchemeComesFromTheSettings();
};

namespace {

// Rows by role, columns Modern (1) to Sapphire (10); "-" is none.
const char *const schemeTable[15][10] = {
    {"-", "-", "-", "-", "-", "-", "-", "#f6a102", "-", "#f6a102"},
    {"#fbfbfb", "#ffffff", "#f1f7fc", "#20364e", "#2c2c2c", "#171819", "#1d1e1e", "#414241", "#1d1e1e",
     "#203658"},
    {"#5a5a5a", "#141414", "#888888", "#5c768d", "#d4d4d4", "#c0c0c0", "#7f7f7f", "#dddddd", "#7f7f7f",
     "#8ca7be"},
    {"#ffe0ea", "#ffe0ea", "#f8d4f8", "#354a67", "#ab358d", "#171819", "#333336", "#7a3a7a", "#333336",
     "#354a7d"},
    {"#c0c0c0", "#808080", "#ff00ff", "#aa007f", "#ab358d", "#f4002e", "#aa007f", "#7a3a7a", "#aa007f",
     "#aa007f"},
    {"#3c3c3c", "#323232", "#3c3c3c", "#d2d2d2", "#dcdcdc", "#dcdcdc", "#d2d2d2", "#ffffff", "#d2d2d2",
     "#d2d2d2"},
    {"#d6eaff", "#d6eaff", "#d8efff", "#354a67", "#0076bf", "#171819", "#333336", "#315fa9", "#333336",
     "#354a7d"},
    {"#c0c0c0", "#808080", "#00aaff", "#55aaff", "#0076bf", "#006cff", "#55aaff", "#315fa9", "#55aaff",
     "#55aaff"},
    {"#3c3c3c", "#323232", "#3c3c3c", "#d2d2d2", "#dcdcdc", "#dcdcdc", "#d2d2d2", "#ffffff", "#d2d2d2",
     "#d2d2d2"},
    {"#d6ffea", "#d6ffea", "#caf0ec", "#354a67", "#058c71", "#171819", "#333336", "#10621b", "#333336",
     "#354a7d"},
    {"#c0c0c0", "#808080", "#00d200", "#00aa00", "#058c71", "#08a146", "#00aa00", "#10621b", "#00aa00",
     "#00aa00"},
    {"#3c3c3c", "#323232", "#3c3c3c", "#d2d2d2", "#dcdcdc", "#dcdcdc", "#d2d2d2", "#ffffff", "#d2d2d2",
     "#d2d2d2"},
    {"#c0c0c0", "#808080", "#c0c0c0", "#20364e", "#2c2c2c", "#171819", "#1d1e1e", "#414241", "#1d1e1e",
     "#203658"},
    {"#3c3c3c", "#323232", "#3c3c3c", "#20364e", "#323232", "#171819", "#1d1e1e", "#000000", "#1d1e1e",
     "#203658"},
    {"#a0a0a0", "#3f3f3f", "-", "#000000", "-", "-", "#000000", "#000000", "#000000", "#000000"},
};
// Indexed by scheme number minus one, like the columns above: scheme 8 has effect 5, scheme 9 has
// 9 and scheme 10 has 6.
const int gradients[10] = {0, 0, 0, 0, 0, 0, 0, 5, 9, 6};
const double thicknesses[10] = {2.0, 2.0, 2.0, 4.0, 2.0, 2.0, 4.0, 2.0, 4.0, 4.0};

// Turns a table entry into the expected colour, with an invalid QColor for none. The text is
// wrapped in QByteArray so that == compares characters, where two plain pointers would compare
// addresses.
QColor tableColor(const char *text)
{
    return QByteArray(text) == "-" ? QColor() : QColor(QLatin1String(text));
}

void answerDesktop(Platform::DesktopColorScheme scheme)
{
    // The scheme is captured by value because the reader is called after this function has
    // returned.
    Platform::setDesktopColorSchemeReader([scheme] { return scheme; });
}

} // namespace

void TestColors::init()
{
    appSettings()->clear();
    answerDesktop(Platform::DesktopColorScheme::Light);
}

void TestColors::cleanup()
{
    appSettings()->clear();
    // Takes the fake reader away, so that its answer does not reach other tests in the same
    // program.
    Platform::setDesktopColorSchemeReader({});
}

void TestColors::fixedSchemes_data()
{
    QTest::addColumn<int>("scheme");
    // Starts at 1 because 0 is Custom, which has no column in the table.
    for (int scheme = 1; scheme <= 10; ++scheme)
        QTest::addRow("%s", qPrintable(colourSchemeName(ColourScheme(scheme)))) << scheme;
}

void TestColors::fixedSchemes()
{
    QFETCH(int, scheme);
    const Colors colors;
    for (int role = 0; role < 15; ++role) {
        // Role picks the row and scheme minus one the column: role 1 of scheme 9 is
        // schemeTable[1][8], "#1d1e1e".
        const QColor expected = tableColor(schemeTable[role][scheme - 1]);
        QCOMPARE(colors.colorFor(ColourScheme(scheme), ColourRole(role)), expected);
    }
    QCOMPARE(colors.gradientEffectFor(ColourScheme(scheme)), gradients[scheme - 1]);
    QCOMPARE(colors.connectionThicknessFor(ColourScheme(scheme)), thicknesses[scheme - 1]);
}

void TestColors::roleOutsideTheTableIsNone()
{
    // The last row is role 14, so 15 is the first number past the end and -1 the first before the
    // start; both must give an invalid colour.
    QVERIFY(!Colors().colorFor(ColourScheme::Modern, ColourRole(15)).isValid());
    QVERIFY(!Colors().colorFor(ColourScheme::Modern, ColourRole(-1)).isValid());
}

void TestColors::customFollowsTheDesktopWhileUntouched_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("inputBox");
    // Both values also stand in row 3 of the table: the light one in columns 1 and 2, the dark one
    // in columns 7 and 9.
    QTest::newRow("light desktop") << false << QColor(QStringLiteral("#ffe0ea"));
    QTest::newRow("dark desktop") << true << QColor(QStringLiteral("#333336"));
}

void TestColors::customFollowsTheDesktopWhileUntouched()
{
    QFETCH(bool, dark);
    QFETCH(QColor, inputBox);
    // Set before the Colors object is made, so the answer is in place whether it is asked for on
    // construction or on a later call.
    answerDesktop(dark ? Platform::DesktopColorScheme::Dark : Platform::DesktopColorScheme::Light);
    const Colors colors;
    QCOMPARE(colors.customColor(ColourRole::InputBox), inputBox);
    QVERIFY(!colors.customColor(ColourRole::Selection).isValid());
    QCOMPARE(colors.customGradientEffect(), 0);
    QCOMPARE(colors.customConnectionThickness(), 2.0);
}

void TestColors::schemesOutsideTheTableAnswerWithCustom_data()
{
    QTest::addColumn<int>("scheme");
    // Custom itself, then the first number past either end of the fixed schemes 1 to 10.
    QTest::newRow("Custom") << 0;
    QTest::newRow("11") << 11;
    QTest::newRow("-1") << -1;
}

void TestColors::schemesOutsideTheTableAnswerWithCustom()
{
    QFETCH(int, scheme);
    Colors colors;
    // The values set here differ from the untouched Custom ones and from the fixed tables, which
    // hold neither effect 7 nor thickness 2.5, so an answer from the wrong place shows up.
    colors.setCustomColor(ColourRole::Arrow, QColor(1, 2, 3));
    // An invalid colour is a choice of its own and has to come back as none.
    colors.setCustomColor(ColourRole::Shadow, QColor());
    colors.setCustomGradientEffect(7);
    colors.setCustomConnectionThickness(2.5);
    QCOMPARE(colors.colorFor(ColourScheme(scheme), ColourRole::Arrow), QColor(1, 2, 3));
    QVERIFY(!colors.colorFor(ColourScheme(scheme), ColourRole::Shadow).isValid());
    QCOMPARE(colors.gradientEffectFor(ColourScheme(scheme)), 7);
    QCOMPARE(colors.connectionThicknessFor(ColourScheme(scheme)), 2.5);
}

void TestColors::currentSchemeComesFromTheSettings()
{
    // Made before the scheme is set, so the checks below pass only if the scheme is looked up at
    // the time of the call.
    const Colors colors;
    appSettings()->setColorScheme(int(ColourScheme::Obsidian));
    QCOMPARE(colors.color(ColourRole::Background), QColor(QStringLiteral("#1d1e1e")));
    QCOMPARE(colors.gradientEffect(), 9);
    QCOMPARE(colors.connectionThickness(), 4.0);
    appSettings()->setColorScheme(int(ColourScheme::Candy));
    QVERIFY(!colors.color(ColourRole::Shadow).isValid());
    QCOMPARE(colors.connectionThickness(), 2.0);
}

MORVANE_TEST(TestColors)
#include "test_colors.moc"

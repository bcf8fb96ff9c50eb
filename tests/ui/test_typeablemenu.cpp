/*
 * Checks a menu that filters its actions by typed text. The text comes in through the constructor
 * or as key presses, and the tests then read which actions are visible and which one is active.
 * Blanks do not count in the match. An action that starts with the typed text becomes active ahead
 * of one that just contains it, but the active action stays as long as it is still visible.
 */
#include "testregistry.h"
#include "ui/widgets/typeablemenu.h"

#include <QAction>
#include <QtTest>

class TestTypeableMenu : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void typing_data();
    void typing();
    void activeActionSitsAtTheAnchor();
};

namespace {

// One string such as Filter|Fill, in the menu's own order, lets a single comparison check both
// which actions show and their sequence. It is empty when none shows.
QString visibleTexts(const QMenu &menu)
{
    QStringList visible;
    const QList<QAction *> all = menu.actions();
    for (QAction *action : all) {
        if (action->isVisible())
            visible.append(action->text());
    }
    return visible.join(QLatin1Char('|'));
}

} // namespace

void TestTypeableMenu::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys"); // typed into the open menu, with Ctrl when negative
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("active");

    QTest::newRow("space opens unfiltered")
        << QStringLiteral(" ") << QList<int>() << "Join|Insert Column|Split Column|Sort"
        << "";
    QTest::newRow("contains, first starting active")
        << QStringLiteral("co") << QList<int>() << "Insert Column|Split Column"
        << "Insert Column";
    // Without its blank, Insert Column reads insertcolumn, which contains tco; so does
    // splitcolumn.
    QTest::newRow("spaces ignored") << QStringLiteral("tco") << QList<int>() << "Insert Column|Split Column"
                                    << "Insert Column";
    QTest::newRow("starting wins") << QStringLiteral("s") << QList<int>() << "Insert Column|Split Column|Sort"
                                   << "Split Column";
    QTest::newRow("typed letters narrow") << QStringLiteral("s") << QList<int> {Qt::Key_O} << "Sort"
                                          << "Sort";
    // With so, Sort alone is left and active. Back at s, a fresh filter would pick Split Column,
    // as in the row for s above.
    QTest::newRow("backspace widens")
        << QStringLiteral("so") << QList<int> {Qt::Key_Backspace} << "Insert Column|Split Column|Sort"
        << "Sort"; // the active action stays while shown
    QTest::newRow("ctrl leaves it") << QStringLiteral("s") << QList<int> {-Qt::Key_O}
                                    << "Insert Column|Split Column|Sort"
                                    << "Split Column";
    QTest::newRow("nothing matches") << QStringLiteral("x") << QList<int>() << ""
                                     << "";
}

void TestTypeableMenu::filter()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, shown);
    QFETCH(QString, active);
    TypeableMenu menu(QPoint(100, 100), QString(), nullptr, typed);
    for (const char *text : {"Join", "Insert Column", "Split Column", "Sort"})
        menu.addAction(QString::fromLatin1(text));
    menu.applyFilter();
    for (int key : keys)
        QTest::keyClick(&menu, Qt::Key(qAbs(key)), key < 0 ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(visibleTexts(menu), shown);
    // With no active action this compares a null string, which Qt treats as equal to the empty
    // text in the table.
    QCOMPARE(menu.activeAction() ? menu.activeAction()->text() : QString(), active);
}

void TestTypeableMenu::typing_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("active");
    QTest::newRow("f, i") << QList<int> {Qt::Key_F, Qt::Key_I} << "Filter|Fill"
                          << "Filter";
    QTest::newRow("f, i, l, l") << QList<int> {Qt::Key_F, Qt::Key_I, Qt::Key_L, Qt::Key_L} << "Fill"
                                << "Fill";
    QTest::newRow("two backspaces widen again")
        << QList<int> {Qt::Key_F, Qt::Key_I, Qt::Key_L, Qt::Key_L, Qt::Key_Backspace, Qt::Key_Backspace}
        << "Filter|Fill"
        << "Fill";
    // splitrows contains tr across the blank, while Filter has an e between its t and r.
    QTest::newRow("t, r across the blank") << QList<int> {Qt::Key_T, Qt::Key_R} << "Split Rows"
                                           << "Split Rows";
    // If the 1 joined the filter, f1 would match nothing; f alone keeps two actions.
    QTest::newRow("digits are not typed") << QList<int> {Qt::Key_F, Qt::Key_1} << "Filter|Fill"
                                          << "Filter";
}

void TestTypeableMenu::typing()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, shown);
    QFETCH(QString, active);
    TypeableMenu menu(QPoint(100, 100), QString(), nullptr, QString());
    for (const char *text : {"Filter", "Fill", "Split Rows"})
        menu.addAction(QString::fromLatin1(text));
    menu.applyFilter();
    for (int key : keys)
        QTest::keyClick(&menu, Qt::Key(key));
    QCOMPARE(visibleTexts(menu), shown);
    QCOMPARE(menu.activeAction() ? menu.activeAction()->text() : QString(), active);
}

void TestTypeableMenu::activeActionSitsAtTheAnchor()
{
    const QPoint anchor(300, 400);
    TypeableMenu menu(anchor, QString(), nullptr, QString());
    for (const char *text : {"Filter", "Fill", "Split Rows"})
        menu.addAction(QString::fromLatin1(text));
    menu.applyFilter();
    menu.popup(anchor);
    // R leaves Filter and Split Rows, and as neither starts with r the first is active. O then
    // narrows to Split Rows, so the active row changes and the menu has to line up again.
    for (int key : {Qt::Key_R, Qt::Key_O}) {
        QTest::keyClick(&menu, Qt::Key(key));
        QCoreApplication::processEvents();
        QVERIFY(menu.activeAction());
        // The row's top is relative to the menu, so the sum is a screen position: a row 5 pixels
        // down needs the menu at y = 395.
        QCOMPARE(menu.pos().y() + menu.actionGeometry(menu.activeAction()).top(), anchor.y());
        QCOMPARE(menu.pos().x(), anchor.x());
    }
    menu.close();
}

MORVANE_TEST(TestTypeableMenu)
#include "test_typeablemenu.moc"

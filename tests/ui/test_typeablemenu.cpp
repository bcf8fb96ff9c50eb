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
};

void TestTypeableMenu::filter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys"); // typed into the open menu, with Ctrl when negative
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("active");

    QTest::newRow("space opens unfiltered")
        << QStringLiteral(" ") << QList<int>() << "Join|Insert Column|Split Column|Sort"
        << "Join";
    QTest::newRow("contains, first starting active")
        << QStringLiteral("co") << QList<int>() << "Insert Column|Split Column"
        << "Insert Column";
    QTest::newRow("spaces ignored") << QStringLiteral("tco") << QList<int>() << "Insert Column|Split Column"
                                    << "Insert Column";
    QTest::newRow("starting wins") << QStringLiteral("s") << QList<int>() << "Insert Column|Split Column|Sort"
                                   << "Split Column";
    QTest::newRow("typed letters narrow") << QStringLiteral("s") << QList<int> {Qt::Key_O} << "Sort"
                                          << "Sort";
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
    menu.refreshFilter();
    for (int key : keys)
        QTest::keyClick(&menu, Qt::Key(qAbs(key)), key < 0 ? Qt::ControlModifier : Qt::NoModifier);
    QStringList visible;
    const QList<QAction *> all = menu.actions();
    for (QAction *action : all) {
        if (action->isVisible())
            visible.append(action->text());
    }
    QCOMPARE(visible.join(QLatin1Char('|')), shown);
    QCOMPARE(menu.activeAction() ? menu.activeAction()->text() : QString(), active);
}

MORVANE_TEST(TestTypeableMenu)
#include "test_typeablemenu.moc"

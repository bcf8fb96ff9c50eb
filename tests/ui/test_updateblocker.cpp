/*
 * Checks that a scoped blocker keeps a widget's updates off while it lives and leaves the widget
 * as it was found afterwards. One test nests blockers on a parent and its child in both orders,
 * the other puts two on one widget. Qt passes a parent's disabled updates on to its children, so
 * the order of nesting matters.
 */
#include "ui/widgets/updateblocker.h"

#include "testregistry.h"

#include <QtTest>

#include <optional>

class TestUpdateBlocker : public QObject
{
    Q_OBJECT

private slots:
    void nestedBlockersRestoreWhatTheyFound_data();
    void nestedBlockersRestoreWhatTheyFound();
    void innerBlockerOnTheSameWidgetLeavesItToTheOuter();
};

void TestUpdateBlocker::nestedBlockersRestoreWhatTheyFound_data()
{
    QTest::addColumn<bool>("parentFirst");
    QTest::addColumn<bool>("childSwitchedOff");
    QTest::newRow("parent then child") << true << false;
    QTest::newRow("child then parent") << false << false;
    QTest::newRow("child switched off, parent first") << true << true;
    QTest::newRow("child switched off, child first") << false << true;
}

void TestUpdateBlocker::nestedBlockersRestoreWhatTheyFound()
{
    QFETCH(bool, parentFirst);
    QFETCH(bool, childSwitchedOff);

    QWidget parent;
    auto *child = new QWidget(&parent);
    if (childSwitchedOff)
        child->setUpdatesEnabled(false);
    {
        std::optional<UpdateBlocker> first;
        std::optional<UpdateBlocker> second;
        // With the parent first, the child is already implicitly off when its own blocker is
        // built. The optionals are destroyed in reverse order, second before first.
        first.emplace(parentFirst ? &parent : child);
        second.emplace(parentFirst ? child : &parent);
        QVERIFY(!parent.updatesEnabled());
        QVERIFY(!child->updatesEnabled());
    }
    QVERIFY(parent.updatesEnabled());
    QCOMPARE(child->updatesEnabled(), !childSwitchedOff);
}

void TestUpdateBlocker::innerBlockerOnTheSameWidgetLeavesItToTheOuter()
{
    QWidget widget;
    {
        UpdateBlocker outer(&widget);
        {
            UpdateBlocker inner(&widget);
            // A null widget must be accepted and change nothing here.
            UpdateBlocker none(nullptr);
        }
        QVERIFY(!widget.updatesEnabled());
    }
    QVERIFY(widget.updatesEnabled());
}

MORVANE_TEST(TestUpdateBlocker)
#include "test_updateblocker.moc"

/*
 * Checks how transforms with a top and a bottom input choose their key columns and keep them when
 * the inputs change places. One slot binds two nodes, moves them, sorts them by position and hands
 * the new order to reorderInputs. Others make the same call with inputs missing, or define a
 * transform on real rows to see which key columns it picks by itself. The transforms are created
 * by identifier, so initTestCase has to register them first.
 */
#include "fakenode.h"
#include "fixturetable.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transformfamilychecks.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "transforms/upstreamnode.h"

#include <QtTest>

#include <memory>

// The key bindings of two-input transforms after their inputs moved on the canvas.
class TestMergeParameters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void swapFollowsTheInputOrder_data();
    void swapFollowsTheInputOrder();
    void unboundKeysStay_data();
    void unboundKeysStay();
    void defaultKeyColumns_data();
    void defaultKeyColumns();
};

void TestMergeParameters::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestMergeParameters::cleanupTestCase()
{
    removeTransformPrototypes();
}

// Combines each transform with each move, so one slot covers them all. The names of the key
// parameters differ between the transforms and are therefore part of the data.
void TestMergeParameters::swapFollowsTheInputOrder_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("topName");
    QTest::addColumn<QString>("bottomName");
    QTest::addColumn<QString>("clearedName"); // empty: none
    QTest::addColumn<QPointF>("topAt"); // where the item bound to the top parameter now is
    QTest::addColumn<QPointF>("bottomAt");
    QTest::addColumn<bool>("swapped");

    const struct
    {
        const char *identifier;
        const char *top;
        const char *bottom;
        const char *cleared;
    } transforms[] {
        {"Join", "Column_1", "Column_2", ""},
        {"Intersect", "Column_1", "Column_2", ""},
        {"Subtract", "Column_1", "Column_2", ""},
        {"Lookup", "Top_Lookup_Column", "Bottom_Lookup_Column", "Bottom_Value_Column"},
        {"Interpolate", "Top_Sample_Column", "Bottom_Sample_Column", "Bottom_Value_Column"},
    };
    // Heights grow downwards: from {0, 300} and {0, 0} the item bound to the top is now the lower
    // one, which is a swap. At {200, 0} and {0, 0.5} the heights count as level, and the smaller x
    // puts the other item first.
    const struct
    {
        const char *name;
        QPointF top;
        QPointF bottom;
        bool swapped;
    } moves[] {
        {"unmoved", {0, 0}, {0, 200}, false},
        {"bottom moved above", {0, 300}, {0, 0}, true},
        {"same height", {0, 50}, {100, 50}, false},
        // Heights less than 1.0 apart are ordered by x.
        {"nearly level, top item to the right and higher", {200, 0}, {0, 0.5}, true},
        {"nearly level, top item to the left and lower", {0, 0.5}, {200, 0}, false},
        {"one apart: by height", {200, 0}, {0, 1}, false},
    };
    for (const auto &transform : transforms) {
        for (const auto &move : moves) {
            QTest::addRow("%s, %s", transform.identifier, move.name)
                << transform.identifier << transform.top << transform.bottom << transform.cleared << move.top
                << move.bottom << move.swapped;
        }
    }
}

void TestMergeParameters::swapFollowsTheInputOrder()
{
    QFETCH(QString, identifier);
    QFETCH(QString, topName);
    QFETCH(QString, bottomName);
    QFETCH(QString, clearedName);
    QFETCH(QPointF, topAt);
    QFETCH(QPointF, bottomAt);
    QFETCH(bool, swapped);

    // Both nodes have the same columns, so a key would still name an existing column if it stayed
    // with the wrong input. They are declared before the transform bound to them and so outlive
    // it.
    FakeNode first({"a", "b", "c"}, 1);
    FakeNode second({"a", "b", "c"}, 1);
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&first, &second}, false);
    QVERIFY(transform);
    Parameter *top = transform->parameter(topName);
    Parameter *bottom = transform->parameter(bottomName);
    Parameter *cleared = clearedName.isEmpty() ? nullptr : transform->parameter(clearedName);
    // Three different columns, 2, 3 and 1, so that a swapped, kept or cleared value can be told
    // apart.
    top->setValue(top->columnVariant(2));
    bottom->setValue(bottom->columnVariant(3));
    if (cleared)
        cleared->setValue(cleared->columnVariant(1));
    // Taken before reorderInputs, which may exchange the values.
    const QVariant topValue = top->value();
    const QVariant bottomValue = bottom->value();
    const QVariant clearedValue = cleared ? cleared->value() : QVariant();

    first.setPos(topAt);
    second.setPos(bottomAt);
    QList<Node *> placed {&first, &second};
    // Sorts by the new positions. The result is the order of inputs that reorderInputs gets, and
    // the return value tells whether it had to swap.
    sortNodesByPosition(placed);
    const QList<UpstreamNode *> upstream = asUpstreamNodes(placed);
    QCOMPARE(transform->reorderInputs(upstream), swapped);

    // Either way the top parameter ends bound to the input that execute receives first.
    QCOMPARE(top->node(), upstream.first());
    // After a swap the bottom parameter belongs to the node that was on top, and with it goes the
    // value chosen there, column 2.
    QCOMPARE(bottom->node(), upstream.last());
    // The chosen key columns stay with the input whose columns they name.
    QCOMPARE(top->value(), swapped ? bottomValue : topValue);
    QCOMPARE(bottom->value(), swapped ? topValue : bottomValue);
    // The value column is bound to the new bottom input but loses its value in a swap, as it named
    // a column of the other input. Without a swap it stays.
    if (cleared) {
        QCOMPARE(cleared->node(), upstream.last());
        QCOMPARE(cleared->value(), swapped ? QVariant() : clearedValue);
    }
}

void TestMergeParameters::unboundKeysStay_data()
{
    QTest::addColumn<QString>("identifier");
    for (const char *identifier : {"Join", "Intersect", "Subtract", "Lookup", "Interpolate"})
        QTest::newRow(identifier) << QString::fromLatin1(identifier);
}

// With a key parameter left without an input there is nothing to exchange: reorderInputs must
// return false even for an order that would swap two bound inputs.
void TestMergeParameters::unboundKeysStay()
{
    QFETCH(QString, identifier);

    FakeNode first({"a"}, 1);
    FakeNode second({"a"}, 1);
    first.setPos(0, 300);
    // Defined for one input: the bottom parameters have no item.
    const std::unique_ptr<Transform> transform = definedTransform(identifier, {&first}, false);
    QVERIFY(!transform->reorderInputs({&second, &first}));
    // An empty list of inputs must be accepted as well.
    QVERIFY(!transform->reorderInputs({}));

    // Defined without any input, so the top parameters have no item either.
    const std::unique_ptr<Transform> empty = definedTransform(identifier, {}, false);
    QVERIFY(!empty->reorderInputs({&second, &first}));
}

void TestMergeParameters::defaultKeyColumns_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("sharedCodes"); // else one column in each input
    QTest::addColumn<int>("topKey");
    QTest::addColumn<int>("bottomKey");

    // 20 shared codes score 20: above the fixed threshold of 5, below the one scaled by the row
    // counts (150 x 200 / 20).
    QTest::newRow("Join, shared codes: too few for the scaled threshold") << "Join" << true << 0 << 0;
    // Key columns count from 1, and 0 means none chosen. The codes are the second column of the
    // top input and the third of the bottom one, hence 2 and 3.
    QTest::newRow("Intersect, shared codes") << "Intersect" << true << 2 << 3;
    QTest::newRow("Subtract, shared codes") << "Subtract" << true << 2 << 3;
    // With a single column on each side that column is taken, even though the values, T0 and B0
    // onwards, have nothing in common.
    QTest::newRow("Join, one column each") << "Join" << false << 1 << 1;
    QTest::newRow("Intersect, one column each") << "Intersect" << false << 1 << 1;
    QTest::newRow("Subtract, one column each") << "Subtract" << false << 1 << 1;
}

void TestMergeParameters::defaultKeyColumns()
{
    QFETCH(QString, identifier);
    QFETCH(bool, sharedCodes);
    QFETCH(int, topKey);
    QFETCH(int, bottomKey);

    TransformFixture::Rows topRows;
    TransformFixture::Rows bottomRows;
    for (int r = 0; r < 20; ++r) {
        const QString code = QStringLiteral("K%1").arg(r);
        // The columns beside the codes repeat one text in each row and share no value between the
        // inputs, so only the codes can match.
        topRows.append(sharedCodes ? QStringList {"t x", code, "u y"}
                                   : QStringList {QStringLiteral("T%1").arg(r)});
        bottomRows.append(sharedCodes ? QStringList {"v w", "z z", code}
                                      : QStringList {QStringLiteral("B%1").arg(r)});
    }
    FakeNode top;
    top.setDataset(TransformFixture::table({}, topRows));
    FakeNode bottom;
    bottom.setDataset(TransformFixture::table({}, bottomRows));
    // The last argument marks a transform placed anew, which looks at the data of its inputs to
    // choose the keys.
    const std::unique_ptr<Transform> placed = definedTransform(identifier, {&top, &bottom}, true);
    QCOMPARE(placed->parameter(QStringLiteral("Column_1"))->columnIndexValue(), topKey);
    QCOMPARE(placed->parameter(QStringLiteral("Column_2"))->columnIndexValue(), bottomKey);

    // Only a transform placed anew gets them.
    const std::unique_ptr<Transform> loaded = definedTransform(identifier, {&top, &bottom}, false);
    // The same inputs with false leave the key at 0, also where the transform placed anew chose 1
    // or 2.
    QCOMPARE(loaded->parameter(QStringLiteral("Column_1"))->columnIndexValue(), 0);
}

MORVANE_TEST(TestMergeParameters)
#include "test_mergeparameters.moc"

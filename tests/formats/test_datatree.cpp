/*
 * Tests the node tree that toTree builds from a dataset, and the nodes themselves. The shape cases
 * are table-driven: datasetOf turns short lines into a Dataset, toTree makes nodes of it, and dump
 * writes them as one string that is compared whole. The other tests build nodes by hand, passing
 * the parent to the constructor, and check paths, ownership, moves and very deep nesting. Several
 * of them lean on the static node count, so they note it first, let their trees go and expect the
 * same number again.
 */
#include "core/dataset.h"
#include "formats/datatree.h"
#include "testregistry.h"

#include <QtTest>

#include <memory>

namespace {

// name=value@order, children in braces; the row nodes' empty names show as "".
QString dump(const DataTreeNode *node)
{
    QString text = node->name().isEmpty() ? QStringLiteral("\"\"") : node->name();
    // An empty value and a negative order leave no mark, so a container without either prints as
    // its name and its braces.
    if (!node->value().isEmpty())
        text += QLatin1Char('=') + node->value();
    if (node->order() >= 0)
        text += QLatin1Char('@') + QString::number(node->order());
    // Recurses one level per node depth, which suits the small trees compared here; the deep tree
    // test counts children instead of dumping.
    if (node->hasChildren()) {
        QStringList parts;
        for (const DataTreeNode *child : node->childList())
            parts.append(dump(child));
        text += QLatin1Char('{') + parts.join(QLatin1Char(' ')) + QLatin1Char('}');
    }
    return text;
}

// Rows are written "a|b"; the first item holds the header, or dashes for none.
Dataset datasetOf(const QStringList &lines)
{
    Dataset dataset;
    const QStringList header = lines.first().split(QLatin1Char('|'));
    // Set from the first line even when it holds dashes, so "-|-" still makes two columns, just
    // without names.
    dataset.setColumnCount(header.size());
    if (!lines.first().startsWith(QLatin1Char('-')))
        dataset.setHeader(header);
    for (int i = 1; i < lines.size(); ++i)
        dataset.appendRow(lines.at(i).split(QLatin1Char('|')), true);
    return dataset;
}

} // namespace

class TestDataTree : public QObject
{
    Q_OBJECT

private slots:
    void toTreeShapes_data();
    void toTreeShapes();
    void keyPathAndPath();
    void ownershipAndCount();
    void moveChildren();
    void deepTreeDoesNotExhaustTheStack();
};

void TestDataTree::toTreeShapes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("removeEmpty");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no rows") << QStringList {"a|b"} << false << "\"\"";
    QTest::newRow("shared parent") << QStringList {"a.b|a.c", "1|2"} << false
                                   << "\"\"{\"\"{a@1{b=1@0 c=2@1}}}";
    // Column 2 finds the node that column 0 made, so a is listed first, where it was created, but
    // carries order 2 from a.y.
    QTest::newRow("reused node ordered by its last column")
        << QStringList {"a.x|b|a.y", "1|2|3"} << false << "\"\"{\"\"{a@2{x=1@0 y=3@2} b=2@1}}";
    QTest::newRow("duplicate names give two leaves")
        << QStringList {"a|a", "1|2"} << false << "\"\"{\"\"{a=1@0 a=2@1}}";
    QTest::newRow("trailing dot gives an empty leaf")
        << QStringList {"a.", "1"} << false << "\"\"{\"\"{a@0{\"\"=1@0}}}";
    QTest::newRow("empty middle part")
        << QStringList {"a..b", "1"} << false << "\"\"{\"\"{a@0{\"\"@0{b=1@0}}}}";
    QTest::newRow("leading dot") << QStringList {".a", "1"} << false << "\"\"{\"\"{\"\"@0{a=1@0}}}";
    // The node keeps value 1 from column 0 and takes order 1 from column 1, which made it a
    // container.
    QTest::newRow("leaf turned container keeps its value")
        << QStringList {"a|a.b", "1|2"} << false << "\"\"{\"\"{a=1@1{b=2@1}}}";
    QTest::newRow("container after its branch keeps its value")
        << QStringList {"a.b|a", "1|2"} << false << "\"\"{\"\"{a=2@1{b=1@0}}}";
    QTest::newRow("names are case-sensitive")
        << QStringList {"A.x|a.y", "1|2"} << false << "\"\"{\"\"{A@0{x=1@0} a@1{y=2@1}}}";
    QTest::newRow("no header numbers the columns")
        << QStringList {"-|-", "1|2"} << false << "\"\"{\"\"{1=1@0 2=2@1}}";
    QTest::newRow("rows in order") << QStringList {"a", "1", "2"} << false << "\"\"{\"\"{a=1@0} \"\"{a=2@0}}";
    QTest::newRow("empty cells kept") << QStringList {"a.b|c", "|"} << false << "\"\"{\"\"{a@0{b@0} c@1}}";
    // The row "|" has two empty cells and vanishes whole; "|x" loses the branch a with its emptied
    // leaf b and keeps c.
    QTest::newRow("remove empty drops emptied branches and rows")
        << QStringList {"a.b|c", "|", "|x"} << true << "\"\"{\"\"{c=x@1}}";
    QTest::newRow("remove empty keeps a container with a value")
        << QStringList {"a|a.b", "1|"} << true << "\"\"{\"\"{a=1@1}}";
}

void TestDataTree::toTreeShapes()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, removeEmpty);
    QFETCH(QString, expected);

    // Taken before the tree exists: the inner block destroys the tree, and the count must then be
    // back at this number.
    const qint64 before = DataTreeNode::nodeCount();
    {
        const std::unique_ptr<DataTreeNode> root(toTree(datasetOf(lines), removeEmpty));
        QCOMPARE(dump(root.get()), expected);
        QVERIFY(!root->hasParent());
    }
    QCOMPARE(DataTreeNode::nodeCount(), before);
}

void TestDataTree::keyPathAndPath()
{
    // A JSON-shaped tree: container, row, then members.
    DataTreeNode root(nullptr, QString(), QString(), -1);
    auto *row = new DataTreeNode(&root, QString(), QString(), -1);
    auto *leaf = new DataTreeNode(row, "id", "1", 2);
    auto *object = new DataTreeNode(row, "person", QString(), 5);
    auto *inObject = new DataTreeNode(object, "name", "x", 3);
    auto *deeper = new DataTreeNode(object, "address", QString(), 5);
    auto *city = new DataTreeNode(deeper, "city", "y", 3);
    auto *array = new DataTreeNode(row, "tags", QString(), 4);
    auto *element = new DataTreeNode(array, "0", "a", 3);
    auto *unnamed = new DataTreeNode(array, QString(), "b", 3);

    QCOMPARE(root.keyPath(), QStringList());
    QCOMPARE(row->keyPath(), QStringList());
    QCOMPARE(leaf->keyPath(), QStringList {"id"});
    // Of person, address and tags, keyPath drops person alone, the node made with 5 directly below
    // the row; address, also made with 5 but deeper, and tags, made with 4, stay.
    QCOMPARE(object->keyPath(), QStringList());
    QCOMPARE(inObject->keyPath(), QStringList {"name"});
    QCOMPARE(city->keyPath(), (QStringList {"address", "city"}));
    QCOMPARE(element->keyPath(), (QStringList {"tags", "0"}));
    // A node without a name adds nothing, so its key path is that of its parent.
    QCOMPARE(unnamed->keyPath(), QStringList {"tags"});

    QCOMPARE(city->path(), (QStringList {"person", "address", "city"}));
    QCOMPARE(unnamed->path(), QStringList {"tags"});
    // Counted from the root at 0: row 1, person 2, address 3, city 4.
    QCOMPARE(city->depth(), 4);
    QCOMPARE(row->findChild("tags"), array);
    QCOMPARE(row->findChild("Tags"), nullptr);
    QVERIFY(leaf->hasNextSibling());
    QVERIFY(!array->hasNextSibling());
    QVERIFY(!root.hasNextSibling());
}

void TestDataTree::ownershipAndCount()
{
    const qint64 before = DataTreeNode::nodeCount();
    {
        // Inside the scope the count and the serials start from 0, whatever nodes lived before.
        DataTreeCountScope scope;
        auto *root = new DataTreeNode(nullptr, QString(), QString(), -1);
        auto *a = new DataTreeNode(root, "a", QString(), -1);
        auto *b = new DataTreeNode(root, "b", QString(), -1);
        new DataTreeNode(a, "c", QString(), -1);
        QCOMPARE(root->serial(), 0);
        QCOMPARE(b->serial(), 2);
        QCOMPARE(DataTreeNode::nodeCount(), 4);

        // A deleted child leaves its parent's list and takes its subtree along.
        delete a;
        QCOMPARE(root->childList(), QList<DataTreeNode *> {b});
        QCOMPARE(DataTreeNode::nodeCount(), 2);
        delete root;
        QCOMPARE(DataTreeNode::nodeCount(), 0);
    }
    QCOMPARE(DataTreeNode::nodeCount(), before);

    // A tree that outlives a scope keeps its share, so deleting it later restores the count.
    DataTreeNode *survivor = nullptr;
    {
        DataTreeCountScope scope;
        survivor = new DataTreeNode(nullptr, QString(), QString(), -1);
    }
    QCOMPARE(DataTreeNode::nodeCount(), before + 1);
    delete survivor;
    QCOMPARE(DataTreeNode::nodeCount(), before);

    // Serials count on over trees deleted one by one, and the count still comes back.
    {
        DataTreeCountScope scope;
        delete new DataTreeNode(nullptr, QString(), QString(), -1);
        // Without this the second tree would not be sure to go on from serial 1, the first number
        // the deleted node left free.
        scope.numberOnFrom(1);
        const std::unique_ptr<DataTreeNode> second(new DataTreeNode(nullptr, QString(), QString(), -1));
        QCOMPARE(second->serial(), 1);
        survivor = new DataTreeNode(nullptr, QString(), QString(), -1);
    }
    QCOMPARE(DataTreeNode::nodeCount(), before + 1);
    delete survivor;
    QCOMPARE(DataTreeNode::nodeCount(), before);

    // Pruning never deletes the root, even when nothing is left.
    const std::unique_ptr<DataTreeNode> root(toTree(datasetOf({"a.b", "", ""}), true));
    QVERIFY(!root->hasChildren());
}

void TestDataTree::moveChildren()
{
    DataTreeNode from(nullptr, "from", QString(), -1);
    DataTreeNode to(nullptr, "to", QString(), -1);
    auto *x = new DataTreeNode(&from, "x", QString(), -1);
    auto *y = new DataTreeNode(&from, "y", QString(), -1);
    new DataTreeNode(&to, "first", QString(), -1);

    // The nodes are now in no child list but still name from as their parent; adoptChildren
    // completes the move by adding them behind "first" and changing the parent.
    const QList<DataTreeNode *> taken = from.takeChildren();
    QVERIFY(!from.hasChildren());
    QCOMPARE(x->parent(), &from);
    to.adoptChildren(taken);
    QCOMPARE(dump(&to), QString("to{first x y}"));
    QCOMPARE(y->parent(), &to);
    QCOMPARE(x->path(), (QStringList {"to", "x"}));

    auto *loose = new DataTreeNode(nullptr, "loose", QString(), -1);
    loose->setParent(&from);
    QCOMPARE(from.children(), QList<DataTreeNode *> {loose});
}

void TestDataTree::deepTreeDoesNotExhaustTheStack()
{
    const qint64 before = DataTreeNode::nodeCount();
    // Makes 200001 name parts, hence as many levels: code that recursed per level while building,
    // pruning or deleting would risk running out of stack.
    const QString name = QString("a.").repeated(200000) + QLatin1Char('b');
    for (const bool removeEmpty : {false, true}) {
        std::unique_ptr<DataTreeNode> root(toTree(datasetOf({name + "|c", "|1"}), removeEmpty));
        // The cell under the long name is empty and c holds 1, so pruning leaves c alone; without
        // it both branches stand.
        QCOMPARE(root->childList().first()->childList().size(), removeEmpty ? 1 : 2);
        // Deletes the tree while the loop body still runs, so the count can be checked for either
        // setting.
        root.reset();
        QCOMPARE(DataTreeNode::nodeCount(), before);
    }
}

MORVANE_TEST(TestDataTree)
#include "test_datatree.moc"

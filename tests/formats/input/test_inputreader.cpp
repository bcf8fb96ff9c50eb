#include "core/dataset.h"
#include "fakeinputcontext.h"
#include "formats/input/inputreader.h"

#include "testregistry.h"

#include <QtTest>

// Source choice, decoding, the row step and the steps after reading.
class TestInputReader : public QObject
{
    Q_OBJECT

private slots:
    void emptySourceIsUpToDate_data();
    void emptySourceIsUpToDate();
};

void TestInputReader::emptySourceIsUpToDate_data()
{
    QTest::addColumn<int>("medium");
    QTest::newRow("file without path") << int(SourceKind::File);
    QTest::newRow("clipboard without text") << int(SourceKind::Clipboard);
}

void TestInputReader::emptySourceIsUpToDate()
{
    QFETCH(int, medium);
    InputOptions options;
    InputSource source;
    source.medium = SourceKind(medium);
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    QVERIFY(node.dataset().hasNoColumns());
    QVERIFY(node.warnings().isEmpty());
    QVERIFY(node.info().isEmpty());
    QVERIFY(node.calls.contains(QStringLiteral("processDownstreamItems")));
}

MORVANE_TEST(TestInputReader)
#include "test_inputreader.moc"

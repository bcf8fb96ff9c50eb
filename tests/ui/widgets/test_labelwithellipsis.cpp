#include "testregistry.h"
#include "ui/appaccess.h"
#include "ui/widgets/labelwithellipsis.h"

#include <QtTest>

// The eliding label: tool tip only while elided, and names never taken for markup.
class TestLabelWithEllipsis : public QObject
{
    Q_OBJECT

private slots:
    void toolTipOnlyWhileElided();
};

void TestLabelWithEllipsis::toolTipOnlyWhileElided()
{
    const QString name = QStringLiteral("<b>quarterly sales figures</b>.csv");
    LabelWithEllipsis label(name);
    QCOMPARE(label.textFormat(), Qt::PlainText);

    label.resize(label.fontMetrics().horizontalAdvance(name) + 20, 20);
    label.show();
    QCOMPARE(label.text(), name);
    QCOMPARE(label.toolTip(), QString());

    label.resize(60, 20);
    QVERIFY(label.text() != name);
    QVERIFY(label.text().endsWith(QChar(0x2026)));
    // The name's own brackets are shown, not taken for markup.
    QCOMPARE(label.toolTip(), dataToolTip(name));
    QVERIFY(!label.toolTip().contains(QStringLiteral("<b>")));

    const QString plain = QStringLiteral("quarterly sales figures.csv");
    LabelWithEllipsis plainLabel(plain);
    plainLabel.resize(60, 20);
    plainLabel.show();
    QCOMPARE(plainLabel.toolTip(), plain);
}

MORVANE_TEST(TestLabelWithEllipsis)
#include "test_labelwithellipsis.moc"

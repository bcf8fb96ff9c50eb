#include "fakenode.h"
#include "testregistry.h"
#include "transforms/parameter.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/parameterwidgetfactory.h"

#include <QtTest>

#include <memory>

class TestParameterWidgetFactory : public QObject
{
    Q_OBJECT

private slots:
    void editorByType_data();
    void editorByType();
};

void TestParameterWidgetFactory::editorByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("editor");
    const QStringList editors {"SingleColumnFilteredParameterWidget",
                               "MultipleColumnsParameterWidget",
                               "SortColumnsParameterWidget",
                               "FilterColumnsParameterWidget",
                               "ReorderColumnsParameterWidget",
                               "BoolParameterWidget",
                               "SelectionParameterWidget",
                               "TextParameterWidget",
                               "IntParameterWidget",
                               "CharParameterWidget",
                               "IfParameterWidget",
                               "MultipleColumnsParameterWidget",
                               "ScriptParameterWidget",
                               "RenameColumnsParameterWidget",
                               "SplitRowsParameterWidget",
                               "UniqueParameterWidget",
                               "ReplaceTermsParameterWidget",
                               "RealParameterWidget",
                               "LongTextParameterWidget",
                               "VerifyRulesParameterWidget",
                               "LabelParameterWidget",
                               "DateParameterWidget",
                               "SortColumnsParameterWidget",
                               "LocaleParameterWidget"};
    for (int type = 0; type < editors.size(); ++type)
        QTest::addRow("type %d", type) << type << editors.at(type);
    QTest::newRow("above the types") << 24 << QString();
    QTest::newRow("below the types") << -1 << QString();
}

void TestParameterWidgetFactory::editorByType()
{
    QFETCH(int, type);
    QFETCH(QString, editor);
    FakeNode node({"a", "b"}, 1);
    const auto parameterType = ParameterType(type);
    std::unique_ptr<Parameter> parameter(
        Parameter::traits(parameterType).refersToColumns
            ? new Parameter(parameterType, QStringLiteral("P"), QStringLiteral("P"), &node)
            : new Parameter(parameterType, QStringLiteral("P"), QStringLiteral("P"), QVariant()));
    QWidget pane;
    QWidget *widget = createParameterWidget(&pane, parameter.get());
    QCOMPARE(widget ? QString::fromLatin1(widget->metaObject()->className()) : QString(), editor);
    if (widget) {
        QVERIFY(parameterWidgetOf(widget));
        QCOMPARE(parameterWidgetOf(widget)->parameterName(), QStringLiteral("P"));
        QCOMPARE(widget->parentWidget(), &pane);
    }
}

MORVANE_TEST(TestParameterWidgetFactory)
#include "test_parameterwidgetfactory.moc"

/*
 * Checks two things about the factory that makes an editor for a parameter: that a type number
 * leads to the expected widget class, and that an editor opened before its transform has an input
 * does not damage the value read from a document. The first test builds parameters directly and
 * looks at the widget returned. The second loads document text, lets the editor store without any
 * user edit, writes the parameter out again and compares the two readings.
 */
#include "fakenode.h"
#include "fakeshell.h"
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
    void editorWithoutInputKeepsTheDocument_data();
    void editorWithoutInputKeepsTheDocument();
};

namespace {

// A parameter of the type as a transform without an input item holds it.
std::unique_ptr<Parameter> unboundParameter(ParameterType type)
{
    // Types that refer to columns take a node, and null stands for the missing input. Other types
    // take a list of options instead, of which a selection needs one to match its stored text.
    if (Parameter::traits(type).refersToColumns)
        return std::make_unique<Parameter>(type, QStringLiteral("P"), QStringLiteral("P"), nullptr);
    return std::make_unique<Parameter>(type, QStringLiteral("P"), QStringLiteral("P"), QVariant(),
                                       QStringList {QStringLiteral("A"), QStringLiteral("B")});
}

} // namespace

void TestParameterWidgetFactory::editorByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("editor");
    // The position in this list is the type number, so the order must follow ParameterType. Two
    // classes serve two types: MultipleColumnsParameterWidget at 1 and 11, and
    // SortColumnsParameterWidget at 2 and 22.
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
    // The list covers 0 to 23, so 24 and -1 are the nearest numbers outside it. The empty name
    // means that no widget is expected.
    QTest::newRow("above the types") << 24 << QString();
    QTest::newRow("below the types") << -1 << QString();
}

void TestParameterWidgetFactory::editorByType()
{
    QFETCH(int, type);
    QFETCH(QString, editor);
    FakeNode node({"a", "b"}, 1);
    const auto parameterType = ParameterType(type);
    // Numbers outside the list pass through here as well, so traits() and the constructor have to
    // accept them before the factory gets its turn.
    std::unique_ptr<Parameter> parameter(
        Parameter::traits(parameterType).refersToColumns
            ? new Parameter(parameterType, QStringLiteral("P"), QStringLiteral("P"), &node)
            : new Parameter(parameterType, QStringLiteral("P"), QStringLiteral("P"), QVariant()));
    // Declared after the parameter and therefore destroyed before it. The pane deletes the editor
    // as its child while the parameter still exists.
    QWidget pane;
    QWidget *widget = createParameterWidget(&pane, parameter.get());
    // The class name comes from the meta object, so an editor class without Q_OBJECT would report
    // the name of its base class. A null widget is compared as an empty name.
    QCOMPARE(widget ? QString::fromLatin1(widget->metaObject()->className()) : QString(), editor);
    if (widget) {
        QVERIFY(parameterWidgetOf(widget));
        QCOMPARE(parameterWidgetOf(widget)->parameterName(), QStringLiteral("P"));
        QCOMPARE(widget->parentWidget(), &pane);
    }
}

void TestParameterWidgetFactory::editorWithoutInputKeepsTheDocument_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // Values with several parts are joined into one text by the character 0x1f: {"4", "-8"}
    // becomes 4, the separator and -8. Single values are given as plain text.
    const auto list = [](const QStringList &items) { return items.join(QChar(0x1f)); };
    QTest::newRow("single column") << int(ParameterType::SingleColumn) << "3";
    QTest::newRow("columns") << int(ParameterType::Columns) << list({"2", "4"});
    QTest::newRow("sort levels") << int(ParameterType::SortColumns) << list({"4", "-8"});
    QTest::newRow("filter terms") << int(ParameterType::FilterColumns) << list({"0", "1", "2", "4", "10"});
    QTest::newRow("column order") << int(ParameterType::ReorderColumns) << list({"3", "1", "2"});
    QTest::newRow("bool") << int(ParameterType::Bool) << "1";
    // Has to be one of the options that unboundParameter() supplies, A or B.
    QTest::newRow("selection") << int(ParameterType::Selection) << "B";
    QTest::newRow("text") << int(ParameterType::Text) << "kept";
    QTest::newRow("int") << int(ParameterType::Int) << "7";
    QTest::newRow("char") << int(ParameterType::Char) << "x";
    QTest::newRow("if conditions") << int(ParameterType::IfConditions)
                                   << list({"*StartIf*", "1", "4", "10", "*EndIf*", "big", "small"});
    QTest::newRow("all columns") << int(ParameterType::ColumnsAll) << list({"1", "3"});
    QTest::newRow("script") << int(ParameterType::Script) << "kept";
    QTest::newRow("new names") << int(ParameterType::RenameColumns) << list({"*NORENAME*", "renamed"});
    QTest::newRow("split rows") << int(ParameterType::SplitRows) << list({"2", "1", "1", "3", "1", "x"});
    QTest::newRow("unique options") << int(ParameterType::UniqueColumns) << list({"1", "0", "3"});
    QTest::newRow("replace terms") << int(ParameterType::ReplaceTerms) << list({"0", "a", "b"});
    QTest::newRow("real") << int(ParameterType::Real) << "2.5";
    QTest::newRow("long text") << int(ParameterType::LongText) << "kept";
    QTest::newRow("verify rules") << int(ParameterType::VerifyRules)
                                  << list({"1", "4", "0", "", "1", "1", "2", "0", "1", "4", "0", "", "1", "1"});
    QTest::newRow("date") << int(ParameterType::Date) << "2024-03-05";
    QTest::newRow("pivot levels") << int(ParameterType::PivotColumns) << list({"2", "-3"});
    QTest::newRow("locale") << int(ParameterType::Locale) << "de-DE";
}

// Whatever the editor stores, before the item has an input, is what the document held.
void TestParameterWidgetFactory::editorWithoutInputKeepsTheDocument()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    FakeShell shell;
    const auto parameterType = ParameterType(type);
    std::unique_ptr<Parameter> parameter = unboundParameter(parameterType);
    // The text is left pending because a column type has no input to resolve it against. The same
    // number goes with the text for the three parameters of this test, so they are read alike.
    parameter->setPendingDocumentText(text, 82);
    QWidget pane;
    QWidget *widget = createParameterWidget(&pane, parameter.get());
    QVERIFY(widget);
    // Stores without any edit, which is where an editor showing an empty list could overwrite the
    // pending text.
    parameterWidgetOf(widget)->storeValue();

    // One fresh parameter reads the original text and another reads what came out after storing.
    // Comparing values instead of texts allows a different spelling as long as it reads the same.
    std::unique_ptr<Parameter> read = unboundParameter(parameterType);
    read->setPendingDocumentText(text, 82);
    std::unique_ptr<Parameter> stored = unboundParameter(parameterType);
    stored->setPendingDocumentText(parameter->toDocumentText(), 82);
    // Two invalid values would compare as equal, so the original text must first be shown to give
    // a real value.
    QVERIFY(read->value().isValid());
    QCOMPARE(stored->value(), read->value());
}

MORVANE_TEST(TestParameterWidgetFactory)
#include "test_parameterwidgetfactory.moc"

/*
 * Drives the editor for unique-column options and checks both what it shows and what it writes to
 * the parameter. The Unique fixture builds a fake node, a parameter on it and the editor, in that
 * order, and its helpers work the widget's own controls. Tests then compare the option combos, the
 * summary line and the stored list. Changes made to the node or parameter behind the editor's back
 * need updateFromParameter before the editor is inspected.
 */
#include "fakenode.h"
#include "parameterwidgetfixture.h"
#include "testregistry.h"
#include "transforms/columnoptions.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "ui/parameters/uniqueparameterwidget.h"
#include "ui/parameters/uniquetablewidget.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

struct Unique
{
    explicit Unique(const QStringList &names = {"a", "b", "c"})
        : node(names, 1)
        , parameter(ParameterType::UniqueColumns, QStringLiteral("Unique"), QStringLiteral("Unique"), &node)
    {
        // The parameter gets its default value before the editor is built, so setting it is not
        // part of what the editor is checked for.
        parameter.resetValue();
        editor = std::make_unique<EditorUnderTest<UniqueParameterWidget>>(&parameter);
    }
    UniqueParameterWidget &widget() const { return editor->widget; }
    QComboBox *option(int row) const
    {
        return qobject_cast<QComboBox *>(widget().table()->cellWidget(row, 1));
    }
    // Runs over the table's full row count, so rows hidden by a filter are included. Each row must
    // have a combo, as option() gives null for anything else.
    QStringList shown() const
    {
        QStringList texts;
        for (int row = 0; row < widget().table()->rowCount(); ++row)
            texts << option(row)->currentText();
        return texts;
    }
    // Works through the mode that is currently set, so with modeCombo at index 1 it changes just
    // the selected rows. The apply button must be enabled, because click() does nothing on a
    // disabled button.
    void setAll(Aggregation option) const
    {
        widget().optionCombo()->setCurrentIndex(aggregationIndex(option));
        widget().applyButton()->click();
    }

    // The parameter is given the node's address and the editor the parameter's. Members are
    // destroyed in reverse order, so this order lets each outlive its user.
    FakeNode node;
    Parameter parameter;
    std::unique_ptr<EditorUnderTest<UniqueParameterWidget>> editor;
};

bool summaryIsRed(const Unique &unique)
{
    // Rendering the widget first lets anything it settles while painting take effect before the
    // style sheet is read.
    unique.widget().grab();
    return unique.widget().summaryLabel()->styleSheet().contains(QStringLiteral("#fc3300"));
}

} // namespace

class TestUniqueParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void freshParameterShowsFirstColumnAsKey();
    void noKeyTurnsSummaryRed();
    void allSetsHiddenRowsSelectedNever();
    void selectedWithoutSelectionDisablesApply();
    void newUpstreamColumnKeepsFirst();
    void unknownOptionIsKept();
};

void TestUniqueParameterWidget::freshParameterShowsFirstColumnAsKey()
{
    Unique unique;
    // By default the first column is the key and the others keep their first value, which makes
    // the summary count 1 of 3.
    QCOMPARE(unique.shown(), (QStringList {"Keep unique", "Keep first", "Keep first"}));
    QCOMPARE(unique.widget().summaryLabel()->text(), QStringLiteral("'Keep unique' for 1 of 3 columns"));
    QVERIFY(!summaryIsRed(unique));
    unique.editor->checkNoCommit();
}

void TestUniqueParameterWidget::noKeyTurnsSummaryRed()
{
    Unique unique;
    unique.setAll(Aggregation::KeepFirst);
    QVERIFY(summaryIsRed(unique));
    // Three rows changed, yet applying them is one commit.
    unique.editor->checkOneCommit(QStringLiteral("'Unique' change"));
    QCOMPARE(countColumnsWithOption(unique.parameter.uniqueOptionsValue(), Aggregation::KeepFirst), 3);
    // The missing key is still there, but a disabled editor does not draw attention to it.
    unique.widget().setEnabled(false);
    QVERIFY(!summaryIsRed(unique));
}

void TestUniqueParameterWidget::allSetsHiddenRowsSelectedNever()
{
    Unique unique({"id", "name", "idx"});
    // The filter leaves one of the three rows visible, and applying to all still reaches the two
    // hidden ones.
    unique.widget().table()->setFilter(QStringLiteral("name"));
    unique.setAll(Aggregation::Sum);
    QCOMPARE(unique.shown(), (QStringList {"Sum", "Sum", "Sum"}));

    // The filter is lifted so that row 0 can be selected while visible, then set again to hide it.
    // A selection made up of hidden rows leaves the button disabled.
    unique.widget().table()->setFilter(QString());
    unique.widget().table()->selectRow(0);
    unique.widget().table()->setFilter(QStringLiteral("name"));
    unique.widget().modeCombo()->setCurrentIndex(1);
    QVERIFY(!unique.widget().applyButton()->isEnabled());
    unique.widget().table()->selectRow(1);
    unique.setAll(Aggregation::CountUnique);
    // Row 0 was selected earlier but is hidden now, so it keeps "Sum" and just row 1 changes.
    QCOMPARE(unique.shown(), (QStringList {"Sum", "Count unique", "Sum"}));
}

void TestUniqueParameterWidget::selectedWithoutSelectionDisablesApply()
{
    Unique unique;
    unique.widget().modeCombo()->setCurrentIndex(1);
    QVERIFY(!unique.widget().applyButton()->isEnabled());
    unique.widget().table()->selectRow(2);
    QVERIFY(unique.widget().applyButton()->isEnabled());
}

void TestUniqueParameterWidget::newUpstreamColumnKeepsFirst()
{
    Unique unique({"a", "b"});
    unique.node.setDataset(FakeNode::makeDataset({"a", "b", "c"}, 1));
    unique.widget().updateFromParameter();
    QCOMPARE(unique.shown(), (QStringList {"Keep unique", "Keep first", "Keep first"}));
    // The stored list holds one entry, for the key. Columns without an entry, including the new
    // one, are shown as "Keep first", and refreshing adds no entries for them.
    QCOMPARE(unique.parameter.uniqueOptionsValue().size(), 1);
}

void TestUniqueParameterWidget::unknownOptionIsKept()
{
    Unique unique;
    // Column numbers start at 1 while option() counts rows from 0, so the unknown option belongs
    // to option(0). The third column has no entry.
    QList<ColumnOption> stored {{unique.parameter.columnIdForIndex(1), Aggregation(99)},
                                {unique.parameter.columnIdForIndex(2), Aggregation::KeepUnique}};
    unique.parameter.setValue(columnOptionsToVariant(stored));
    unique.widget().updateFromParameter();
    // No combo text matches the value 99, so the combo shows no choice instead of a wrong one.
    QCOMPARE(unique.option(0)->currentIndex(), -1);
    QCOMPARE(unique.widget().summaryLabel()->text(), QStringLiteral("'Keep unique' for 1 of 3 columns"));
    unique.option(2)->setCurrentIndex(aggregationIndex(Aggregation::Sum));
    // Editing another row writes the list back, and the unknown value has to survive that. It
    // gives way once the user picks an option in its own row.
    QCOMPARE(int(unique.parameter.uniqueOptionsValue().first().option), 99);
    unique.option(0)->setCurrentIndex(aggregationIndex(Aggregation::Maximum));
    QCOMPARE(unique.parameter.uniqueOptionsValue().first().option, Aggregation::Maximum);
}

MORVANE_TEST(TestUniqueParameterWidget)
#include "test_uniqueparameterwidget.moc"

/*
 * Checks TransformItemWidget, the options pane of a transform item, from building its form rows to
 * running, exporting and exploring. Each test builds a TransformPane, which wires a small graph
 * with one or two inputs, a transform node and its pane, and then acts through the real editors
 * and buttons. An edit goes from the editor into the transform's parameter, and from there to the
 * node's status, the undo hints and the settings, which is where the tests look for it. Prompts,
 * balloon tips and the shell are replaced by recorders. Tip flags and remembered defaults live in
 * shared settings, so tests that depend on them set them first.
 */
#include "fakenode.h"
#include "fakeprompts.h"
#include "fakeshell.h"
#include "graph/balloontips.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/analysis/transformpivot.h"
#include "transforms/format/transformcase.h"
#include "transforms/format/transformpad.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/other/transformjavascript.h"
#include "transforms/other/transformverify.h"
#include "transforms/parameter.h"
#include "transforms/row/transformdedupe.h"
#include "transforms/row/transformsort.h"
#include "ui/itempanes/transformitemwidget.h"
#include "ui/parameters/boolparameterwidget.h"
#include "ui/parameters/charparameterwidget.h"
#include "ui/parameters/intparameterwidget.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/widgets/colorbutton.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Inputs A and B (one column, two rows each) and a transform item T fed by the inputs named.
struct TransformPane
{
    // The order of the steps matters. The node must be in the scene and connected before its
    // options are defined from the upstream nodes, and the options must exist before the pane
    // builds editors for them. The statuses are set late, after the wiring, so that the item ends
    // up needing an update with a run still to do.
    explicit TransformPane(Transform *transform, const QStringList &inputs = {"A"}, bool autoRun = true)
        : graph(QStringLiteral("A i 0 0; B i 0 120"))
    {
        shell.autoRun = autoRun;
        node = new TransformNode(transform);
        node->setObjectName(QStringLiteral("T"));
        node->setPos(240, 0);
        graph.scene->addItem(node);
        node->connectToScene(graph.scene);
        QList<Node *> upstream;
        // The nodes are collected in the order of the names, so {"A", "B"} makes A the first input
        // when the options are defined.
        for (const QString &input : inputs) {
            upstream.append(graph.node(input));
            graph.scene->addItem(new Connection(upstream.last(), node));
        }
        // As the scene defines a new item's options.
        if (transform->parameters().isEmpty())
            transform->defineParameters(asUpstreamNodes(upstream), false);
        node->updateFromUpstream(true);
        graph.setStatuses(QStringLiteral("A:U B:U"));
        node->setStatus(NodeStatus::NeedsUpdating, false);
        pane = std::make_unique<TransformItemWidget>(nullptr, node);
    }

    // Gives null when the widget for that name is not an Editor, so a test that uses the result
    // directly also relies on the editor's class.
    template<typename Editor>
    Editor *editor(const QString &name) const
    {
        return qobject_cast<Editor *>(pane->parameterWidget(name));
    }

    // The order of these members is needed: the pane is destroyed first, while the node it shows
    // still exists, and the shell goes last.
    FakeShell shell;
    SceneGraph graph;
    TransformNode *node = nullptr;
    std::unique_ptr<TransformItemWidget> pane;
};

// A pass-through borrowing Sort's identity (which hides disabled options), with two check boxes,
// the first remembered.
Transform *flagsTransform()
{
    auto *transform = new PassThroughTransform(TransformType::Sort);
    auto *first
        = new Parameter(ParameterType::Bool, QStringLiteral("First"), QStringLiteral("First flag"), false);
    // Only this flag is remembered, so a test can compare an option that reaches the settings with
    // one that does not.
    first->setRemembered(true);
    transform->addParameter(first);
    transform->addParameter(
        new Parameter(ParameterType::Bool, QStringLiteral("Second"), QStringLiteral("Second flag"), false));
    return transform;
}

// A field that spans both columns of the form has no label widget. That case gives "<spans>", to
// tell it apart from a label with empty text.
QString rowLabel(const TransformItemWidget &pane, QWidget *field)
{
    auto *form = pane.optionsArea()->findChild<QFormLayout *>();
    auto *label = qobject_cast<QLabel *>(form->labelForField(field));
    return label ? label->text() : QStringLiteral("<spans>");
}

} // namespace

class TestTransformItemWidget : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy keeps signal arguments as QVariants, which requires pointer types such as Node *
    // to be registered before a spy is made.
    void initTestCase() { qRegisterMetaType<Node *>(); }
    void editMarksAndRemembers_data();
    void editMarksAndRemembers();
    void disabledRowsDisappearAndReturn();
    void runButtonOnlyWithoutAutoRun_data();
    void runButtonOnlyWithoutAutoRun();
    void openListPostponesTheRun();
    void runShowsTheResultsTipOnce();
    void showingTeachesOptionsThenHelp();
    void editorsReloadOnceTheUpstreamWasRead();
    void compareAndVerifyRows();
    void exportProposesTheLastType();
    void exploreRowOnlyForKeysAndDuplicates();
    void exploreKeysWritesBackChanges();
    void exploreDuplicatesPassesExactMatchAsFullCloseness();
    void formRowsByLabelLayout();
    void javascriptDecimalNoteOnce();
    void clearedPadCharacterIsNotSet();
};

void TestTransformItemWidget::editMarksAndRemembers_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::newRow("auto-run on") << true;
    QTest::newRow("auto-run off") << false;
}

void TestTransformItemWidget::editMarksAndRemembers()
{
    QFETCH(bool, autoRun);
    TransformPane t(flagsTransform(), {"A"}, autoRun);
    // This node sits behind the edited item, to show that an edit also makes later results out of
    // date.
    auto *downstream = new FakeNode({"x"}, 1);
    t.graph.scene->addItem(downstream);
    t.graph.scene->addItem(new Connection(t.node, downstream));
    // Starts the item as up to date, so that a later NeedsUpdating can only come from the click.
    t.node->setStatus(NodeStatus::UpToDate, false);
    QSignalSpy restart(t.pane.get(), &ItemWidget::restartTimer);
    QSignalSpy statusChanged(t.pane.get(), &ItemWidget::nodeStatusChanged);
    QSignalSpy needsSave(t.pane.get(), &ItemWidget::changeNeedsSave);
    // Removes a value left by an earlier run, so the one found below was written by this click.
    appSettings()->remove(Settings::transformDefaultsKey(QStringLiteral("Sort"), QStringLiteral("First")));

    // One click has to set the value, leave one undo hint that carries the option's label, and
    // mark this node and the one behind it. The timer restarts only with auto-run, while the
    // status and save signals come in both modes.
    t.editor<BoolParameterWidget>(QStringLiteral("First"))->click();
    QCOMPARE(t.node->transform()->parameters().at(0)->value(), QVariant(true));
    QCOMPARE(t.shell.undoHints, QStringList({"'First flag' change"}));
    QCOMPARE(t.node->status(), NodeStatus::NeedsUpdating);
    QCOMPARE(downstream->status(), NodeStatus::NeedsUpdating);
    QCOMPARE(restart.count(), autoRun ? 1 : 0);
    QCOMPARE(statusChanged.count(), 1);
    QCOMPARE(needsSave.count(), 1);
    QCOMPARE(appSettings()->transformDefault(QStringLiteral("Sort"), QStringLiteral("First")),
             QVariant(true));

    // Only remembered options go to the settings.
    t.editor<BoolParameterWidget>(QStringLiteral("Second"))->click();
    QVERIFY(!appSettings()->hasTransformDefault(QStringLiteral("Sort"), QStringLiteral("Second")));
}

void TestTransformItemWidget::disabledRowsDisappearAndReturn()
{
    // flagsTransform() always creates a PassThroughTransform, so the cast holds. The pointer is
    // kept to change the enabled states while the pane is open.
    auto *transform = static_cast<PassThroughTransform *>(flagsTransform());
    TransformPane t(transform);
    t.pane->show();
    QWidget *second = t.pane->parameterWidget(QStringLiteral("Second"));
    QVERIFY(second->isVisible());
    // The state changes on the transform itself. The pane is checked after the next edit of
    // another option, by which time it must have applied the change.
    transform->setEnabledStates({{QStringLiteral("Second"), false}});
    t.editor<BoolParameterWidget>(QStringLiteral("First"))->click();
    QVERIFY(!second->isVisible());
    QVERIFY(!second->isEnabled());
    // An empty map lifts the restriction, and the same editor must come back, not a new one: the
    // pointer from the start is checked again.
    transform->setEnabledStates({});
    t.editor<BoolParameterWidget>(QStringLiteral("First"))->click();
    QVERIFY(second->isVisible());
}

void TestTransformItemWidget::runButtonOnlyWithoutAutoRun_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("auto-run on") << true << "Transform data.";
    QTest::newRow("auto-run off") << false << "Transform this data.";
}

void TestTransformItemWidget::runButtonOnlyWithoutAutoRun()
{
    QFETCH(bool, autoRun);
    QFETCH(QString, toolTip);
    TransformPane t(new TransformSort, {"A"}, autoRun);
    t.pane->show();
    QCOMPARE(t.pane->runButton()->toolTip(), toolTip);
    QCOMPARE(t.pane->runButton()->isVisible(), !autoRun);
    // With auto-run the button is not visible, so there is nothing to click.
    if (autoRun)
        return;
    // The button runs the selection at once.
    t.node->setSelected(true);
    // The status is checked right after the click with no event loop between them, so the run must
    // finish inside the click.
    t.pane->runButton()->click();
    QCOMPARE(t.node->status(), NodeStatus::UpToDate);
}

void TestTransformItemWidget::openListPostponesTheRun()
{
    TransformPane t(new TransformDedupe);
    t.pane->show();
    auto *matchType = t.editor<SelectionParameterWidget>(t.node->transform()->matchTypeParameterName());
    QVERIFY(matchType);
    // While a list is open, a due run has to wait: onProcessChanges() restarts the timer and
    // leaves the item as it is. Once the list is closed, the same call does the run.
    matchType->showPopup();
    QSignalSpy restart(t.pane.get(), &ItemWidget::restartTimer);
    t.pane->onProcessChanges();
    QCOMPARE(restart.count(), 1);
    QCOMPARE(t.node->status(), NodeStatus::NeedsUpdating);
    matchType->hidePopup();
    t.pane->onProcessChanges();
    QCOMPARE(t.node->status(), NodeStatus::UpToDate);
}

void TestTransformItemWidget::runShowsTheResultsTipOnce()
{
    // False marks the tip as not shown yet, whatever earlier tests did.
    appSettings()->setKeyValue(QStringLiteral("tip_data_transform"), false);
    QStringList tips;
    setBalloonTipListener([&tips](QWidget *, const QString &title, const QString &) { tips.append(title); });
    TransformPane t(new TransformSort);
    t.pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.pane.get()));
    t.pane->onProcessChanges();
    t.pane->onProcessChanges();
    // The listener refers to the local list, so it has to be removed before the list goes out of
    // scope.
    setBalloonTipListener(nullptr);
    // Showing the pane can bring up other tips as well, so only this title is counted. Two runs
    // must give it once.
    QCOMPARE(tips.count(QStringLiteral("Transform results")), 1);
}

void TestTransformItemWidget::showingTeachesOptionsThenHelp()
{
    appSettings()->setKeyValue(QStringLiteral("tip_edit_transform"), false);
    appSettings()->setKeyValue(QStringLiteral("tip_help_transform"), false);
    QList<QPair<QWidget *, QString>> tips;
    setBalloonTipListener([&tips](QWidget *target, const QString &title, const QString &) {
        tips.append({target, title});
    });
    // The first showing teaches the options, the second the help button and the third nothing,
    // which makes two tips in all. Each round builds a new pane, so the progress has to come from
    // the settings.
    for (int shown = 0; shown < 3; ++shown) {
        TransformPane t(new TransformSort);
        t.pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.pane.get()));
        // value(0) gives an empty pair when no tip arrived, so the comparison fails cleanly where
        // at(0) would go out of range. The target is compared now, while the pane that owns it
        // still exists.
        if (shown == 0)
            QCOMPARE(tips.value(0).first, t.pane->parameterWidgets().at(0));
        if (shown == 1)
            QCOMPARE(tips.value(1).first, t.pane->helpButton());
    }
    setBalloonTipListener(nullptr);
    QCOMPARE(tips.size(), 2);
    // By now the panes are gone, so only the titles are read and the stored widget pointers are
    // left alone.
    QCOMPARE(tips.at(0).second, QStringLiteral("Transform options"));
    QCOMPARE(tips.at(1).second, QStringLiteral("Transform help"));
}

void TestTransformItemWidget::editorsReloadOnceTheUpstreamWasRead()
{
    auto *transform = new PassThroughTransform;
    transform->addParameter(new Parameter(ParameterType::SingleColumn, QStringLiteral("Column"),
                                          QStringLiteral("Column"), static_cast<UpstreamNode *>(nullptr)));
    TransformPane t(transform);
    auto *input = static_cast<FakeNode *>(t.graph.node(QStringLiteral("A")));
    // Built while the input was unread.
    const Dataset read = input->constDataset();
    input->clearData();
    input->setStatus(NodeStatus::NeedsUpdating);
    // The first pane was built with the data present. It is replaced, so that the new editor fills
    // its list while no columns are known.
    t.pane = std::make_unique<TransformItemWidget>(nullptr, t.node);
    auto *column = t.editor<SingleColumnFilteredParameterWidget>(QStringLiteral("Column"));
    // The list may already hold entries that are not columns, so the check is relative: after the
    // reload there is exactly one more, with A1 at index 1.
    const int before = column->count();

    input->setDataset(read);
    input->setStatus(NodeStatus::UpToDate);
    t.pane->transformNodeDataChanged(t.node);
    QCOMPARE(column->count(), before + 1);
    QCOMPARE(column->itemText(1), QStringLiteral("A1"));
}

void TestTransformItemWidget::compareAndVerifyRows()
{
    // Case offers the comparison of changes. Its extra widgets exist from the start but stay
    // hidden until the box is ticked.
    TransformPane caseItem(new TransformCase);
    caseItem.pane->show();
    QVERIFY(caseItem.pane->compareCheckBox());
    QCOMPARE(caseItem.pane->compareCheckBox()->text(), QStringLiteral("compare changes"));
    QVERIFY(caseItem.pane->verifyColorButtons().isEmpty());
    for (QWidget *widget : caseItem.pane->compareWidgets())
        QVERIFY(!widget->isVisible());
    caseItem.pane->compareCheckBox()->click();
    for (QWidget *widget : caseItem.pane->compareWidgets())
        QVERIFY(widget->isVisible());
    const auto labels = caseItem.pane->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
        return label->text() == QStringLiteral("Changes color:");
    }));

    // Sort has neither feature: the check box is null, not just hidden, and the list of colour
    // buttons is empty.
    TransformPane sortItem(new TransformSort);
    QVERIFY(!sortItem.pane->compareCheckBox());
    QVERIFY(sortItem.pane->verifyColorButtons().isEmpty());

    TransformPane verifyItem(new TransformVerify);
    // Verify has one colour per kind of failure, in the fixed order error, warning, information.
    QCOMPARE(verifyItem.pane->verifyColorButtons().size(), 3);
    QStringList tips;
    for (ColorButton *button : verifyItem.pane->verifyColorButtons())
        tips.append(button->toolTip());
    QCOMPARE(
        tips,
        QStringList({"The color for verification error fails.", "The color for verification warning fails.",
                     "The color for verification information fails."}));
}

void TestTransformItemWidget::exportProposesTheLastType()
{
    TransformPane t(new TransformSort);
    // Runs the item first, so that there is a result to export.
    t.pane->onProcessChanges();
    t.pane->refreshData();
    QTemporaryDir dir;
    // The argument is a file path, yet the proposal below is export.csv in the same folder: only
    // the folder part of "any.csv" is used.
    ApplicationServices::setOutputFolder(dir.filePath(QStringLiteral("any.csv")));
    appSettings()->setDefaultExportExtension(QStringLiteral("csv"));
    FakePrompts prompts;
    // The answer has another type than the proposed csv, so the test can see that the chosen type
    // decides what is written and what is remembered.
    prompts.fileAnswer = dir.filePath(QStringLiteral("result.xlsx"));

    t.pane->exportButton()->click();
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.at(0).kind, FakePrompts::Kind::SaveFile);
    // Both paths are normalised, so that differences such as doubled separators do not matter.
    QCOMPARE(QDir::cleanPath(prompts.prompts.at(0).text),
             QDir::cleanPath(dir.filePath(QStringLiteral("export.csv"))));
    QVERIFY2(prompts.prompts.at(0).labels.value(0).contains(QStringLiteral("(*.csv)")),
             qPrintable(prompts.prompts.at(0).labels.value(0)));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("result.xlsx"))));
    QCOMPARE(appSettings()->defaultExportExtension(), QStringLiteral("xlsx"));

    prompts.prompts.clear();
    // The folder does not exist, so writing fails. The proposal already uses xlsx from the first
    // export, and the failure adds a second, critical prompt that names the full path.
    prompts.fileAnswer = dir.filePath(QStringLiteral("missing/folder/x.csv"));
    t.pane->exportButton()->click();
    QCOMPARE(QDir::cleanPath(prompts.prompts.at(0).text),
             QDir::cleanPath(dir.filePath(QStringLiteral("export.xlsx"))));
    QCOMPARE(prompts.prompts.size(), 2);
    QCOMPARE(prompts.prompts.at(1).kind, FakePrompts::Kind::Critical);
    QCOMPARE(
        prompts.prompts.at(1).text,
        QStringLiteral("Unable to write to '%1'.").arg(dir.filePath(QStringLiteral("missing/folder/x.csv"))));
    // Puts the shared setting back to csv for the tests that follow.
    appSettings()->setDefaultExportExtension(QStringLiteral("csv"));
}

void TestTransformItemWidget::exploreRowOnlyForKeysAndDuplicates()
{
    TransformPane join(new TransformJoin, {"A", "B"});
    QCOMPARE(join.pane->exploreButton()->text(), QStringLiteral("Explore Keys..."));
    auto *form = join.pane->optionsArea()->findChild<QFormLayout *>();
    // The explore row is the first in the form and spans it. The button may sit inside a container
    // there, so the check asks for an ancestor and not for the button itself.
    QVERIFY(form->itemAt(0, QFormLayout::SpanningRole)->widget()->isAncestorOf(join.pane->exploreButton()));
    TransformPane dedupe(new TransformDedupe);
    QCOMPARE(dedupe.pane->exploreButton()->text(), QStringLiteral("Explore Duplicates..."));
    TransformPane sort(new TransformSort);
    // For other transforms the button does not exist at all, so the pointer is null.
    QVERIFY(!sort.pane->exploreButton());
}

void TestTransformItemWidget::exploreKeysWritesBackChanges()
{
    FakePrompts prompts;
    // Join needs two inputs and gets one. The slot is called by name because click() does nothing
    // on a disabled button.
    TransformPane oneInput(new TransformJoin, {"A"});
    // Its options are disabled while an input is missing; the explorer still checks.
    QMetaObject::invokeMethod(oneInput.pane.get(), "onExploreKeys");
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.at(0).text, QStringLiteral("2 inputs are required to explore keys."));

    prompts.prompts.clear();
    TransformPane join(new TransformJoin, {"A", "B"});
    Transform *transform = join.node->transform();
    // The current setting is passed back unchanged in the answer, so that only the first key
    // differs, moving to column index 1.
    const bool caseSensitive
        = join.editor<BoolParameterWidget>(transform->caseSensitiveParameterName())->isChecked();
    prompts.keysAnswer = PromptService::KeysChoice {1, 0, caseSensitive};
    join.pane->exploreButton()->click();
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.at(0).kind, FakePrompts::Kind::ExploreKeys);
    QCOMPARE(prompts.prompts.at(0).items.size(), 2);
    // Only the first key changed: one edit, made through its editor.
    QCOMPARE(join.shell.undoHints, QStringList({"'Top key column' change"}));
    // The new key must show in the pane's own editor as well, not just in the transform.
    QCOMPARE(join.editor<SingleColumnFilteredParameterWidget>(transform->keyColumn1ParameterName())
                 ->currentIndex(),
             1);
}

void TestTransformItemWidget::exploreDuplicatesPassesExactMatchAsFullCloseness()
{
    FakePrompts prompts;
    TransformPane dedupe(new TransformDedupe);
    Transform *transform = dedupe.node->transform();
    // The qualified call uses QSpinBox's own setValue(), as a change made in the spin box would.
    dedupe.editor<IntParameterWidget>(transform->fuzzinessParameterName())->QSpinBox::setValue(70);
    // Index 0 is the exact match. It takes no account of the 70 set above, so the explorer must
    // start with 100.
    QCOMPARE(dedupe.editor<SelectionParameterWidget>(transform->matchTypeParameterName())->currentIndex(), 0);
    // Drops the hint left by setting 70, so the empty list further down proves that exploring made
    // no edit of its own.
    dedupe.shell.undoHints.clear();
    dedupe.pane->exploreButton()->click();
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.at(0).kind, FakePrompts::Kind::ExploreDuplicates);
    QCOMPARE(prompts.duplicatesStart.fuzziness, 100);
    QVERIFY(dedupe.shell.undoHints.isEmpty());

    // Without upstream rows there is nothing to explore.
    auto *input = static_cast<FakeNode *>(dedupe.graph.node(QStringLiteral("A")));
    // The column stays and only the rows go. The explorer must then give a message and not open.
    input->setDataset(FakeNode::makeDataset({"A1"}, 0));
    prompts.prompts.clear();
    dedupe.pane->exploreButton()->click();
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.at(0).text, QStringLiteral("Input dataset has no rows."));
}

void TestTransformItemWidget::formRowsByLabelLayout()
{
    auto *transform = new PassThroughTransform;
    transform->addParameter(
        new Parameter(ParameterType::Bool, QStringLiteral("B"), QStringLiteral("Case sensitive"), true));
    transform->addParameter(
        new Parameter(ParameterType::Text, QStringLiteral("T"), QStringLiteral("Find"), QString()));
    transform->addParameter(new Parameter(ParameterType::Text, QStringLiteral("E"), QString(), QString()));
    // The pane has no editor for this type. The option gets no row, so four options give three
    // widgets, and its value 5 must stay untouched.
    transform->addParameter(
        new Parameter(ParameterType(24), QStringLiteral("X"), QStringLiteral("Unknown"), 5));
    TransformPane t(transform);
    QCOMPARE(t.pane->parameterWidgets().size(), 3);
    auto *check = t.editor<BoolParameterWidget>(QStringLiteral("B"));
    QCOMPARE(check->text(), QStringLiteral("Case sensitive"));
    // A check box carries its own text, so its row label is a single space. Other options get
    // their label with a colon, and one with an empty label spans the form.
    QCOMPARE(rowLabel(*t.pane, check), QStringLiteral(" "));
    QCOMPARE(rowLabel(*t.pane, t.pane->parameterWidget(QStringLiteral("T"))), QStringLiteral("Find:"));
    QCOMPARE(rowLabel(*t.pane, t.pane->parameterWidget(QStringLiteral("E"))), QStringLiteral("<spans>"));
    QCOMPARE(transform->parameters().at(3)->value(), QVariant(5));

    TransformPane pivot(new TransformPivot);
    TransformPane sort(new TransformSort);
    // Two column editors that differ in layout: the one for pivot columns keeps its label, while
    // the one for sort columns takes the whole width. The options are found by type, so their
    // position does not matter.
    for (Parameter *parameter : pivot.node->transform()->parameters()) {
        if (parameter->type() == ParameterType::PivotColumns)
            QCOMPARE(rowLabel(*pivot.pane, pivot.pane->parameterWidget(parameter->name())),
                     parameter->label() + ":");
    }
    for (Parameter *parameter : sort.node->transform()->parameters()) {
        if (parameter->type() == ParameterType::SortColumns)
            QCOMPARE(rowLabel(*sort.pane, sort.pane->parameterWidget(parameter->name())),
                     QStringLiteral("<spans>"));
    }
}

void TestTransformItemWidget::javascriptDecimalNoteOnce()
{
    appSettings()->setKeyValue(QStringLiteral("warn_javascript_decimal"), false);
    // A default-constructed QLocale is a copy of the current default, kept here to be restored.
    const QLocale previous;
    // German writes decimals with a comma, which is the case the note is about.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FakePrompts prompts;
    {
        // Building the pane is enough to bring up the note. The second pane must find it already
        // given, so there is one prompt in total.
        TransformPane first(new TransformJavascript);
        TransformPane second(new TransformJavascript);
    }
    // Restored before the checks, because a failing QCOMPARE returns at once and would leave the
    // German locale to the tests after it.
    QLocale::setDefault(previous);
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.at(0).kind, FakePrompts::Kind::Warning);
    QCOMPARE(prompts.prompts.at(0).text,
             QStringLiteral(
                 "Note that the Javascript language expects '.' (Dot) as a decimal separator, regardless "
                 "of your locale."));
}

// The user picks "<Other>" for "Pad with" and deletes the character: the option is not set, the
// run pads nothing and says so, and the document stores no NUL.
void TestTransformItemWidget::clearedPadCharacterIsNotSet()
{
    TransformPane t(new TransformPad);
    t.pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.pane.get()));
    auto *editor = t.editor<CharParameterWidget>(QStringLiteral("Pad_With"));
    QVERIFY(editor);
    editor->modeCombo()->setCurrentIndex(2);
    // A real key press takes the same path through the line edit as typing does, so the editor
    // reacts as it would for the user.
    QTest::keyClick(editor->characterEdit(), Qt::Key_Backspace);
    QVERIFY(editor->characterEdit()->text().isEmpty());

    const Parameter *padWith = t.node->transform()->parameter(QStringLiteral("Pad_With"));
    // An unset character is a null QChar. Its document text must be empty and must not contain
    // that null as a character.
    QVERIFY(padWith->charValue().isNull());
    // The value text that the document writer stores.
    QCOMPARE(padWith->toDocumentText(), QString());

    // An unset option does not stop the run: the item becomes up to date, its result equals input
    // A, and the warning names the option by its label.
    t.pane->onProcessChanges();
    QCOMPARE(t.node->status(), NodeStatus::UpToDate);
    QCOMPARE(t.node->constDataset(), t.graph.node(QStringLiteral("A"))->constDataset());
    QVERIFY(t.node->transform()->warningMessages().contains(QStringLiteral("1 option not set ('Pad with')")));
}

MORVANE_TEST(TestTransformItemWidget)
#include "test_transformitemwidget.moc"

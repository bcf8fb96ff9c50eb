/*
 * Runs a transform in a small throwaway graph and copies out what it left behind, so that tests
 * can compare plain values. The runTransform overloads and runTransformIntoFile all end in
 * runTransformWithOutput, which builds the scene, binds and sets the parameters, processes the
 * item and collects the results. The two comparing functions repeat such runs under different row
 * pass settings or row storage, using RowPassesScope to switch the settings. Failures are recorded
 * with QtTest and give an empty TransformRun, so callers have to check whether the test has
 * failed.
 */
#include "runtransform.h"

#include "app/registry.h"
#include "core/runcontext.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <QtTest>

#include <limits>

namespace {

// Stops the current test with a readable reason and gives an empty result.
TransformRun failedRun(const QString &reason)
{
    // qFail records the failure but does not leave the test function. The location reported is
    // this helper's, so the reason has to say what went wrong.
    QTest::qFail(qPrintable(reason), __FILE__, __LINE__);
    return TransformRun();
}

// runTransform, with an output item on outputPath when it is not empty.
TransformRun runTransformWithOutput(const Transform &prototype, const ParameterValues &values,
                                    const QList<Dataset> &inputs, const QString &outputPath);

} // namespace

// Later values are applied after earlier ones; a test that needs an order other than the
// alphabetical one builds the list itself.
ParameterValues parameterValues(const QVariantMap &map)
{
    ParameterValues values;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        values.append({it.key(), it.value()});
    return values;
}

// The variant holds a QString, which is what sends a column option through setPendingText in
// runTransformWithOutput. Choosing "3" and "1" gives 3, U+001F, 1, in that order.
QVariant chosenColumns(const QStringList &numbers)
{
    return numbers.join(QChar(0x1F));
}

TransformRun runTransform(const QString &identifier, const ParameterValues &values,
                          const QList<Dataset> &inputs)
{
    return runTransformIntoFile(identifier, values, inputs, QString());
}

// The old settings are saved in the initializer list, before the body overwrites them. Nested
// scopes therefore unwind correctly, the innermost first.
RowPassesScope::RowPassesScope(const RunContext::ParallelRowPasses &passes)
    : m_before(RunContext::current().parallelRowPasses)
{
    RunContext::current().parallelRowPasses = passes;
}

RowPassesScope::~RowPassesScope()
{
    RunContext::current().parallelRowPasses = m_before;
}

TransformRun runInOnePassAndInRanges(const QString &identifier, const ParameterValues &values,
                                     const Dataset &input, int rangeRows, int threads)
{
    TransformRun onePass;
    {
        // Starts from the current settings and changes only the row minimum, which is set higher
        // than the tables tests use. The block ends the scope before the second run sets its own.
        RunContext::ParallelRowPasses never = RunContext::current().parallelRowPasses;
        never.minimumRows = std::numeric_limits<int>::max();
        const RowPassesScope passes(never);
        onePass = runTransform(identifier, values, {input});
    }
    TransformRun inRanges;
    {
        // A minimum of 0 lets even a tiny table be split: 10 rows with rangeRows 4 make ranges of
        // 4, 4 and 2.
        const RowPassesScope passes({0, rangeRows, threads});
        inRanges = runTransform(identifier, values, {input});
    }
    using TransformFixture::rowsOf;
    // qCompare records a failure and returns false, so the chain stops at the first difference and
    // reports just that one.
    if (!QTest::qCompare(rowsOf(inRanges.dataset), rowsOf(onePass.dataset), "rows in ranges", "in one pass",
                         __FILE__, __LINE__)
        || !QTest::qCompare(inRanges.status, onePass.status, "status in ranges", "in one pass", __FILE__,
                            __LINE__)
        || !QTest::qCompare(inRanges.resultText, onePass.resultText, "result in ranges", "in one pass",
                            __FILE__, __LINE__)
        || !QTest::qCompare(inRanges.warnings, onePass.warnings, "warnings in ranges", "in one pass",
                            __FILE__, __LINE__)
        || !QTest::qCompare(inRanges.info, onePass.info, "information in ranges", "in one pass", __FILE__,
                            __LINE__))
        return TransformRun();
    return onePass;
}

TransformRun runHeldAsInOnePassAndInRanges(const QString &identifier, const ParameterValues &values,
                                           const Dataset &input, HeldAs heldAs, int rangeRows, int threads)
{
    using namespace TransformFixture;
    // The row positions that the held form shows from top to bottom: for three rows 2, 1, 0 with
    // ReversedPicks, otherwise 0, 1, 2.
    QList<int> order;
    for (int r = 0; r < input.rowCount(); ++r)
        order.append(heldAs == HeldAs::ReversedPicks ? input.rowCount() - 1 - r : r);
    const Dataset held = heldAs == HeldAs::Rows ? input
        : heldAs == HeldAs::Blocks              ? inTextBlocks(input)
                                                : reversedInTextBlocks(input);
    const TransformRun onePass = runInOnePassAndInRanges(identifier, values, held, rangeRows, threads);
    // An empty run could also be a real result, so the test's own state tells whether the
    // comparison failed.
    if (QTest::currentTestFailed())
        return TransformRun();
    RunContext::ParallelRowPasses never = RunContext::current().parallelRowPasses;
    never.minimumRows = std::numeric_limits<int>::max();
    const RowPassesScope passes(never);
    // keptRows puts the rows in the same order as the held form and keeps header and identities,
    // so a difference comes from how the rows are held and not from their order.
    const TransformRun asTexts = runTransform(identifier, values, {keptRows(input, order)});
    if (!QTest::qCompare(rowsOf(onePass.dataset), rowsOf(asTexts.dataset), "rows held so", "rows of texts",
                         __FILE__, __LINE__)
        || !QTest::qCompare(onePass.dataset.headerList(), asTexts.dataset.headerList(), "header held so",
                            "header of texts", __FILE__, __LINE__)
        || !QTest::qCompare(onePass.resultText, asTexts.resultText, "result held so", "result of texts",
                            __FILE__, __LINE__)
        || !QTest::qCompare(onePass.warnings, asTexts.warnings, "warnings held so", "warnings of texts",
                            __FILE__, __LINE__))
        return TransformRun();
    return onePass;
}

// Works for a transform that is not registered; the prototype itself is cloned, not run.
TransformRun runTransform(const Transform &prototype, const ParameterValues &values,
                          const QList<Dataset> &inputs)
{
    return runTransformWithOutput(prototype, values, inputs, QString());
}

TransformRun runTransformIntoFile(const QString &identifier, const ParameterValues &values,
                                  const QList<Dataset> &inputs, const QString &outputPath)
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    if (!prototype)
        return failedRun(QStringLiteral("runTransform: no transform '%1' is registered").arg(identifier));
    return runTransformWithOutput(*prototype, values, inputs, outputPath);
}

namespace {

TransformRun runTransformWithOutput(const Transform &prototype, const ParameterValues &values,
                                    const QList<Dataset> &inputs, const QString &outputPath)
{
    // The scene owns every item and deletes them together.
    GraphScene scene;
    QList<Node *> upstream;
    for (int i = 0; i < inputs.size(); ++i) {
        auto *input = new FakeNode;
        // The fake item passes for an input item and brings its dataset along, so no file is read.
        // Spacing of 200 puts input 0 at y 0 and input 1 at y 200, which keeps list order for
        // transforms that order inputs by position.
        input->setItemType(InputNodeType);
        input->setDataset(inputs.at(i));
        input->setPos(0, 200.0 * i);
        scene.addItem(input);
        upstream.append(input);
    }

    Transform *transform = prototype.clone();
    transform->defineParameters(asUpstreamNodes(upstream), false);
    auto *node = new TransformNode(transform);
    node->setPos(300, 0);
    scene.addItem(node);
    for (Node *input : upstream)
        scene.addItem(new Connection(input, node));
    // Comes after the connections, so the item finds its inputs, and before the values, since
    // column texts are resolved against the bound input.
    node->updateFromUpstream(false);

    for (const auto &value : values) {
        Parameter *parameter = transform->parameter(value.first);
        if (!parameter) {
            return failedRun(QStringLiteral("runTransform: '%1' has no parameter '%2'")
                                 .arg(transform->identifier(), value.first));
        }
        // The variant's type decides: a QString for a column option is read as 1-based document
        // text, while a value of another type, or for another option, is stored directly.
        if (parameter->refersToColumns() && value.second.userType() == QMetaType::QString)
            parameter->setPendingText(value.second.toString(), -1);
        else
            parameter->setValue(value.second);
    }

    // The output is connected before processing starts, so that the run can reach it.
    if (!outputPath.isEmpty()) {
        auto *output = new OutputNode(FileType::DelimitedText, outputPath, QString(), QStringLiteral("out"));
        output->setPos(300, 200);
        scene.addItem(output);
        output->connectToScene(&scene);
        scene.addItem(new Connection(node, output));
    }
    node->process(!outputPath.isEmpty(), false);

    // Everything is copied into the result here, because the scene deletes its items when this
    // function returns.
    TransformRun run;
    run.dataset = node->constDataset();
    run.status = node->status();
    run.resultText = node->resultText();
    // The lines are told apart by their ending alone. If that message is reworded, the ending here
    // has to follow, or the lines land among the ordinary warnings.
    for (const QString &line : node->warnings() + transform->warningMessages()) {
        if (line.endsWith(QLatin1String("which the input no longer has")))
            run.columnsGone.append(line);
        else
            run.warnings.append(line);
    }
    run.info = node->info() + transform->infoMessages();
    run.nodeId = node->id();
    for (const Node *input : upstream)
        run.inputIds.append(input->id());
    return run;
}

} // namespace

void compareClonedParameters(const Transform &original, const Transform &copy)
{
    for (const Parameter *parameter : original.parameters()) {
        const Parameter *copied = copy.parameter(parameter->name());
        // The null check comes first because the next lines use the pointer; the second half
        // rejects a copy that shares the original's parameter object. On failure QVERIFY leaves
        // only this function, and the calling test goes on.
        QVERIFY(copied && copied != parameter);
        QCOMPARE(copied->value(), parameter->value());
        QCOMPARE(copied->node(), parameter->node());
    }
}

// Writes seed documents for the document fuzz target: for every transform, input items -> the
// transform -> an output item, once with the transform's own options (its columns set) and, with --limits,
// once with every whole-number and decimal option at its largest and once at its smallest value. A mutated
// document rarely stays valid XML, so without these few fuzzed documents ever reach a transform's work, let
// alone the sizes that the memory ceiling has to stop.
//
//   fuzz_document_seeds FOLDER [--limits]

#include "app/registry.h"
#include "document/batchvalues.h"
#include "document/documentwriter.h"
#include "fuzzsupport.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "sanitizeroptions.h"
#include "transforms/parameter.h"
#include "transforms/parameter_records.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "transforms/upstreamnode.h"

#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace {

enum class SeedLimit { None, Largest, Smallest };

// Column options name the first columns, so that the transform works on something.
void setOptions(Transform *transform, SeedLimit limit)
{
    for (Parameter *parameter : transform->parameters()) {
        if (parameter->type() == ParameterType::SingleColumn)
            parameter->setValue(parameter->columnVariant(1));
        else if (parameter->type() == ParameterType::Columns
                 || parameter->type() == ParameterType::ColumnsAll)
            parameter->setValue(parameter->columnsVariant({1, 2}));
        else if (parameter->type() == ParameterType::SortColumns
                 || parameter->type() == ParameterType::PivotColumns)
            parameter->setValue(sortColumnsToVariant({{parameter->columnIdForIndex(1), true}}));
        else if (limit == SeedLimit::None)
            continue;
        else if (parameter->type() == ParameterType::Int)
            parameter->setValue(limit == SeedLimit::Largest ? parameter->maximumInt()
                                                            : parameter->minimumInt());
        else if (parameter->type() == ParameterType::Real)
            parameter->setValue(limit == SeedLimit::Largest ? parameter->maximumReal()
                                                            : parameter->minimumReal());
    }
}

bool writeSeed(const Transform *prototype, SeedLimit limit, const QString &path, QString *error)
{
    GraphScene scene;
    QList<UpstreamNode *> inputs;
    for (int i = 0; i < qMax(1, prototype->minInputs()); ++i) {
        auto *input = new InputNode(FileType::DelimitedText, fuzzSampleTablePath(FuzzSampleTable::Small),
                                    QString(), QStringLiteral("in%1").arg(i));
        scene.addItem(input);
        input->connectToScene(&scene);
        input->setPos(0, 150 * i);
        inputs.append(input);
    }
    Transform *transform = prototype->clone();
    transform->defineParameters(inputs, true);
    auto *node = new TransformNode(transform);
    scene.addItem(node);
    node->connectToScene(&scene);
    node->setPos(300, 0);
    for (UpstreamNode *input : inputs)
        scene.addItem(new Connection(static_cast<InputNode *>(input), node));
    auto *output = new OutputNode(FileType::DelimitedText, fuzzFilePath(QStringLiteral("written.csv")),
                                  QString(), QStringLiteral("out"));
    scene.addItem(output);
    output->connectToScene(&scene);
    output->setPos(600, 0);
    scene.addItem(new Connection(node, output));
    // A transform's options come with the columns it is given: the graph runs once before they
    // are set.
    scene.run(RunMode::All, true);
    setOptions(node->transform(), limit);
    const BatchValues batchValues;
    return writeDocument(&scene, QString(), &batchValues, path, false, error);
}

} // namespace

int main(int argc, char **argv)
{
    startFuzzApplication(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [--limits]\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool limits = argc > 2 && qstrcmp(argv[2], "--limits") == 0;
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    installTransformPrototypes(transformFactories());
    int written = 0;
    for (const Transform *prototype : installedTransformPrototypes()) {
        QList<QPair<SeedLimit, QString>> seeds {{SeedLimit::None, QString()}};
        if (limits)
            seeds << qMakePair(SeedLimit::Largest, QStringLiteral("-largest"))
                  << qMakePair(SeedLimit::Smallest, QStringLiteral("-smallest"));
        for (const auto &seed : seeds) {
            QString error;
            const QString path
                = folder.filePath(prototype->identifier() + seed.second + QStringLiteral(".transform"));
            if (!writeSeed(prototype, seed.first, path, &error)) {
                QTextStream(stderr) << error << '\n';
                return 1;
            }
            ++written;
        }
    }
    removeTransformPrototypes();
    QTextStream(stdout) << written << " seed documents in " << folder.path() << '\n';
    return 0;
}

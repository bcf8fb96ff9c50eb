/*
 * Writes the shell command that repeats a document's run without a window. commandLineText visits
 * the file inputs first and the outputs second, because an output is checked against the aliases
 * the inputs have taken. A usable single-file item adds one quoted "-file" option to the parts,
 * while a skipped item adds its reason to the warnings. The parts are joined with spaces at the
 * end, so a part must be quoted before it is added.
 */
#include "commandlinetext.h"

#include "core/enums.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"

#include <QSet>

namespace {

QString fileOption(const QString &alias, const QString &path)
{
    // Alias and path are quoted as one word: "in" and "/data/my file.csv" give -file 'in=/data/my
    // file.csv', which the shell passes on as a single argument.
    return QStringLiteral("-file ") + shellQuoted(alias + QLatin1Char('=') + path);
}

// A "-file" value splits at its first "=", so an alias holding one can never be bound: the item
// runs with its own file and the command says nothing of it.
void appendFileOption(QStringList &parts, QStringList *warnings, const QString &kind, const QString &alias,
                      const QString &path)
{
    if (alias.contains(QLatin1Char('='))) {
        warnings->append(QStringLiteral("%1 alias '%2' holds '=' and cannot be set from the command line; "
                                        "its own file will be used.")
                             .arg(kind, alias));
        return;
    }
    parts.append(fileOption(alias, path));
}

// A multi-file output runs when its files column is among its upstream item's columns.
bool hasFilesColumn(const OutputNode *output)
{
    // An unconnected output has no upstream node, so the pointer is tested before its dataset is
    // read.
    const Node *upstream = output->upstreamNode();
    return !output->filesColumnId().isNull() && upstream
        && upstream->constDataset().columnIndex(output->filesColumnId()).isValid();
}

} // namespace

QString shellQuoted(const QString &text)
{
    // A single quote cannot be escaped inside single quotes, so the text is closed, an escaped
    // quote is written and the text is opened again: it's becomes 'it'\''s'. An empty text becomes
    // '' and still counts as an argument.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString commandLineText(const GraphScene *scene, const QString &documentPath, const QString &programPath,
                        QStringList *warnings)
{
    QStringList parts {shellQuoted(programPath), shellQuoted(documentPath)};

    QSet<QString> inputAliases;
    for (const InputNode *input : scene->inputNodes()) {
        // Inputs that are not files are passed over without a warning, since there is no path to
        // bind.
        if (!input->isFile())
            continue;
        const QString alias = input->alias();
        // The first reason that fits is the one reported, so an unconnected input with an empty
        // alias gets the warning about its connection alone.
        if (input->allDownstreamNodesOfType(OutputNodeType, false).isEmpty()) {
            warnings->append(
                QStringLiteral("Input with alias '%1' is not connected to an output and will be ignored.")
                    .arg(alias));
        } else if (alias.isEmpty()) {
            warnings->append(QStringLiteral("Empty input alias."));
        } else if (inputAliases.contains(alias)) {
            warnings->append(QStringLiteral("Input alias '%1' occurs more than once.").arg(alias));
        } else {
            appendFileOption(parts, warnings, QStringLiteral("Input"), alias, input->pathText(true));
            // The alias is noted even when appendFileOption refused it for an "=". A second use is
            // then reported as a duplicate, and the input still counts as usable because it runs
            // with its own file.
            inputAliases.insert(alias);
        }
    }
    if (inputAliases.isEmpty())
        warnings->append(QStringLiteral("No inputs that can be used."));

    QSet<QString> outputAliases;
    bool outputCounted = false;
    for (const OutputNode *output : scene->outputNodes()) {
        const QString alias = output->alias();
        if (output->allUpstreamNodesOfType(InputNodeType, false).isEmpty()) {
            warnings->append(
                QStringLiteral("Output with alias '%1' is not connected to an input and will be ignored.")
                    .arg(alias));
        } else if (output->writeMode() == WriteMode::Disabled) {
            warnings->append(
                QStringLiteral("Output with alias '%1' has 'Write mode'='%2' and will be ignored.")
                    .arg(alias, writeModeName(output->writeMode())));
        } else if (inputAliases.contains(alias)) {
            // A "-file" value is bound to inputs and outputs alike, so a shared alias would send
            // the output to the input's file.
            warnings->append(QStringLiteral("Alias '%1' occurs for both input and output.").arg(alias));
        } else if (alias.isEmpty()) {
            warnings->append(QStringLiteral("Empty output alias"));
        } else if (outputAliases.contains(alias)) {
            warnings->append(QStringLiteral("Output alias '%1' occurs more than once.").arg(alias));
        } else if (output->singleOrMulti() == OutputFiles::MultipleFiles) {
            // A multi-file output counts as usable but gets no "-file" option, and its alias is
            // not noted as taken.
            if (hasFilesColumn(output))
                outputCounted = true;
            else
                warnings->append(
                    QStringLiteral("Files column not set for multi-file output with alias '%1'.").arg(alias));
        } else if (output->singleOrMulti() == OutputFiles::SingleFile) {
            appendFileOption(parts, warnings, QStringLiteral("Output"), alias, output->pathText(true));
            outputAliases.insert(alias);
            outputCounted = true;
        }
    }
    // Tested through a flag and not through outputAliases, which stays empty when the usable
    // outputs are all multi-file ones.
    if (!outputCounted)
        warnings->append(QStringLiteral("No outputs that can be used."));

    parts.append(QStringLiteral("-cli"));
    parts.append(QStringLiteral("-verbose"));
    return parts.join(QLatin1Char(' '));
}

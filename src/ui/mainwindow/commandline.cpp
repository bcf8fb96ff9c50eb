/*
 * Turns the program's argument list into options, applies alias=path values to a scene, and
 * describes a finished run as report lines and an exit status. The option table serves both the
 * help and the parser's check of names, while the parser's own branches store what was given.
 * Errors travel back as text in the returned structures, so the caller decides whether to abort.
 * MainWindow parses first, applies the file values once the document's nodes exist, and asks for
 * the report and the status after the run.
 */
#include "ui/mainwindow/commandline.h"

#include "core/enums.h"
#include "core/paths.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/fatal.h"
#include "services/runcontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace {

// Held without its dot: the help and error texts write the dot themselves, and the parser compares
// it with a bare suffix.
const QString commandLineDocumentSuffix = QStringLiteral("transform");

void appendWarnings(QList<ReportLine> &lines, const Node *node)
{
    if (node->hasWarnings())
        lines.append({false, node->warningsReportLine()});
}

bool isEnabledOutput(const OutputNode *output)
{
    return output->writeMode() != WriteMode::Disabled;
}

// The comparison is exact, so callers must pass the name as commandLineOptionName returns it, not
// the argument as typed with its dashes.
bool isKnownOption(const QString &name)
{
    for (const CommandLineOptionHelp &option : commandLineOptionHelp()) {
        if (option.name == name)
            return true;
    }
    return false;
}

} // namespace

const QList<CommandLineOptionHelp> &commandLineOptionHelp()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A new option needs an entry here and a branch in parseCommandLine; with the entry
    // alone it passes isKnownOption but still ends in the parser's last else as unrecognized.
    static const QList<CommandLineOptionHelp> options {
        {QStringLiteral("cli"), QString(),
         QStringLiteral("Run the document without a window: every input is read, every transform and output "
                        "runs, and the program ends. A .%1 document must be named.")
             .arg(commandLineDocumentSuffix)},
        {QStringLiteral("file"), QStringLiteral("alias=path"),
         QStringLiteral(
             "Read or write another file in place of the one the document names: every input and "
             "output whose alias is the one given uses the path instead. A spreadsheet's sheet "
             "follows the path in square brackets, e.g. \"orders.xlsx[Sheet1]\". Repeat the option "
             "for each alias.")},
        {QStringLiteral("verbose"), QString(),
         QStringLiteral("Report each input, each transform with an error and each output, with their "
                        "warnings, as the run ends.")},
        {QStringLiteral("log"), QStringLiteral("path"),
         QStringLiteral("Write the report to this file as well as to the console.")},
        {QStringLiteral("new_window"), QString(),
         QStringLiteral("Start with an empty document, whatever the preferences say about the previous "
                        "one.")},
        {QStringLiteral("version"), QString(), QStringLiteral("Report the program's version.")},
        {QStringLiteral("build"), QString(), QStringLiteral("Report when the program was built.")},
    };
    return options;
}

QList<CommandLineExitHelp> commandLineExitHelp()
{
    // The 4 must match what runExitCode returns. The 255 is how a POSIX shell sees the -1 that
    // MainWindow::abortWithError passes, because just the low eight bits of an exit status
    // survive.
    return {
        {0, QStringLiteral("Every item ran and every output was written.")},
        {fatalExitCode(FatalKind::MemoryCeiling),
         QStringLiteral("The run stopped at the memory ceiling set in the preferences.")},
        {fatalExitCode(FatalKind::StdException), QStringLiteral("The run ended on an unexpected error.")},
        {fatalExitCode(FatalKind::Unknown), QStringLiteral("The run ended on an unknown error.")},
        {4, QStringLiteral("An item failed or could not run, or an output was not written.")},
        {255, QStringLiteral("The document or an argument could not be used.")},
    };
}

CommandLineParse parseCommandLine(const QStringList &arguments, const QString &currentFolder)
{
    CommandLineParse parse;
    CommandLineOptions &options = parse.options;
    // Index 0 is the program path. An empty list, as a test process gets, skips the loop and comes
    // back complete and without an error.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1Char('-'))) {
            // The first bare argument wins. Later ones are skipped before the checks below, so a
            // second path that does not exist raises no error.
            if (!options.documentPath.isEmpty())
                continue;
            const QFileInfo info(QDir(currentFolder), argument);
            // The lexical clean-up of an absolute path drops "link/..", which names another
            // folder than the link's parent: the document is opened where this check finds it.
            const QString documentPath = info.canonicalFilePath();
            // QFileInfo gives an empty canonical path for a file that does not exist, so resolving
            // the links and testing for existence are one step.
            if (documentPath.isEmpty()) {
                parse.errorText = QStringLiteral("'%1' not found").arg(argument);
                return parse;
            }
            // The suffix is taken from the argument as typed, not from the resolved path, so a
            // link is judged by its own name and not by its target's.
            if (fileSuffix(argument) != commandLineDocumentSuffix) {
                parse.errorText = QStringLiteral("Unrecognized file suffix '%1' in '%2'")
                                      .arg(QFileInfo(argument).suffix(), argument);
                return parse;
            }
            options.documentPath = documentPath;
            continue;
        }

        const QString name = commandLineOptionName(argument);
        if (!isKnownOption(name)) {
            parse.errorText = QStringLiteral("Unrecognized argument: %1").arg(argument);
            return parse;
        }
        if (name == QLatin1String("log") || name == QLatin1String("file")) {
            // Just the presence of a value is checked, not its look: "-log -cli" takes "-cli" as
            // the log path and leaves the cli option off.
            if (i + 1 >= arguments.size()) {
                parse.errorText = QStringLiteral("No value following %1 argument").arg(argument);
                return parse;
            }
            // Stepping i here consumes the value, so the loop does not read it again as a document
            // or an option.
            const QString &value = arguments.at(++i);
            if (name == QLatin1String("log"))
                options.logPath = value;
            else
                options.fileArguments.append(value);
        } else if (name == QLatin1String("cli")) {
            options.cli = true;
        } else if (name == QLatin1String("verbose")) {
            options.verbose = true;
        } else if (name == QLatin1String("new_window")) {
            options.newWindow = true;
        } else if (name == QLatin1String("version")) {
            options.version = true;
        } else if (name == QLatin1String("build")) {
            options.build = true;
        } else {
            parse.errorText = QStringLiteral("Unrecognized argument: %1").arg(argument);
            return parse;
        }
    }
    // Set before the check for a missing document, so "-cli -version" without a document still
    // reports the version before the caller aborts.
    parse.argumentsComplete = true;
    if (options.cli && options.documentPath.isEmpty())
        parse.errorText = QStringLiteral("No .%1 file specified.").arg(commandLineDocumentSuffix);
    return parse;
}

AliasBinding setPathForAlias(GraphScene *scene, const QString &alias, const QString &value)
{
    // The value is split once for all matches: "orders.xlsx[Sheet1]" gives the path "orders.xlsx"
    // and the sheet "Sheet1". Both sides of the alias comparison are trimmed, so " orders" on the
    // command line finds a node whose alias is "orders ".
    AliasBinding binding;
    const QString wanted = alias.trimmed();
    const QString path = pathWithoutSheet(value);
    const QString sheet = sheetNameOf(value);
    bool matched = false;
    for (InputNode *input : scene->inputNodes()) {
        if (input->alias().trimmed() != wanted)
            continue;
        // The file is tested without its sheet, and inside the loop, so an alias that belongs to
        // outputs alone is not tested. The return comes before the output loop, so a missing input
        // file leaves the outputs as they were.
        if (!QFileInfo::exists(path)) {
            binding.errorText = QStringLiteral("File '%1' does not exist").arg(value);
            return binding;
        }
        input->setPathAndSheet(path, sheet);
        binding.inputChanged = true;
        matched = true;
    }
    // This runs even when an input matched, so an alias shared by an input and an output points
    // both at the same file.
    for (OutputNode *output : scene->outputNodes()) {
        if (output->alias().trimmed() != wanted)
            continue;
        output->setPathAndSheet(path, sheet);
        matched = true;
    }
    if (!matched)
        binding.errorText = QStringLiteral("Alias '%1' not recognized").arg(alias);
    return binding;
}

AliasBinding applyFileArguments(GraphScene *scene, const QStringList &values)
{
    // Stops at the first bad value, but the values before it stay bound: there is no rollback. A
    // caller that wants to go on past a bad value passes one at a time, as
    // MainWindow::bindFileArgumentsOnce does.
    AliasBinding result;
    for (const QString &value : values) {
        // A path may hold "=" itself: only the first one separates the alias.
        const int separator = value.indexOf(QLatin1Char('='));
        // Only a missing "=" is refused here. With "=a.csv" the separator is 0, and the empty
        // alias goes on to setPathForAlias to be matched like another.
        if (separator < 0) {
            result.errorText = QStringLiteral("Expected <alias>=<value> for %1 argument").arg(value);
            return result;
        }
        // For "in=a=b.csv" the separator is 2, which gives the alias "in" and the path "a=b.csv".
        const AliasBinding binding = setPathForAlias(scene, value.left(separator), value.mid(separator + 1));
        // Merged before the error is looked at, so the caller learns of a changed input even when
        // the same value then fails.
        result.inputChanged = result.inputChanged || binding.inputChanged;
        if (!binding.errorText.isEmpty()) {
            result.errorText = binding.errorText;
            return result;
        }
    }
    return result;
}

QList<ReportLine> runReportLines(const GraphScene *scene, bool verbose)
{
    // The indent carries meaning: lines for success start with one space, error lines with none,
    // and the files of a multi-file output with two. The lines keep the order inputs, transforms,
    // outputs, with a node's warnings right after its own line.
    QList<ReportLine> lines;
    if (verbose) {
        for (const InputNode *input : scene->inputNodes()) {
            // Whatever is not up to date is reported as an error, including an input that was not
            // read at all.
            const bool ok = input->status() == NodeStatus::UpToDate;
            if (input->isClipboard()) {
                lines.append(ok ? ReportLine {false, QStringLiteral(" Input clipboard: OK")}
                                : ReportLine {true, QStringLiteral("Input clipboard: Error")});
            } else {
                const QString path = input->pathText(false);
                lines.append(ok ? ReportLine {false, QStringLiteral(" Input file: %1, OK").arg(path)}
                                : ReportLine {true, QStringLiteral("Input file: %1, Error").arg(path)});
            }
            appendWarnings(lines, input);
        }
        for (const TransformNode *transform : scene->transformNodes()) {
            // Only a transform in error gets a line. One that did not run for another reason is
            // silent here, yet it still makes runExitCode return 4.
            if (transform->status() == NodeStatus::Error) {
                lines.append({true,
                              QStringLiteral("Transform: '%1' (Id=%2), Error")
                                  .arg(transform->name())
                                  .arg(transform->id())});
                appendWarnings(lines, transform);
            }
        }
    }
    for (const OutputNode *output : scene->outputNodes()) {
        const bool multiple = output->singleOrMulti() != OutputFiles::SingleFile;
        if (verbose) {
            const QString target
                = multiple ? outputFilesName(OutputFiles::MultipleFiles) : output->displayPath(true);
            const QString mode = writeModeName(output->writeMode());
            if (output->status() == NodeStatus::UpToDate)
                lines.append({false, QStringLiteral(" Output file: %1, %2, OK").arg(target, mode)});
            else
                lines.append({true, QStringLiteral("Output file: %1, %2, Error").arg(target, mode)});
            appendWarnings(lines, output);
        }
        // Outside the verbose test: the names of the files written by a multi-file output are
        // listed even in a quiet run.
        if (multiple) {
            for (const QString &path : output->lastWrittenPaths())
                lines.append({false, QStringLiteral("  File: %1").arg(QDir::toNativeSeparators(path))});
        }
    }
    return lines;
}

int runExitCode(const GraphScene *scene)
{
    // Gathered as plain nodes because the status test is the same for the three kinds. Disabled
    // outputs are left out, so one that is not up to date does not fail the run. A scene without
    // nodes gives 0.
    QList<const Node *> items;
    for (const InputNode *input : scene->inputNodes())
        items.append(input);
    for (const TransformNode *transform : scene->transformNodes())
        items.append(transform);
    for (const OutputNode *output : scene->outputNodes()) {
        if (isEnabledOutput(output))
            items.append(output);
    }
    for (const Node *item : items) {
        if (item->status() != NodeStatus::UpToDate)
            return 4;
    }
    return 0;
}

QString outputsWritingSameFileText(const GraphScene *scene)
{
    const QList<OutputNode *> outputs = scene->outputNodes();
    if (outputs.size() < 2)
        return QString();
    // The map keeps its keys sorted, so the message lists the files by path and not in the order
    // of the outputs.
    QMap<QString, int> counts;
    for (const OutputNode *output : outputs) {
        if (output->singleOrMulti() != OutputFiles::SingleFile)
            continue;
        if (output->writeMode() != WriteMode::Overwrite && output->writeMode() != WriteMode::Append)
            continue;
        // Two outputs that each replace their own sheet of one workbook do not collide.
        const bool withSheet = output->isExcel() && output->overwriteSheet() != 0;
        // The text shown for the target is the key, so two outputs collide when those texts are
        // equal. Targets a.csv, a.csv and b.csv count 2 and 1, and just "'a.csv' (2 times)" is
        // reported. An output without a path has an empty key and is left out.
        const QString key = output->displayPath(withSheet);
        if (!key.isEmpty())
            ++counts[key];
    }
    QStringList lines;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1)
            lines.append(QStringLiteral("'%1' (%2 times)").arg(it.key()).arg(it.value()));
    }
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("The following files are written to by more than one output:\n\n%1\n\n"
                          "This could cause unpredictable results.")
        .arg(lines.join(QLatin1Char('\n')));
}

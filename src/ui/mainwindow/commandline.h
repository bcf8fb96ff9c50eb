#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class GraphScene;

// What the program's arguments ask for.
struct CommandLineOptions
{
    bool cli = false;
    bool verbose = false;
    bool newWindow = false;
    bool version = false;
    bool build = false;
    // Empty without a "log" option; the last one counts.
    QString logPath;
    // The alias=value texts of the "file" options, in command-line order.
    QStringList fileArguments;
    // The first document argument, made absolute against the current folder; empty without one.
    QString documentPath;
};

struct CommandLineParse
{
    // The options read up to the first error, so that a log file named before it gets the error.
    CommandLineOptions options;
    // The message to abort with; empty when the command line is usable.
    QString errorText;
    // Every argument was read: the version and build lines come before the error, if any.
    bool argumentsComplete = false;
};

// One option the program accepts. The parser accepts no other, and the help lists these.
struct CommandLineOptionHelp
{
    QString name;
    // What follows the option, empty for a switch.
    QString value;
    QString description;
};
const QList<CommandLineOptionHelp> &commandLineOptionHelp();

// The exit status of a command-line run and what it means, lowest first.
struct CommandLineExitHelp
{
    int code;
    QString meaning;
};
QList<CommandLineExitHelp> commandLineExitHelp();

// Reads the arguments after the first (the program path). Option names are compared in lower
// case with one or two leading dashes; values and messages keep the arguments as typed. A
// relative document path is taken against currentFolder.
CommandLineParse parseCommandLine(const QStringList &arguments, const QString &currentFolder);

// The outcome of binding "file" values to the scene's aliased inputs and outputs.
struct AliasBinding
{
    // An input took a value; outputs that took one do not count.
    bool inputChanged = false;
    // The message to abort with; empty when every value was bound.
    QString errorText;
};

// Every input and output whose trimmed alias equals the trimmed alias takes the value (a path,
// with an optional "[sheet]"). An input's file must exist; an output's need not.
AliasBinding setPathForAlias(GraphScene *scene, const QString &alias, const QString &value);
// Each value splits at its first "=" into alias and path; stops at the first error.
AliasBinding applyFileArguments(GraphScene *scene, const QStringList &values);

// One line of a command-line run's report.
struct ReportLine
{
    bool error = false;
    QString text;
};

// The report after a run: with verbose each input, each transform in error and each output,
// with their warnings; in every case the files of each output that wrote several.
QList<ReportLine> runReportLines(const GraphScene *scene, bool verbose);

// 0 when every input, transform and enabled output ended up to date, else 4.
int runExitCode(const GraphScene *scene);

// "The following files are written to by more than one output: ..." or empty when no file is
// written by two single-file Overwrite or Append outputs.
QString outputsWritingSameFileText(const GraphScene *scene);

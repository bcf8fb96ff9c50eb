/*
 * Supplies the document tests with a transform that has parameters but passes its data through,
 * with nodes whose options differ from the defaults, and with helpers for writing and comparing
 * files. The test transforms have to be installed first, because the transform nodes built here
 * hold clones of installed prototypes. Nodes are then placed in a scene and joined by connections.
 * Once a test has run and saved such a scene, checkDocumentRunsAgain() repeats the run from the
 * saved document, in a new scene and from the command line, and compares the output bytes.
 */
#pragma once

#include "document/batchvalues.h"
#include "document/documentreader.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/notenode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "testdriver.h"
#include "testfiles.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QtTest>

// A pass-through transform with one parameter of several kinds, under the identifier it is
// built with; "Random" and "Sequence" carry the parameters of their older forms' upgrades.
class DocumentTestTransform : public PassThroughTransform
{
public:
    // A clone receives its parameters from the original instead.
    explicit DocumentTestTransform(const QString &identifier, bool withParameters = true)
        : m_identifier(identifier)
    {
        // A virtual call in a constructor runs this class's own version, which reads m_identifier;
        // the initializer list has set that by now.
        if (withParameters)
            defineParameters({}, false);
    }

    QString identifier() const override { return m_identifier; }
    QString displayName() const override { return m_identifier; }
    Transform *clone() const override
    {
        return cloneParametersInto(new DocumentTestTransform(m_identifier, false));
    }

    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override
    {
        Transform::defineParameters(upstream, remember);
        if (m_identifier == QLatin1String("Random")) {
            // The default 5 differs from the values the upgrade tests expect, so a stored value
            // that was not read would show.
            addParameter(
                new Parameter(ParameterType::Int, QStringLiteral("Maximum_Int"), QStringLiteral("Max"), 5));
            return;
        }
        if (m_identifier == QLatin1String("Sequence")) {
            // Each side gets a number and a date parameter, such as
            // User_Define_Minimum_Missing_Int and User_Define_Minimum_Missing_Date. An older
            // document holds a single value under the name without the ending, and the upgrade has
            // to pick one of the two.
            for (const QString &side : {QStringLiteral("Minimum"), QStringLiteral("Maximum")}) {
                const QString name = QStringLiteral("User_Define_%1_Missing").arg(side);
                addParameter(new Parameter(ParameterType::Int, name + QStringLiteral("_Int"), side, 5));
                addParameter(new Parameter(ParameterType::Date, name + QStringLiteral("_Date"), side,
                                           QDate(2000, 1, 1)));
            }
            return;
        }
        // value(0) gives null for an empty list, as in the call from the constructor, so the
        // column parameter then starts without an upstream node.
        UpstreamNode *first = upstream.value(0);
        addParameter(new Parameter(ParameterType::Text, QStringLiteral("Label"), QStringLiteral("Label"),
                                   QStringLiteral("none")));
        addParameter(new Parameter(ParameterType::Int, QStringLiteral("Count"), QStringLiteral("Count"), 3));
        addParameter(
            new Parameter(ParameterType::Real, QStringLiteral("Ratio"), QStringLiteral("Ratio"), 0.5));
        addParameter(
            new Parameter(ParameterType::Bool, QStringLiteral("Flag"), QStringLiteral("Flag"), false));
        addParameter(new Parameter(ParameterType::SingleColumn, QStringLiteral("Column"),
                                   QStringLiteral("Column"), first));
    }

private:
    QString m_identifier;
};

// The runnable test transforms, "Doc_Test", "Random" and "Sequence" as the prototypes.
inline void installDocumentTestTransforms()
{
    TransformFactories factories = runnableTestTransformFactories();
    // The factory captures identifier by copy. The loop variable refers into a temporary list that
    // is gone by the time a factory is called.
    for (const QString &identifier :
         {QStringLiteral("Doc_Test"), QStringLiteral("Random"), QStringLiteral("Sequence")})
        factories.append([identifier] { return new DocumentTestTransform(identifier); });
    installTransformPrototypes(factories);
}

inline void place(GraphScene *scene, Node *node, double x, double y)
{
    scene->addItem(node);
    node->setPos(x, y);
    node->connectToScene(scene);
}

inline void connectNodes(GraphScene *scene, Node *start, Node *end)
{
    scene->addItem(new Connection(start, end));
}

// An input with every option away from its default.
inline InputNode *fullInput(int id, const QString &path, const QString &alias)
{
    Schema schema;
    schema.inUse = true;
    // A caret, a space and, in the next list, an empty entry: texts that a list written as one
    // attribute has to bring back unchanged.
    schema.columnNames = QStringList {QStringLiteral("a^b"), QStringLiteral("c d")};
    schema.missingValues = QStringList {QString(), QStringLiteral("n/a")};
    schema.missingColumnsAction = 1;
    schema.reorderColumnsAction = 1;
    schema.extraColumnsAction = 2;
    return new InputNode(SourceKind::File, id, FileType::FixedWidth, QStringLiteral("Q3 sales (final)"), path,
                         QStringLiteral("Sheet 1"), QString(), true, Delimiter::Custom, QLatin1Char(';'),
                         true, Quoting::Unquoted, ColumnWidthsMode::Manual, {3, 5, 12},
                         QStringLiteral("ISO-8859-1"), true, true, false, 4, true, true, true,
                         MetaInfoPosition::EveryRow, QStringLiteral("{in.fname}"), QStringLiteral("Source"),
                         schema, alias, JsonArrayLayout::Wide, false);
}

// An output with every option away from its default.
inline OutputNode *fullOutput(int id, const QString &path, const QString &alias)
{
    // Flags that are switched off here are as telling as those switched on: an option that gets
    // lost on the way falls back to its default and then differs.
    OutputNodeOptions options;
    options.singleOrMulti = OutputFiles::MultipleFiles;
    options.multiFileConfirm = false;
    options.excelOutput = ExcelFormatsMode::Manual;
    options.jsonTypes = JsonTypesMode::Manual;
    options.bom = false;
    options.writeMode = WriteMode::Append;
    options.overwriteSheet = 0;
    options.xmlAboveRoot = QStringLiteral("top");
    options.xmlRoot = QStringLiteral("rows");
    options.xmlBelowRoot = QStringLiteral("below");
    options.xmlRow = QStringLiteral("row");
    options.htmlEncode = false;
    options.removeEmpty = false;
    options.quoting = OutputQuoting::Always;
    options.lineEndings = LineEnding::Unix;
    options.writeHeader = false;
    options.writeHeaderFirstAppendOnly = false;
    options.fileComment = QStringLiteral("made {date}");
    options.useStyleTemplate = true;
    options.styleTemplatePath = QStringLiteral("/styles/t.xlsx[Style]");
    // One of the last arguments is a list, 1 and 3, joined by the character 0x1F, which also
    // separates list entries in a document.
    return new OutputNode(id, SourceKind::File, FileType::DelimitedText, QStringLiteral("to the archive"),
                          alias, path, QStringLiteral("Out"), Delimiter::SemiColon, QLatin1Char('#'),
                          QStringLiteral("UTF-16"), options, QStringLiteral("2"),
                          QStringLiteral("1") + QChar(0x1F) + QStringLiteral("3"), QStringLiteral("4"),
                          QStringLiteral("/data/out_{date}.csv"), QString());
}

inline TransformNode *transformNode(int id, const QString &identifier, const QString &comment = QString())
{
    // The prototype is cloned without a check, so the identifier has to be installed beforehand;
    // transformItem() is the form that copes with a missing one. The id is fixed by the caller,
    // which lets a test find the node again after a read.
    return new TransformNode(id, comment, installedTransformPrototype(identifier)->clone());
}

// A transform item holding a clone of the registered prototype; null when there is none.
inline TransformNode *transformItem(const QString &identifier)
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    return prototype ? new TransformNode(prototype->clone()) : nullptr;
}

// The document text with the value of "last_saved_by", which holds the clock, taken out.
inline QString withoutLastSavedBy(QString text)
{
    // The pattern ends at the closing quote, so nothing after the value is touched. The element
    // itself stays in the text, and a document that lacks it still compares as different.
    text.replace(QRegularExpression(QStringLiteral("<last_saved_by value=\"[^\"]*\"/>")),
                 QStringLiteral("<last_saved_by/>"));
    return text;
}

// The lines of a written text file, without a byte order mark, line ends or empty lines.
inline QStringList fileLines(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Splitting at the line feed and then taking one carriage return off the end handles both
    // kinds of line end: "a\r\nb\n" and "a\nb\n" both give a and b.
    QStringList result = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : result) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return result;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write also counts as a failure. The file is closed when the function returns, so the
    // bytes can be read back by the caller or by another process.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The saved document, read into a new scene and run, and then run from the command line by the
// program itself, writes the output file it wrote when it was saved, without warnings.
inline void checkDocumentRunsAgain(const QString &documentPath, const QString &outPath)
{
    // The caller must have run the scene already, since the file found here is the measure for
    // both later runs. A failed check leaves this helper but not the calling test, which goes on
    // after the call although it is marked as failed.
    const QByteArray written = fileBytes(outPath);
    // The output is removed before each of the two runs, so a run that writes nothing cannot pass
    // on the file of the one before.
    QVERIFY(QFile::remove(outPath));

    GraphScene scene;
    QString error;
    QString warnings;
    QVERIFY2(
        readDocument(&scene, nullptr, nullptr, documentPath, nullptr, &error, &warnings, nullptr, nullptr),
        qPrintable(error));
    QCOMPARE(warnings, QString());
    scene.run(RunMode::All, true);
    QCOMPARE(fileBytes(outPath), written);

    QVERIFY(QFile::remove(outPath));
    const TestDriverRun run = runProgram({"-cli", documentPath});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));
    // An exit code of 0 would not reveal a printed warning, so the program has to stay silent as
    // well.
    QCOMPARE(run.output, QString());
    QCOMPARE(fileBytes(outPath), written);
}

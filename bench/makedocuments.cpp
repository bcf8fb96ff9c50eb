// Writes the documents that bench/compare runs, through the program's own document writer:
//
//     morvane_benchdocs FOLDER
//
// FOLDER must hold table.csv, codes.csv, table.json and table.xml (bench/makedata.py, a few rows
// are enough: the transforms take their columns from them). Each document reads the table under the alias
// "in" (Join and Lookup the table of codes under "codes" too) and writes to FOLDER under the
// alias "out", so a run binds them with -file in=... -file out=....

#include "benchdocuments.h"

#include "app/application.h"
#include "app/registry.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "transforms/filterterms.h"
#include "transforms/parameter.h"
#include "transforms/parameter_records.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The table's columns that the transforms look at, 0-based.
const int idColumn = 0;
const int firstNameColumn = 1;
const int lastNameColumn = 2;
const int cityColumn = 3;
const int amountColumn = 4;
const int dateColumn = 5;
const int quantityColumn = 6;
const int flagColumn = 7;
const int codeColumn = 8;
const int noteColumn = 9;
const int tableColumns = 10;
// The columns of the table of codes, 0-based.
const int codesCodeColumn = 0;
const int codesRegionColumn = 1;

// The rows of each city, most first.
bool writeCountDocument(const QDir &folder)
{
    GraphScene scene;
    InputNode *input = tableInput(folder);
    TransformNode *count = transformItem(QStringLiteral("Count"));
    if (!chain(scene, {input, count}))
        return false;
    defineOptions(count);
    setColumn(count, QStringLiteral("Column"), cityColumn);
    return runAndSave(scene, folder, QStringLiteral("count_city"), count);
}

// The sum of amount for each city (rows) and flag (columns), without totals.
bool writePivotDocument(const QDir &folder)
{
    GraphScene scene;
    InputNode *input = tableInput(folder);
    TransformNode *pivot = transformItem(QStringLiteral("Pivot"));
    if (!chain(scene, {input, pivot}))
        return false;
    defineOptions(pivot);
    Transform *transform = pivot->transform();
    Parameter *rows = transform->parameter(QStringLiteral("Columns"));
    rows->setValue(sortColumnsToVariant({{rows->columnIdForIndex(cityColumn + 1), true}}));
    Parameter *columns = transform->parameter(QStringLiteral("Rows"));
    columns->setValue(sortColumnsToVariant({{columns->columnIdForIndex(flagColumn + 1), true}}));
    setColumn(pivot, QStringLiteral("Sum"), amountColumn);
    transform->parameter(QStringLiteral("Totals"))->setValue(false);
    return runAndSave(scene, folder, QStringLiteral("pivot"), pivot);
}

void keepRowsWhere(TransformNode *filter, int column, const QString &text)
{
    Parameter *terms = filter->transform()->parameter(QStringLiteral("Columns"));
    FilterTerms kept;
    kept.conditions = {ColumnCondition(terms->columnIdForIndex(column + 1), ValueOperator::EqualTo, text)};
    terms->setValue(filterTermsToVariant(kept));
}

// Sum, average, minimum and maximum of amount: each a Stats item that adds its row to the table
// (its name in the first column), a Filter that keeps only that row, and the four rows stacked.
bool writeStatsDocument(const QDir &folder)
{
    const QStringList calculations {QStringLiteral("Sum"), QStringLiteral("Average"),
                                    QStringLiteral("Minimum"), QStringLiteral("Maximum")};
    GraphScene scene;
    InputNode *input = tableInput(folder);
    TransformNode *stack = transformItem(QStringLiteral("Stack"));
    if (!stack)
        return false;
    place(&scene, input, 0);
    place(&scene, stack, 720);
    QList<QPair<TransformNode *, TransformNode *>> branches;
    for (int i = 0; i < calculations.size(); ++i) {
        TransformNode *stats = transformItem(QStringLiteral("Stats"));
        TransformNode *filter = transformItem(QStringLiteral("Filter"));
        if (!stats || !filter)
            return false;
        place(&scene, stats, 240, 120.0 * i);
        place(&scene, filter, 480, 120.0 * i);
        scene.addItem(new Connection(input, stats));
        scene.addItem(new Connection(stats, filter));
        scene.addItem(new Connection(filter, stack));
        branches.append(qMakePair(stats, filter));
    }
    scene.run(RunMode::All, true);
    for (int i = 0; i < branches.size(); ++i) {
        TransformNode *stats = branches.at(i).first;
        defineOptions(stats);
        Parameter *columns = stats->transform()->parameter(QStringLiteral("Columns"));
        columns->setValue(columns->columnsVariant({amountColumn + 1}));
        stats->transform()->parameter(QStringLiteral("Calculation"))->setValue(calculations.at(i));
    }
    scene.run(RunMode::All, true);
    for (int i = 0; i < branches.size(); ++i) {
        defineOptions(branches.at(i).second);
        keepRowsWhere(branches.at(i).second, idColumn, calculations.at(i));
    }
    defineOptions(stack);
    return runAndSave(scene, folder, QStringLiteral("stats"), stack);
}

// The table (top) and the table of codes (bottom) into Join or Lookup on the code.
TransformNode *mergeWithCodes(GraphScene &scene, const QDir &folder, const QString &identifier)
{
    InputNode *table = tableInput(folder);
    auto *codes = new InputNode(FileType::DelimitedText, folder.filePath(QStringLiteral("codes.csv")),
                                QString(), QStringLiteral("codes"));
    TransformNode *merge = transformItem(identifier);
    if (!merge)
        return nullptr;
    place(&scene, table, 0);
    place(&scene, codes, 0, 160);
    place(&scene, merge, 240);
    scene.addItem(new Connection(table, merge));
    scene.addItem(new Connection(codes, merge));
    scene.run(RunMode::All, true);
    defineOptions(merge);
    return merge;
}

// The rows whose code is in the table of codes, with that table's columns.
bool writeJoinDocument(const QDir &folder)
{
    GraphScene scene;
    TransformNode *join = mergeWithCodes(scene, folder, QStringLiteral("Join"));
    if (!join)
        return false;
    setColumn(join, QStringLiteral("Column_1"), codeColumn);
    setColumn(join, QStringLiteral("Column_2"), codesCodeColumn);
    return runAndSave(scene, folder, QStringLiteral("join"), join);
}

// Every row with the region of its code added.
bool writeLookupDocument(const QDir &folder)
{
    GraphScene scene;
    TransformNode *lookup = mergeWithCodes(scene, folder, QStringLiteral("Lookup"));
    if (!lookup)
        return false;
    setColumn(lookup, QStringLiteral("Top_Lookup_Column"), codeColumn);
    setColumn(lookup, QStringLiteral("Bottom_Lookup_Column"), codesCodeColumn);
    setColumn(lookup, QStringLiteral("Bottom_Value_Column"), codesRegionColumn);
    return runAndSave(scene, folder, QStringLiteral("lookup"), lookup);
}

// The first row of each first and last name.
bool writeDedupeDocument(const QDir &folder)
{
    GraphScene scene;
    InputNode *input = tableInput(folder);
    TransformNode *dedupe = transformItem(QStringLiteral("Dedupe"));
    if (!chain(scene, {input, dedupe}))
        return false;
    defineOptions(dedupe);
    Parameter *columns = dedupe->transform()->parameter(QStringLiteral("Columns"));
    columns->setValue(columns->columnsVariant({firstNameColumn + 1, lastNameColumn + 1}));
    return runAndSave(scene, folder, QStringLiteral("dedupe"), dedupe);
}

// JSON or XML records read and written as CSV.
bool writeRecordsToCsvDocument(const QDir &folder, FileType inputType, const QString &inputName,
                               const QString &documentName)
{
    GraphScene scene;
    auto *input = new InputNode(inputType, folder.filePath(inputName), QString(), QStringLiteral("in"));
    if (!chain(scene, {input}))
        return false;
    return runAndSave(scene, folder, documentName, input);
}

// The transforms that rewrite, add or remove columns cell by cell, and Impute and Pseudonym.
bool writeColumnDocuments(const QDir &folder)
{
    // A constant column under the name the item gives it when none is set.
    return writeOneTransformDocument(
               folder, QStringLiteral("New_Col"), QStringLiteral("new_col"),
               [](TransformNode *n) {
                   Transform *t = n->transform();
                   t->parameter(QStringLiteral("New_Value"))->setValue(QStringLiteral("new"));
               })
        && writeOneTransformDocument(
               folder, QStringLiteral("Case"), QStringLiteral("case_upper"),
               [](TransformNode *n) {
                   Transform *t = n->transform();
                   setColumns(t, QStringLiteral("Columns"), {cityColumn});
                   t->parameter(QStringLiteral("Case"))->setValue(QStringLiteral("Upper case"));
               })
        // The first four characters of each note removed.
        && writeOneTransformDocument(
               folder, QStringLiteral("Chop"), QStringLiteral("chop"),
               [](TransformNode *n) {
                   Transform *t = n->transform();
                   setColumns(t, QStringLiteral("Columns"), {noteColumn});
                   t->parameter(QStringLiteral("Length"))->setValue(4);
                   t->parameter(QStringLiteral("From"))->setValue(QStringLiteral("Start"));
               })
        // Every "Oslo" within a city: a tenth of the cells change.
        && writeOneTransformDocument(
               folder, QStringLiteral("Replace_Multi"), QStringLiteral("replace_multi"),
               [](TransformNode *n) {
                   Transform *t = n->transform();
                   setColumns(t, QStringLiteral("Columns"), {cityColumn});
                   ReplaceTerm term;
                   term.matchType = ReplaceTermType::Text;
                   term.replace = QStringLiteral("Oslo");
                   term.with = QStringLiteral("OSL");
                   t->parameter(QStringLiteral("Replace"))->setValue(replaceTermsToVariant({term}));
               })
        && writeOneTransformDocument(
               folder, QStringLiteral("Calculate"), QStringLiteral("calculate"),
               [](TransformNode *n) {
                   Transform *t = n->transform();
                   t->parameter(QStringLiteral("Operation"))->setValue(QStringLiteral("* Multiply"));
                   t->parameter(QStringLiteral("Type1"))->setValue(QStringLiteral("Column"));
                   setColumn(n, QStringLiteral("Column1"), amountColumn);
                   t->parameter(QStringLiteral("Type2"))->setValue(QStringLiteral("Column"));
                   setColumn(n, QStringLiteral("Column2"), quantityColumn);
               })
        // Every column kept but date and code.
        && writeOneTransformDocument(folder, QStringLiteral("Remove"), QStringLiteral("remove_cols"),
                                     [](TransformNode *n) {
                                         Transform *t = n->transform();
                                         QList<int> kept;
                                         for (int c = 0; c < tableColumns; ++c) {
                                             if (c != dateColumn && c != codeColumn)
                                                 kept.append(c);
                                         }
                                         setColumns(t, QStringLiteral("Columns"), kept);
                                     })
        // Empty notes (a quarter of them) filled with the most common note of the rows of the same city.
        && writeOneTransformDocument(
               folder, QStringLiteral("Impute"), QStringLiteral("impute"),
               [](TransformNode *n) {
                   Transform *t = n->transform();
                   setColumns(t, QStringLiteral("Columns"), {noteColumn});
                   t->parameter(QStringLiteral("Using"))->setValue(QStringLiteral("Mode"));
                   t->parameter(QStringLiteral("Of"))
                       ->setValue(QStringLiteral("Rows with matching values for:"));
                   setColumns(t, QStringLiteral("Matching_Columns"), {cityColumn});
               })
        // A fixed seed, so that every run gives the same pseudonyms.
        && writeOneTransformDocument(folder, QStringLiteral("Pseudonym"), QStringLiteral("pseudonym"),
                                     [](TransformNode *n) {
                                         Transform *t = n->transform();
                                         setColumn(n, QStringLiteral("Column"), codeColumn);
                                         t->parameter(QStringLiteral("Seed"))->setValue(2026);
                                     });
}

// The table read and written again as it is, as CSV, JSON, Markdown, HTML, YAML, XML or a workbook.
bool writeCopyDocument(const QDir &folder, FileType outputType, const QString &outputName,
                       const QString &documentName)
{
    GraphScene scene;
    InputNode *input = tableInput(folder);
    auto *output = new OutputNode(outputType, folder.filePath(outputName), QString(), QStringLiteral("out"));
    place(&scene, input, 0);
    place(&scene, output, 240);
    scene.addItem(new Connection(input, output));
    return save(scene, folder.filePath(documentName));
}

// The rows flagged "Y", by city ascending and then amount descending.
bool writeFilterSortDocument(const QDir &folder)
{
    GraphScene scene;
    InputNode *input = tableInput(folder);
    TransformNode *filter = transformItem(QStringLiteral("Filter"));
    TransformNode *sort = transformItem(QStringLiteral("Sort"));
    if (!chain(scene, {input, filter, sort}))
        return false;
    defineOptions(filter);
    defineOptions(sort);
    keepRowsWhere(filter, flagColumn, QStringLiteral("Y"));
    Parameter *levels = sort->transform()->parameter(QStringLiteral("Columns"));
    levels->setValue(sortColumnsToVariant({{levels->columnIdForIndex(cityColumn + 1), true},
                                           {levels->columnIdForIndex(amountColumn + 1), false}}));
    return runAndSave(scene, folder, QStringLiteral("filter_sort"), sort);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(
            stderr,
            "Usage: morvane_benchdocs FOLDER (FOLDER holds table.csv, codes.csv, table.json, table.xml)\n");
        return 2;
    }
    const QDir folder(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    for (const char *name : {"table.csv", "codes.csv", "table.json", "table.xml"}) {
        if (!QFileInfo::exists(folder.filePath(QString::fromLatin1(name)))) {
            std::fprintf(stderr, "%s has no %s\n", argv[1], name);
            return 2;
        }
    }

    // Nothing of the user's: settings and folders live in a temporary home.
    QTemporaryDir home;
    if (!useTemporaryHome(home))
        return 1;
    // As the program does: the attributes of written documents come in one order.
    qSetGlobalQHashSeed(0);
    Application application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    const bool written = writeCopyDocument(folder, FileType::DelimitedText, QStringLiteral("csv_to_csv.csv"),
                                           QStringLiteral("csv_to_csv.transform"))
        && writeCopyDocument(folder, FileType::Json, QStringLiteral("csv_to_json.json"),
                             QStringLiteral("csv_to_json.transform"))
        && writeCopyDocument(folder, FileType::Markdown, QStringLiteral("csv_to_markdown.md"),
                             QStringLiteral("csv_to_markdown.transform"))
        && writeCopyDocument(folder, FileType::Html, QStringLiteral("csv_to_html.html"),
                             QStringLiteral("csv_to_html.transform"))
        && writeCopyDocument(folder, FileType::Yaml, QStringLiteral("csv_to_yaml.yaml"),
                             QStringLiteral("csv_to_yaml.transform"))
        && writeCopyDocument(folder, FileType::Xml, QStringLiteral("csv_to_xml.xml"),
                             QStringLiteral("csv_to_xml.transform"))
        && writeFilterSortDocument(folder) && writeCountDocument(folder) && writePivotDocument(folder)
        && writeStatsDocument(folder) && writeJoinDocument(folder) && writeLookupDocument(folder)
        && writeDedupeDocument(folder)
        && writeRecordsToCsvDocument(folder, FileType::Json, QStringLiteral("table.json"),
                                     QStringLiteral("json_to_csv"))
        && writeColumnDocuments(folder)
        && writeRecordsToCsvDocument(folder, FileType::Xml, QStringLiteral("table.xml"),
                                     QStringLiteral("xml_to_csv"))
        && writeCopyDocument(folder, FileType::ExcelXlsx, QStringLiteral("csv_to_xlsx.xlsx"),
                             QStringLiteral("csv_to_xlsx.transform"));
    return written ? 0 : 1;
}

// Writes the documents of bench/costs, one a job, through the program's own document writer:
//
//     morvane_costdocs FOLDER            the documents, into FOLDER
//     morvane_costdocs --list FOLDER     every transform's options as the cost table offers them
//
// FOLDER must hold table.csv (bench/makedata.py --costs), half.csv (--costs --every 2), codes.csv
// (--code-table) and small.csv; a few rows are enough. Each document reads the table under "in",
// the second table of a merge under "other", and writes under "out".

#include "benchdocuments.h"

#include "app/application.h"
#include "app/registry.h"
#include "graph/connection.h"
#include "graph/outputnode.h"
#include "transforms/filterterms.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "transforms/parameter_records.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"
#include "transforms/verifyrules.h"

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The cost table's columns, 0-based (bench/makedata.py --costs).
const int idColumn = 0;
// The javascript and substitute jobs name columns by number inside their script texts, counted
// from 1, so these constants do not reach them. $(2) there is amount (1 + 1), $(4) city, $(7)
// email, $(9) quantity and $(10) name. Moving a column means changing those texts too.
const int amountColumn = 1;
const int dateColumn = 2;
const int cityColumn = 3;
const int flagColumn = 4;
const int wordsColumn = 5;
const int emailColumn = 6;
const int codeColumn = 7;
const int quantityColumn = 8;
const int nameColumn = 9;
// The number of columns above, which remove_cols, reorder and unique_email loop over. A column
// added to the table without raising this would be missing from those three jobs, and split_rows
// counts on ten as well.
const int tableColumns = 10;
// The table of codes (--code-table).
const int codesCodeColumn = 0;

// The parameter is used without a check, so name must be one the transform has. Choices are given
// by their full text, spacing included, as in the comparison with three blanks after its sign.
// Running with --list prints the names and the choices to copy from.
void set(TransformNode *node, const QString &name, const QVariant &value)
{
    node->transform()->parameter(name)->setValue(value);
}

// Takes 0-based columns and leaves the shift to setColumns, so callers must not add 1 themselves:
// {3, 4, 7} goes in as 4, 5, 8. The order of the list is kept, which the reorder job depends on.
void setList(TransformNode *node, const QString &name, const QList<int> &columns)
{
    setColumns(node->transform(), name, columns);
}

// For options whose value is a structure holding column ids instead of a plain column. The id is
// asked of the parameter that will hold it, so the options must have been defined first. The shift
// by one is done here: column 4 is asked for as 5.
ColumnId columnId(TransformNode *node, const QString &name, int column)
{
    return node->transform()->parameter(name)->columnIdForIndex(column + 1);
}

// The table above a second CSV file of folder read under "other", both into one transform.
template<typename SetOptions>
bool writeTwoInputDocument(const QDir &folder, const QString &identifier, const QString &name,
                           const QString &otherFile, SetOptions setOptions)
{
    // Does by hand what chain() and writeOneTransformDocument do for a single input, since chain()
    // links each item to the one before it and cannot lead two inputs into one transform.
    GraphScene scene;
    InputNode *table = tableInput(folder);
    InputNode *other = tableInput(folder, otherFile, QStringLiteral("other"));
    TransformNode *node = transformItem(identifier);
    // transformItem gives null for an identifier that is not installed. It is tested before
    // place(), which uses the node unchecked.
    if (!node)
        return false;
    place(&scene, table, 0);
    // Set 160 below the table. Options named Top or Column_1 are given columns of the table in the
    // jobs below, and those named Bottom or Column_2 columns of this second file.
    place(&scene, other, 0, 160);
    place(&scene, node, 240);
    scene.addItem(new Connection(table, node));
    scene.addItem(new Connection(other, node));
    // The order of these four steps matters. The run reads both files, defineOptions then gives
    // the transform their columns, and only after that can setOptions turn a column number into a
    // value. runAndSave runs the graph again with the options in place before it adds the output.
    scene.run(RunMode::All, true);
    defineOptions(node);
    setOptions(node);
    return runAndSave(scene, folder, name, node);
}

// A file read and written again with nothing between: the readers' and writers' jobs. With
// overwriteSheet, an existing workbook keeps its other sheets and only the sheet is written anew.
bool writeFormatDocument(const QDir &folder, FileType inputType, const QString &inputName,
                         FileType outputType, const QString &outputName, const QString &name,
                         bool overwriteSheet = false)
{
    // Unlike the transform jobs, the graph is saved without being run. There are no options that
    // need the columns, so an input such as table.json does not have to be there when the document
    // is written, and main does not ask for it.
    GraphScene scene;
    auto *input = new InputNode(inputType, folder.filePath(inputName), QString(), QStringLiteral("in"));
    auto *output = new OutputNode(outputType, folder.filePath(outputName), QString(), QStringLiteral("out"));
    // Without the flag the output node keeps the write mode it was made with.
    if (overwriteSheet) {
        output->setWriteMode(WriteMode::Overwrite);
        output->setOverwriteSheet(1);
    }
    place(&scene, input, 0);
    place(&scene, output, 240);
    scene.addItem(new Connection(input, output));
    // save() rewrites both paths relative to folder first, which is why the nodes can be given
    // full paths above.
    return save(scene, folder.filePath(name + QStringLiteral(".transform")));
}

// Two CSV files read and each written again: the read-and-write of a merge's two inputs.
bool writePairDocument(const QDir &folder)
{
    // Two separate input and output pairs in one graph, with no link between them. As in
    // writeFormatDocument nothing is run before saving. The outputs need different aliases and
    // different files, because both belong to the same document.
    GraphScene scene;
    InputNode *table = tableInput(folder);
    InputNode *other = tableInput(folder, QStringLiteral("half.csv"), QStringLiteral("other"));
    auto *output = new OutputNode(FileType::DelimitedText, folder.filePath(QStringLiteral("write.csv")), QString(),
                                  QStringLiteral("out"));
    auto *otherOutput = new OutputNode(FileType::DelimitedText, folder.filePath(QStringLiteral("write_other.csv")),
                                       QString(), QStringLiteral("out_other"));
    place(&scene, table, 0);
    place(&scene, other, 0, 160);
    place(&scene, output, 240);
    place(&scene, otherOutput, 240, 160);
    scene.addItem(new Connection(table, output));
    scene.addItem(new Connection(other, otherOutput));
    return save(scene, folder.filePath(QStringLiteral("write_csv_pair.transform")));
}

// Writes 19 documents: ten writers, six readers, two overwriting writers and the pair. The first
// failure ends the function, and documents already written stay in the folder.
bool writeFormatDocuments(const QDir &folder)
{
    // extension names the data file and name the document, and the two can differ: Markdown writes
    // write.md from the document write_markdown.transform, and fixed width reads table.txt from
    // read_fixed.transform.
    struct Format
    {
        FileType type;
        const char *extension;
        const char *name;
    };
    // All ten read the same table.csv, so the documents differ in the output format alone and
    // their times can be set against each other.
    const Format writers[] = {
        {FileType::DelimitedText, "csv", "csv"},   {FileType::Json, "json", "json"},
        {FileType::Xml, "xml", "xml"},             {FileType::ExcelXlsx, "xlsx", "xlsx"},
        {FileType::ExcelXls, "xls", "xls"},        {FileType::Html, "html", "html"},
        {FileType::Markdown, "md", "markdown"},    {FileType::Yaml, "yaml", "yaml"},
        {FileType::PlainText, "txt", "text"},      {FileType::VCard, "vcf", "vcard"},
    };
    // Delimited text is not listed because write_csv already reads table.csv and writes CSV. The
    // six write the same read.csv, so here the input format is what varies.
    const Format readers[] = {
        {FileType::Json, "json", "json"},       {FileType::Xml, "xml", "xml"},
        {FileType::ExcelXlsx, "xlsx", "xlsx"},  {FileType::ExcelXls, "xls", "xls"},
        {FileType::FixedWidth, "txt", "fixed"}, {FileType::VCard, "vcf", "vcard"},
    };
    for (const Format &w : writers) {
        const QString extension = QString::fromLatin1(w.extension);
        if (!writeFormatDocument(folder, FileType::DelimitedText, QStringLiteral("table.csv"), w.type,
                                 QStringLiteral("write.") + extension,
                                 QStringLiteral("write_") + QString::fromLatin1(w.name)))
            return false;
    }
    // The input must carry the base name table and the extension given above, for example
    // table.xlsx for read_xlsx.
    for (const Format &r : readers) {
        const QString extension = QString::fromLatin1(r.extension);
        if (!writeFormatDocument(folder, r.type, QStringLiteral("table.") + extension, FileType::DelimitedText,
                                 QStringLiteral("read.csv"), QStringLiteral("read_") + QString::fromLatin1(r.name)))
            return false;
    }
    // The workbook of the previous run written over, as every scheduled run does.
    const Format overwriters[] = {{FileType::ExcelXlsx, "xlsx", "xlsx"}, {FileType::ExcelXls, "xls", "xls"}};
    // The file names are those of the plain writers, write.xlsx and write.xls, so write_xlsx_over
    // goes to the same workbook that write_xlsx makes. Only the document name and the write mode
    // differ.
    for (const Format &w : overwriters) {
        const QString extension = QString::fromLatin1(w.extension);
        if (!writeFormatDocument(folder, FileType::DelimitedText, QStringLiteral("table.csv"), w.type,
                                 QStringLiteral("write.") + extension,
                                 QStringLiteral("write_%1_over").arg(QString::fromLatin1(w.name)), true))
            return false;
    }
    // Comes last, so its result is the result of the whole function once the loops have got
    // through.
    return writePairDocument(folder);
}

// The transforms from Bin to Scale, in one chain of calls joined by &&. They run in the order
// written, and the first that fails keeps the rest from being written. The second text of each
// call is the transform's identifier and the third the document's file name, so a transform with
// several jobs needs a different name for each. The lambdas are called after the table has been
// read and the options defined, which is what lets them name columns.
bool writeColumnJobs(const QDir &folder)
{
    return writeOneTransformDocument(folder, QStringLiteral("Bin"), QStringLiteral("bin"),
                                     [](TransformNode *n) {
                                         // The bin size goes in as a floating-point 1000.0, in the
                                         // option for real numbers.
                                         setColumn(n, QStringLiteral("Column"), amountColumn);
                                         set(n, QStringLiteral("Bin_Size_Real"), 1000.0);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Calculate"), QStringLiteral("calculate"),
                                     [](TransformNode *n) {
                                         set(n, QStringLiteral("Operation"), QStringLiteral("* Multiply"));
                                         // Amount times quantity within each row. Some amounts are
                                         // empty, so the job also passes over rows with one factor
                                         // missing.
                                         setColumn(n, QStringLiteral("Column1"), amountColumn);
                                         setColumn(n, QStringLiteral("Column2"), quantityColumn);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Case"), QStringLiteral("case_title"),
                                     [](TransformNode *n) {
                                         // The column whose cells hold several words, so title
                                         // case has more than one word to change in a cell.
                                         setList(n, QStringLiteral("Columns"), {wordsColumn});
                                         set(n, QStringLiteral("Case"), QStringLiteral("Title case"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Chop"), QStringLiteral("chop"),
                                     [](TransformNode *n) {
                                         // Only the length is set. Which end is cut, and any other
                                         // option, stays as the transform defines it.
                                         setList(n, QStringLiteral("Columns"), {codeColumn});
                                         set(n, QStringLiteral("Length"), 3);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Clone"), QStringLiteral("clone"),
                                     [](TransformNode *) {})
        // The fuzzy search over a column of two values, against its clock.
        && writeOneTransformDocument(folder, QStringLiteral("Cluster"), QStringLiteral("cluster_auto"),
                                     [](TransformNode *n) {
                                         // The document is named cluster_auto because Cluster has
                                         // two jobs, and the next one would overwrite a file named
                                         // after the transform alone.
                                         setColumn(n, QStringLiteral("Column"), flagColumn);
                                         set(n, QStringLiteral("Clustering"), QStringLiteral("Automatic"));
                                         set(n, QStringLiteral("Max_Auto_Time"), 10);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Cluster"), QStringLiteral("cluster_manual"),
                                     [](TransformNode *n) {
                                         // The terms are one text with a line break between them,
                                         // five cities here, and not a list.
                                         setColumn(n, QStringLiteral("Column"), cityColumn);
                                         set(n, QStringLiteral("Terms"),
                                             QStringLiteral("Oslo\nBergen\nStockholm\nHelsinki\nParis"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Compare_Cols"), QStringLiteral("compare_cols"),
                                     [](TransformNode *n) {
                                         // The same two number columns as in the calculate job,
                                         // compared instead of multiplied.
                                         setColumn(n, QStringLiteral("Column1"), amountColumn);
                                         set(n, QStringLiteral("Comparison"),
                                             QStringLiteral(">   Greater than"));
                                         setColumn(n, QStringLiteral("Column2"), quantityColumn);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Concat"), QStringLiteral("concat_cols"),
                                     [](TransformNode *n) {
                                         // Joined with a dash in the order listed, so the parts
                                         // come as city, flag, code.
                                         setList(n, QStringLiteral("Columns"), {cityColumn, flagColumn, codeColumn});
                                         set(n, QStringLiteral("Delimiter"), QStringLiteral("-"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Concat_Rows"), QStringLiteral("concat_rows_key"),
                                     [](TransformNode *n) {
                                         set(n, QStringLiteral("Mode"), QStringLiteral("By key"));
                                         // Here Key_Column is an existing column and so is set by
                                         // number. Gather has an option of the same name that
                                         // takes the text of a new heading.
                                         setColumn(n, QStringLiteral("Key_Column"), cityColumn);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Concat_Rows"), QStringLiteral("concat_rows_fixed"),
                                     [](TransformNode *n) { set(n, QStringLiteral("Rows"), 2); })
        // A row ends at every N of the flag column.
        && writeOneTransformDocument(folder, QStringLiteral("Concat_Rows"), QStringLiteral("concat_rows_variable"),
                                     [](TransformNode *n) {
                                         set(n, QStringLiteral("Mode"), QStringLiteral("Variable"));
                                         set(n, QStringLiteral("While_Or_Until"), QStringLiteral("Until"));
                                         set(n, QStringLiteral("Matches"), QStringLiteral("=   Equal to"));
                                         set(n, QStringLiteral("Value"), QStringLiteral("N"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Copy"), QStringLiteral("copy_cols"),
                                     [](TransformNode *n) {
                                         // Two text columns, copied in one job.
                                         setList(n, QStringLiteral("Columns"), {cityColumn, emailColumn});
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Correlate"), QStringLiteral("correlate"),
                                     [](TransformNode *n) {
                                         // Needs at least two columns of numbers to compare, and
                                         // amount and quantity are the pair the other numeric jobs
                                         // use as well.
                                         setList(n, QStringLiteral("Columns"), {amountColumn, quantityColumn});
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Count"), QStringLiteral("count_email"),
                                     [](TransformNode *n) { setColumn(n, QStringLiteral("Column"), emailColumn); })
        && writeTwoInputDocument(folder, QStringLiteral("Cross"), QStringLiteral("cross_3"),
                                 QStringLiteral("small.csv"), [](TransformNode *) {})
        && writeOneTransformDocument(folder, QStringLiteral("Date_Format"), QStringLiteral("date_format"),
                                     [](TransformNode *n) {
                                         // Only the column is chosen. The format to write is the
                                         // one the transform starts with.
                                         setList(n, QStringLiteral("Columns"), {dateColumn});
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Decode"), QStringLiteral("decode_url"),
                                     [](TransformNode *n) {
                                         // Each address has an @, which URL encoding writes as
                                         // %40, so there is something to encode in each cell. The
                                         // option is called Decode even though this choice
                                         // encodes.
                                         setList(n, QStringLiteral("Columns"), {emailColumn});
                                         set(n, QStringLiteral("Decode"), QStringLiteral("To URL encoding"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Dedupe"), QStringLiteral("dedupe_name"),
                                     [](TransformNode *n) { setList(n, QStringLiteral("Columns"), {nameColumn}); })
        && writeOneTransformDocument(folder, QStringLiteral("Dedupe"), QStringLiteral("dedupe_info"),
                                     [](TransformNode *n) {
                                         // The same column as dedupe_name, so the two jobs differ
                                         // only in whether duplicates are dropped or marked.
                                         setList(n, QStringLiteral("Columns"), {nameColumn});
                                         set(n, QStringLiteral("Dedupe_Mode"),
                                             QStringLiteral("Add duplicate information"));
                                     })
        && writeTwoInputDocument(folder, QStringLiteral("Difference"), QStringLiteral("difference_keys"),
                                 QStringLiteral("half.csv"), [](TransformNode *n) {
                                     set(n, QStringLiteral("By"), QStringLiteral("Key columns"));
                                     // half.csv has the columns of table.csv with every second
                                     // row, so idColumn is right for both sides. The keys present
                                     // in both files are the even ids, and the odd ones are found
                                     // in the table alone.
                                     setColumn(n, QStringLiteral("Top_Key_Column"), idColumn);
                                     setColumn(n, QStringLiteral("Bottom_Key_Column"), idColumn);
                                 })
        && writeOneTransformDocument(folder, QStringLiteral("Extract"), QStringLiteral("extract_regex"),
                                     [](TransformNode *n) {
                                         // The pattern takes the @ and all that follows, to the
                                         // end of the cell, so the extracted text begins with the
                                         // @.
                                         setList(n, QStringLiteral("Columns"), {emailColumn});
                                         set(n, QStringLiteral("Using"), QStringLiteral("Regex"));
                                         set(n, QStringLiteral("Matching"), QStringLiteral("@.*$"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Fill"), QStringLiteral("fill_down"),
                                     [](TransformNode *n) { setList(n, QStringLiteral("Columns"), {amountColumn}); })
        && writeOneTransformDocument(folder, QStringLiteral("Filter"), QStringLiteral("filter"),
                                     [](TransformNode *n) {
                                         // The option's value is a whole structure of terms, so
                                         // set() with a plain column would not do. The parameter
                                         // is fetched once, because it both supplies the column id
                                         // and receives the finished value.
                                         Parameter *terms = n->transform()->parameter(QStringLiteral("Columns"));
                                         FilterTerms kept;
                                         // One condition, flag equal to Y. The column is shifted
                                         // by hand here, 4 to 5, since columnIdForIndex counts
                                         // from 1.
                                         kept.conditions = {ColumnCondition(terms->columnIdForIndex(flagColumn + 1),
                                                                            ValueOperator::EqualTo,
                                                                            QStringLiteral("Y"))};
                                         // The structure has to be packed into a variant before
                                         // the parameter can take it. Until this call the
                                         // transform knows nothing of the condition.
                                         terms->setValue(filterTermsToVariant(kept));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Gather"), QStringLiteral("gather"),
                                     [](TransformNode *n) {
                                         // The two columns are gathered into pairs, so a row with
                                         // an amount and a quantity yields two. Key_Column and
                                         // Value_Column are headings for new columns, which is why
                                         // they are set as text and not through setColumn.
                                         setList(n, QStringLiteral("Columns"), {amountColumn, quantityColumn});
                                         set(n, QStringLiteral("Key_Column"), QStringLiteral("measure"));
                                         set(n, QStringLiteral("Value_Column"), QStringLiteral("value"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Hash"), QStringLiteral("hash_sha256"),
                                     [](TransformNode *n) {
                                         // The secret is given a fixed text further down so that
                                         // the saved document does not change from one writing to
                                         // the next.
                                         setList(n, QStringLiteral("Columns"), {emailColumn});
                                         set(n, QStringLiteral("Hashing"), QStringLiteral("SHA-256"));
                                         // The item draws one anew for each item made; unused by SHA-256.
                                         set(n, QStringLiteral("Secret"), QStringLiteral("bench"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Header"), QStringLiteral("header"),
                                     [](TransformNode *) {})
        && writeOneTransformDocument(folder, QStringLiteral("If"), QStringLiteral("if"),
                                     [](TransformNode *n) {
                                         // A structure of branches tried against each row, with a
                                         // value for rows that match none. It has one branch here:
                                         // flag Y gives flagged, and any other flag gives plain.
                                         IfConditions conditions;
                                         IfBranch branch;
                                         // The id comes from the parameter named If, the same one
                                         // that takes the finished structure below. Transform and
                                         // parameter share that name.
                                         branch.conditions = {ColumnCondition(columnId(n, QStringLiteral("If"), flagColumn),
                                                                              ValueOperator::EqualTo,
                                                                              QStringLiteral("Y"))};
                                         branch.value = QStringLiteral("flagged");
                                         conditions.branches = {branch};
                                         // Without a text here the rows whose flag is not Y would
                                         // be left with the structure's own default.
                                         conditions.elseValue = QStringLiteral("plain");
                                         set(n, QStringLiteral("If"), ifConditionsToVariant(conditions));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Impute"), QStringLiteral("impute_average"),
                                     [](TransformNode *n) {
                                         // The amount column is the one with empty cells, about a
                                         // twentieth of them, and those are what there is to fill
                                         // in.
                                         setList(n, QStringLiteral("Columns"), {amountColumn});
                                         set(n, QStringLiteral("Using"), QStringLiteral("Average"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Impute"), QStringLiteral("impute_by_city"),
                                     [](TransformNode *n) {
                                         // The same cells as in impute_average, but each is filled
                                         // from the rows of its own city, so a value has to be
                                         // worked out for each city instead of one for the column.
                                         setList(n, QStringLiteral("Columns"), {amountColumn});
                                         set(n, QStringLiteral("Using"), QStringLiteral("Median"));
                                         set(n, QStringLiteral("Of"), QStringLiteral("Rows with matching values for:"));
                                         // Goes with the choice set just above, whose text ends in
                                         // a colon because this list completes it. Setting one
                                         // without the other would not describe the job.
                                         setList(n, QStringLiteral("Matching_Columns"), {cityColumn});
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Insert"), QStringLiteral("insert"),
                                     [](TransformNode *n) {
                                         // Where in the cell the text goes is left to the
                                         // transform's default.
                                         setList(n, QStringLiteral("Columns"), {codeColumn});
                                         set(n, QStringLiteral("Insert"), QStringLiteral("X-"));
                                     })
        // Each row's id looked up among the even ids of the other table, between them.
        && writeTwoInputDocument(folder, QStringLiteral("Interpolate"), QStringLiteral("interpolate"),
                                 QStringLiteral("half.csv"), [](TransformNode *n) {
                                     // An even id has its match in the other file. An odd one such
                                     // as 101 has none and lies between 100 and 102, the case this
                                     // transform is for.
                                     setColumn(n, QStringLiteral("Top_Sample_Column"), idColumn);
                                     setColumn(n, QStringLiteral("Bottom_Sample_Column"), idColumn);
                                     // A column of the second file. Quantity is used because a
                                     // value between two others has to be a number.
                                     setColumn(n, QStringLiteral("Bottom_Value_Column"), quantityColumn);
                                 })
        && writeTwoInputDocument(folder, QStringLiteral("Intersect"), QStringLiteral("intersect"),
                                 QStringLiteral("half.csv"), [](TransformNode *n) {
                                     // Only ids found in both files meet the condition, which with
                                     // half.csv are the even ones. The subtract job uses the same
                                     // columns and files for the opposite question.
                                     setColumn(n, QStringLiteral("Column_1"), idColumn);
                                     setColumn(n, QStringLiteral("Column_2"), idColumn);
                                 })
        && writeOneTransformDocument(folder, QStringLiteral("Javascript"), QStringLiteral("javascript"),
                                     [](TransformNode *n) {
                                         set(n, QStringLiteral("Script"),
                                             QStringLiteral("return $(9) * 2 + $(2);"));
                                     })
        && writeTwoInputDocument(folder, QStringLiteral("Join"), QStringLiteral("join_codes"),
                                 QStringLiteral("codes.csv"), [](TransformNode *n) {
                                     // The two files are laid out differently here, so the sides
                                     // need different constants: column 7 of the table is matched
                                     // with column 0 of the codes.
                                     setColumn(n, QStringLiteral("Column_1"), codeColumn);
                                     setColumn(n, QStringLiteral("Column_2"), codesCodeColumn);
                                 })
        && writeTwoInputDocument(folder, QStringLiteral("Join"), QStringLiteral("join_row_number"),
                                 QStringLiteral("table.csv"), [](TransformNode *n) {
                                     set(n, QStringLiteral("By"), QStringLiteral("Row number"));
                                 })
        && writeTwoInputDocument(folder, QStringLiteral("Lookup"), QStringLiteral("lookup_id"),
                                 QStringLiteral("half.csv"), [](TransformNode *n) {
                                     // Half of the lookups succeed: even ids are in half.csv and
                                     // odd ids are not, so both outcomes are part of the job.
                                     setColumn(n, QStringLiteral("Top_Lookup_Column"), idColumn);
                                     setColumn(n, QStringLiteral("Bottom_Lookup_Column"), idColumn);
                                     // Taken from the second file, where email has the same
                                     // position as in the table.
                                     setColumn(n, QStringLiteral("Bottom_Value_Column"), emailColumn);
                                 })
        && writeOneTransformDocument(folder, QStringLiteral("Moving"), QStringLiteral("moving_median"),
                                     [](TransformNode *n) {
                                         // A median over an interval of 100 rows has to follow the
                                         // order of the values as the interval moves on, which
                                         // costs more than keeping a running sum as an average
                                         // can.
                                         setColumn(n, QStringLiteral("Column"), amountColumn);
                                         set(n, QStringLiteral("Calculation"), QStringLiteral("Median"));
                                         set(n, QStringLiteral("Interval"), 100);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("New_Col"), QStringLiteral("new_col"),
                                     [](TransformNode *n) {
                                         set(n, QStringLiteral("New_Name"), QStringLiteral("source"));
                                         set(n, QStringLiteral("New_Value"), QStringLiteral("bench"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("New_Rows"), QStringLiteral("new_rows"),
                                     [](TransformNode *n) {
                                         set(n, QStringLiteral("Number_Const_Name"), 1);
                                         set(n, QStringLiteral("As_Name"), QStringLiteral("Copied row(s)"));
                                         set(n, QStringLiteral("Location_Name"), QStringLiteral("Below each row"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Ngram"), QStringLiteral("ngram"),
                                     [](TransformNode *n) {
                                         // Runs on the words column, while the three ngram jobs
                                         // that follow use the addresses.
                                         setColumn(n, QStringLiteral("Column"), wordsColumn);
                                         set(n, QStringLiteral("Max_N"), 2);
                                     })
        // Nearly every email's name, number and domain make n-grams of their own: millions of them.
        && writeOneTransformDocument(folder, QStringLiteral("Ngram"), QStringLiteral("ngram_1"),
                                     [](TransformNode *n) {
                                         // The first of three documents that are alike except for
                                         // Max_N, which goes 1, 2, 3, so the cost of longer
                                         // n-grams can be read from their difference. Keep their
                                         // other options the same.
                                         setColumn(n, QStringLiteral("Column"), emailColumn);
                                         set(n, QStringLiteral("Max_N"), 1);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Ngram"), QStringLiteral("ngram_2"),
                                     [](TransformNode *n) {
                                         // With 2, single words are counted along with pairs,
                                         // because the option is the longest length and not the
                                         // only one.
                                         setColumn(n, QStringLiteral("Column"), emailColumn);
                                         set(n, QStringLiteral("Max_N"), 2);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Ngram"), QStringLiteral("ngram_3"),
                                     [](TransformNode *n) {
                                         // The largest of the three. Each cell adds its single
                                         // words, its pairs and its runs of three.
                                         setColumn(n, QStringLiteral("Column"), emailColumn);
                                         set(n, QStringLiteral("Max_N"), 3);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Num_Base"), QStringLiteral("num_base"),
                                     [](TransformNode *n) {
                                         // The ids are whole numbers written in base 10, which is
                                         // what From states. The base to convert to is left as the
                                         // transform sets it.
                                         setList(n, QStringLiteral("Columns"), {idColumn});
                                         set(n, QStringLiteral("From"), 10);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Num_Format"), QStringLiteral("num_format"),
                                     [](TransformNode *n) {
                                         // One decimal and grouped thousands, so an amount of
                                         // 1,000 or more is changed in two ways.
                                         setList(n, QStringLiteral("Columns"), {amountColumn});
                                         set(n, QStringLiteral("Precision"), 1);
                                         set(n, QStringLiteral("Group_Separator"), true);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Offset"), QStringLiteral("offset"),
                                     [](TransformNode *n) {
                                         // Moves a single column against the others by one row, so
                                         // cells of a row no longer all come from the same input
                                         // row.
                                         setList(n, QStringLiteral("Columns"), {amountColumn});
                                         set(n, QStringLiteral("Offset_Amount"), 1);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Outliers"), QStringLiteral("outliers"),
                                     [](TransformNode *n) {
                                         // The scores are asked for as well, so the job includes
                                         // adding their output and not just finding the outliers.
                                         setColumn(n, QStringLiteral("Column"), amountColumn);
                                         set(n, QStringLiteral("Add_Scores"), true);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Pad"), QStringLiteral("pad"),
                                     [](TransformNode *n) { setList(n, QStringLiteral("Columns"), {idColumn}); })
        && writeOneTransformDocument(folder, QStringLiteral("Pivot"), QStringLiteral("pivot"),
                                     [](TransformNode *n) {
                                         // Mind the names: the variable rows holds the parameter
                                         // called Columns and gets city, while the variable
                                         // columns holds the one called Rows and gets flag. Follow
                                         // the parameter names when changing either.
                                         Transform *t = n->transform();
                                         Parameter *rows = t->parameter(QStringLiteral("Columns"));
                                         // Each entry pairs a column id with a direction, the same
                                         // form the sort jobs use, and the id is taken from the
                                         // parameter that will hold it.
                                         rows->setValue(sortColumnsToVariant({{rows->columnIdForIndex(cityColumn + 1), true}}));
                                         Parameter *columns = t->parameter(QStringLiteral("Rows"));
                                         // Flag has two values, Y and N, so this side of the pivot
                                         // stays narrow.
                                         columns->setValue(
                                             sortColumnsToVariant({{columns->columnIdForIndex(flagColumn + 1), true}}));
                                         // The value added up for each pair of city and flag.
                                         setColumn(n, QStringLiteral("Sum"), amountColumn);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Pseudonym"), QStringLiteral("pseudonym_email"),
                                     [](TransformNode *n) {
                                         // The seed is fixed, as in the random and sample_1000
                                         // jobs, so that runs of the document can be compared with
                                         // each other.
                                         setColumn(n, QStringLiteral("Column"), emailColumn);
                                         set(n, QStringLiteral("Seed"), 2026);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Random"), QStringLiteral("random"),
                                     [](TransformNode *n) {
                                         set(n, QStringLiteral("Type"), QStringLiteral("Integer"));
                                         set(n, QStringLiteral("Seed"), 2026);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Remove"), QStringLiteral("remove_cols"),
                                     [](TransformNode *n) {
                                         // Gathers each column except words (5) and email (6),
                                         // which leaves eight: 0 to 4 and 7 to 9. The loop skips
                                         // by constant, so the list stays right if the columns are
                                         // renumbered.
                                         QList<int> kept;
                                         for (int c = 0; c < tableColumns; ++c) {
                                             if (c != wordsColumn && c != emailColumn)
                                                 kept.append(c);
                                         }
                                         setList(n, QStringLiteral("Columns"), kept);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Rename_Cols"), QStringLiteral("rename_cols"),
                                     [](TransformNode *n) {
                                         // Columns are identified by id and not by their present
                                         // heading, so the ids must come from this parameter once
                                         // the options are defined.
                                         Parameter *p = n->transform()->parameter(QStringLiteral("RenameColumns"));
                                         // Only city and amount are listed, each with its new
                                         // heading. The value is a list of pairs, packed into a
                                         // variant like the other structured options.
                                         p->setValue(renameColumnsToVariant(
                                             {{p->columnIdForIndex(cityColumn + 1), QStringLiteral("town")},
                                              {p->columnIdForIndex(amountColumn + 1), QStringLiteral("sum")}}));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Reorder"), QStringLiteral("reorder"),
                                     [](TransformNode *n) {
                                         // Counts down from 9 to 0, so each of the ten columns is
                                         // named once and the list is a full reversal. The order
                                         // passes unchanged through setList into the option.
                                         QList<int> reversed;
                                         for (int c = tableColumns - 1; c >= 0; --c)
                                             reversed.append(c);
                                         setList(n, QStringLiteral("Columns"), reversed);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Replace_Multi"), QStringLiteral("replace_text"),
                                     [](TransformNode *n) {
                                         // Restricted to the city column, where Oslo is one of the
                                         // values.
                                         setList(n, QStringLiteral("Columns"), {cityColumn});
                                         // The match type is not set, so the term keeps its
                                         // default, and the next job differs in asking for a
                                         // regular expression.
                                         ReplaceTerm term;
                                         term.replace = QStringLiteral("Oslo");
                                         term.with = QStringLiteral("OSL");
                                         set(n, QStringLiteral("Replace"), replaceTermsToVariant({term}));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Replace_Multi"), QStringLiteral("replace_regex"),
                                     [](TransformNode *n) {
                                         // Works on the addresses, because the pattern needs an @
                                         // after the digits.
                                         setList(n, QStringLiteral("Columns"), {emailColumn});
                                         ReplaceTerm term;
                                         // Must be set for the pattern to be read as one.
                                         // Otherwise its brackets and plus sign would be looked
                                         // for as they stand.
                                         term.matchType = ReplaceTermType::Regex;
                                         // Matches the digits directly before the @, and the @
                                         // with them. The replacement puts the @ back, so abc12@
                                         // becomes abc@. Digits elsewhere in the address are left
                                         // alone.
                                         term.replace = QStringLiteral("[0-9]+@");
                                         term.with = QStringLiteral("@");
                                         set(n, QStringLiteral("Replace"), replaceTermsToVariant({term}));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Reshape"), QStringLiteral("reshape"),
                                     [](TransformNode *n) { set(n, QStringLiteral("New_Size"), 5); })
        && writeOneTransformDocument(folder, QStringLiteral("Row_Num"), QStringLiteral("row_num"),
                                     [](TransformNode *) {})
        && writeOneTransformDocument(folder, QStringLiteral("Sample"), QStringLiteral("sample_1000"),
                                     [](TransformNode *n) {
                                         set(n, QStringLiteral("Rows"), 1000);
                                         set(n, QStringLiteral("Spread"), QStringLiteral("Randomly (for quality)"));
                                         set(n, QStringLiteral("Seed"), 2026);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Scale"), QStringLiteral("scale"),
                                     [](TransformNode *n) {
                                         // Quantity has no empty cells to allow for in the choice
                                         // of job, and Each column makes its minimum and maximum
                                         // come from that column alone.
                                         setList(n, QStringLiteral("Columns"), {quantityColumn});
                                         set(n, QStringLiteral("By"), QStringLiteral("Minimum & Maximum"));
                                         set(n, QStringLiteral("Of"), QStringLiteral("Each column"));
                                     });
}

// amount a number and not empty (a twentieth are empty), email an address: warnings, which the
// filter counts as fails, where an error would stop the run.
bool writeVerifyDocument(const QDir &folder, const QString &filter, const QString &name)
{
    // The lambda refers to the caller's filter without copying it. That holds because
    // writeOneTransformDocument calls it before it returns and does not store it.
    return writeOneTransformDocument(folder, QStringLiteral("Verify"), name, [&filter](TransformNode *n) {
        Parameter *p = n->transform()->parameter(QStringLiteral("Rules"));
        // Starts from the rules the option already has once defined, not from an empty set. The
        // changes are made to this local object and reach the transform with setValue below.
        VerifyRules rules = p->verifyRulesValue();
        // Both ids are needed several times, so they are looked up once: amount as number 2 and
        // email as number 7, counted from 1.
        const ColumnId amount = p->columnIdForIndex(amountColumn + 1);
        const ColumnId email = p->columnIdForIndex(emailColumn + 1);
        // Rule 1 asks for a real number, and this states that the amounts are to be taken as such.
        // Email gets no type, since its rule looks at text.
        rules.setColumnRuleValueType(amount, VerifyValueType::NumericReal);
        // 1: a real number; 7: not empty; 30: an email address.
        rules.setColumnRule(amount, 1, QString(), VerifySeverity::Warning, true);
        // Amount carries two rules, and this is the one the empty cells break.
        rules.setColumnRule(amount, 7, QVariant(), VerifySeverity::Warning, true);
        // Written as a warning like the two above. A single rule left as an error could end the
        // run before the filter has anything to do.
        rules.setColumnRule(email, 30, QVariant(), VerifySeverity::Warning, true);
        // The rules are complete at this point. A rule added after this line would not be in the
        // saved document.
        p->setValue(verifyRulesToVariant(rules));
        set(n, QStringLiteral("Keep_Remove_rows"), filter);
        // The rows with warnings: not those without fails.
        set(n, QStringLiteral("No_Fail"), false);
    });
}

// Verify's rule of no repeated values on the email column, whose texts are nearly all distinct.
bool writeDuplicatesDocument(const QDir &folder, const QString &filter, const QString &name)
{
    // Built like writeVerifyDocument but with one rule, so that the cost of finding repeats is not
    // mixed with that of the checks on single cells. The caller writes it twice, once removing and
    // once keeping the rows with warnings.
    return writeOneTransformDocument(folder, QStringLiteral("Verify"), name, [&filter](TransformNode *n) {
        Parameter *p = n->transform()->parameter(QStringLiteral("Rules"));
        // A copy to change, as in writeVerifyDocument, with email as the only column given a rule.
        VerifyRules rules = p->verifyRulesValue();
        // 4: no duplicate values.
        rules.setColumnRule(p->columnIdForIndex(emailColumn + 1), 4, QVariant(), VerifySeverity::Warning, true);
        // Must follow the rule above, because the parameter holds its own value and does not see
        // later changes to rules.
        p->setValue(verifyRulesToVariant(rules));
        set(n, QStringLiteral("Keep_Remove_rows"), filter);
        set(n, QStringLiteral("No_Fail"), false);
    });
}

// The transforms from Sequence to Whitespace, chained like those in writeColumnJobs: in order,
// with the first failure ending the chain. Some jobs are meant for another input than table.csv,
// but their options are still set against table.csv, so the columns chosen must make sense in
// both.
bool writeRowJobs(const QDir &folder)
{
    // Run on the even rows (bench/costs binds them as the input): the odd ids come back as blank rows.
    return writeOneTransformDocument(folder, QStringLiteral("Sequence"), QStringLiteral("sequence"),
                                     [](TransformNode *n) { setColumn(n, QStringLiteral("Col_Name"), idColumn); })
        && writeOneTransformDocument(folder, QStringLiteral("Sequence"), QStringLiteral("sequence_copy"),
                                     [](TransformNode *n) {
                                         // Like the sequence job except for what the added rows
                                         // hold. With 100 and 102 present, the row added for 101
                                         // repeats the cells of 100 instead of staying blank.
                                         setColumn(n, QStringLiteral("Col_Name"), idColumn);
                                         set(n, QStringLiteral("As_Name"), QStringLiteral("Copy from above"));
                                     })
        // From the first row of id 100 to the last of Trondheim.
        && writeOneTransformDocument(folder, QStringLiteral("Slice"), QStringLiteral("slice"),
                                     [](TransformNode *n) {
                                         // The start and the end are separate conditions on
                                         // different columns. The value is given as text although
                                         // the ids are numbers.
                                         setColumn(n, QStringLiteral("From_Column"), idColumn);
                                         set(n, QStringLiteral("From_Operation"), QStringLiteral("=   Equal to"));
                                         set(n, QStringLiteral("From_Value"), QStringLiteral("100"));
                                         // The end condition looks at the city, so how many rows
                                         // the slice has depends on where that city occurs in the
                                         // data and not on a fixed count.
                                         setColumn(n, QStringLiteral("To_Column"), cityColumn);
                                         set(n, QStringLiteral("To_Operation"), QStringLiteral("=   Equal to"));
                                         set(n, QStringLiteral("To_Value"), QStringLiteral("Trondheim"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Slide"), QStringLiteral("slide"),
                                     [](TransformNode *n) { setList(n, QStringLiteral("Columns"), {amountColumn}); })
        && writeOneTransformDocument(folder, QStringLiteral("Sort"), QStringLiteral("sort"),
                                     [](TransformNode *n) {
                                         // The value is a list of levels and not a plain list of
                                         // columns, so setList would not fit.
                                         Parameter *levels = n->transform()->parameter(QStringLiteral("Columns"));
                                         // City is the first level and amount orders the rows
                                         // within a city. The two have opposite directions, so the
                                         // comparison cannot treat all levels alike.
                                         levels->setValue(sortColumnsToVariant(
                                             {{levels->columnIdForIndex(cityColumn + 1), true},
                                              {levels->columnIdForIndex(amountColumn + 1), false}}));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Sort"), QStringLiteral("sort_rank"),
                                     [](TransformNode *n) {
                                         // One level only, so that the ranking is the main
                                         // difference from a plain sort on amount.
                                         Parameter *levels = n->transform()->parameter(QStringLiteral("Columns"));
                                         levels->setValue(
                                             sortColumnsToVariant({{levels->columnIdForIndex(amountColumn + 1), false}}));
                                         set(n, QStringLiteral("Rank_Add"), true);
                                         // The same column the rows are sorted by, so the ranks
                                         // follow the order of the output.
                                         setColumn(n, QStringLiteral("Rank_By"), amountColumn);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Sort"), QStringLiteral("sort_locale"),
                                     [](TransformNode *n) {
                                         // Two text levels, because the locale matters for
                                         // comparing text. City decides only between rows with
                                         // equal names.
                                         Parameter *levels = n->transform()->parameter(QStringLiteral("Columns"));
                                         levels->setValue(sortColumnsToVariant(
                                             {{levels->columnIdForIndex(nameColumn + 1), true},
                                              {levels->columnIdForIndex(cityColumn + 1), true}}));
                                         set(n, QStringLiteral("Locale_Aware_Sort"), true);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Split"), QStringLiteral("split_cols"),
                                     [](TransformNode *n) {
                                         // The option is called Columns but holds one column here,
                                         // so it goes through setColumn and not setList.
                                         setColumn(n, QStringLiteral("Columns"), wordsColumn);
                                         set(n, QStringLiteral("Delimiter"), QStringLiteral(" "));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Split"), QStringLiteral("split_into_rows"),
                                     [](TransformNode *n) {
                                         // Same column and delimiter as split_cols. A cell of
                                         // three words gives three rows here where split_cols
                                         // gives three columns, so the output grows in length and
                                         // not in width.
                                         setColumn(n, QStringLiteral("Columns"), wordsColumn);
                                         set(n, QStringLiteral("Delimiter"), QStringLiteral(" "));
                                         set(n, QStringLiteral("Into"), QStringLiteral("Rows"));
                                     })
        // Run on a file of one cell of 100,000 words (bench/costs binds it as the input).
        && writeOneTransformDocument(folder, QStringLiteral("Split"), QStringLiteral("split_one_cell"),
                                     [](TransformNode *n) {
                                         // Column 0 is the only one a file with a single cell has,
                                         // and it exists in table.csv too, so the option can be
                                         // set here. The limit on new columns equals the number of
                                         // words, and a lower one would not leave room for them
                                         // all.
                                         setColumn(n, QStringLiteral("Columns"), idColumn);
                                         set(n, QStringLiteral("Delimiter"), QStringLiteral(" "));
                                         set(n, QStringLiteral("Max_New_Cols"), 100000);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Split_Name"), QStringLiteral("split_name"),
                                     [](TransformNode *n) { setColumn(n, QStringLiteral("Column"), nameColumn); })
        // Each row into two of five columns.
        && writeOneTransformDocument(folder, QStringLiteral("Split_Rows"), QStringLiteral("split_rows"),
                                     [](TransformNode *n) {
                                         // Transform and parameter have the same name, and the one
                                         // parameter holds all the settings as a structure.
                                         Parameter *p = n->transform()->parameter(QStringLiteral("Split_Rows"));
                                         SplitRowsSettings settings;
                                         // The structure keeps the mode as an int, hence the cast
                                         // from the enumeration.
                                         settings.mode = int(SplitRowsMode::EveryNColumns);
                                         // Column 5 is where the second half of the ten begins: 0
                                         // to 4 form the first five and 5 to 9 the second.
                                         settings.column = p->columnIdForIndex(wordsColumn + 1);
                                         // One split with a spacing of five columns makes two rows
                                         // out of ten columns. If the table gets more columns,
                                         // this and the spacing have to be thought over together.
                                         settings.times = 1;
                                         settings.spacing = 5;
                                         p->setValue(splitRowsToVariant(settings));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Spread"), QStringLiteral("spread"),
                                     [](TransformNode *n) {
                                         // The reverse of the gather job: the cities become
                                         // headings, so the output is as wide as there are
                                         // different cities. Both options name existing columns
                                         // and are set by number.
                                         setColumn(n, QStringLiteral("Key_Column"), cityColumn);
                                         setColumn(n, QStringLiteral("Value_Column"), quantityColumn);
                                     })
        && writeTwoInputDocument(folder, QStringLiteral("Stack"), QStringLiteral("stack"),
                                 QStringLiteral("half.csv"), [](TransformNode *) {})
        && writeOneTransformDocument(folder, QStringLiteral("Stamp"), QStringLiteral("stamp"),
                                     [](TransformNode *n) {
                                         set(n, QStringLiteral("Format"), QStringLiteral("-- bench --"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Stats"), QStringLiteral("stats_median"),
                                     [](TransformNode *n) {
                                         // A median needs the values in order, unlike a sum or an
                                         // average, and is worked out here for two columns.
                                         setList(n, QStringLiteral("Columns"), {amountColumn, quantityColumn});
                                         set(n, QStringLiteral("Calculation"), QStringLiteral("Median"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Substitute"), QStringLiteral("substitute"),
                                     [](TransformNode *n) {
                                         set(n, QStringLiteral("Script"), QStringLiteral("$(10) of $(4) <$(7)>"));
                                     })
        && writeTwoInputDocument(folder, QStringLiteral("Subtract"), QStringLiteral("subtract"),
                                 QStringLiteral("half.csv"), [](TransformNode *n) {
                                     // The counterpart of the intersect job. Ids also found in
                                     // half.csv are taken away, which leaves the odd ones.
                                     setColumn(n, QStringLiteral("Column_1"), idColumn);
                                     setColumn(n, QStringLiteral("Column_2"), idColumn);
                                 })
        && writeOneTransformDocument(folder, QStringLiteral("Summary"), QStringLiteral("summary_stats"),
                                     [](TransformNode *n) {
                                         set(n, QStringLiteral("Check_For_Dates"), true);
                                         set(n, QStringLiteral("Check_Stats"), true);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Total"), QStringLiteral("total_by_city"),
                                     [](TransformNode *n) {
                                         // Amount is what is added up, and city decides which
                                         // total a row belongs to.
                                         setColumn(n, QStringLiteral("Column"), amountColumn);
                                         setColumn(n, QStringLiteral("By"), cityColumn);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Transpose"), QStringLiteral("transpose"),
                                     [](TransformNode *n) { set(n, QStringLiteral("Header"), true); })
        && writeOneTransformDocument(folder, QStringLiteral("Unfill"), QStringLiteral("unfill"),
                                     [](TransformNode *n) { setList(n, QStringLiteral("Columns"), {flagColumn}); })
        // One row of each email, with how many rows it had.
        && writeOneTransformDocument(folder, QStringLiteral("Unique"), QStringLiteral("unique_email"),
                                     [](TransformNode *n) {
                                         // Each column needs an entry saying what becomes of its
                                         // cells when several rows are folded into one.
                                         Parameter *p = n->transform()->parameter(QStringLiteral("Column_Options"));
                                         QList<ColumnOption> options;
                                         // Builds ten entries in column order. Email is the one
                                         // whose distinct values define the rows, and the other
                                         // nine keep what the first row with that address had.
                                         for (int c = 0; c < tableColumns; ++c)
                                             options.append({p->columnIdForIndex(c + 1),
                                                             c == emailColumn ? Aggregation::KeepUnique
                                                                              : Aggregation::KeepFirst});
                                         p->setValue(uniqueOptionsToVariant(options));
                                         set(n, QStringLiteral("Count"), true);
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("Units"), QStringLiteral("units"),
                                     [](TransformNode *n) {
                                         // Both units are masses and have to agree with the
                                         // dimension. The unit options carry a number in their
                                         // names, so another dimension may need other names, which
                                         // --list shows.
                                         setList(n, QStringLiteral("Columns"), {quantityColumn});
                                         set(n, QStringLiteral("Dimension"), QStringLiteral("Mass"));
                                         set(n, QStringLiteral("UnitsFrom4"), QStringLiteral("Kilograms"));
                                         set(n, QStringLiteral("UnitsTo4"), QStringLiteral("Pounds"));
                                     })
        && writeOneTransformDocument(folder, QStringLiteral("UUID"), QStringLiteral("uuid"),
                                     [](TransformNode *) {})
        && writeVerifyDocument(folder, QStringLiteral("Remove rows with:"), QStringLiteral("verify_remove"))
        && writeVerifyDocument(folder, QStringLiteral("Keep rows with:"), QStringLiteral("verify_keep"))
        && writeDuplicatesDocument(folder, QStringLiteral("Remove rows with:"), QStringLiteral("verify_dupes_remove"))
        && writeDuplicatesDocument(folder, QStringLiteral("Keep rows with:"), QStringLiteral("verify_dupes_keep"))
        && writeOneTransformDocument(folder, QStringLiteral("Whitespace"), QStringLiteral("whitespace"),
                                     [](TransformNode *n) {
                                         // The two columns whose cells consist of several words.
                                         // This is the last document of the chain, so its result
                                         // becomes the function's when all before it succeeded.
                                         setList(n, QStringLiteral("Columns"), {wordsColumn, nameColumn});
                                     });
}


// Prints, for each installed transform, its identifier and then one indented line for each option.
// The graph is built as for the documents, because the choices of an option can depend on the
// columns of the input. Nothing is saved.
bool listOptions(const QDir &folder)
{
    for (Transform *prototype : installedTransformPrototypes()) {
        // A new scene for each transform, so that no item or result of the one before can affect
        // the options printed.
        GraphScene scene;
        InputNode *input = tableInput(folder);
        InputNode *other = tableInput(folder, QStringLiteral("half.csv"), QStringLiteral("other"));
        // Made straight from the prototype at hand, with no search by identifier. The clone keeps
        // the shared prototype free of the options defined below.
        TransformNode *node = new TransformNode(prototype->clone());
        place(&scene, input, 0);
        place(&scene, other, 0, 160);
        place(&scene, node, 240);
        scene.addItem(new Connection(input, node));
        // The second table is placed for each transform but linked only where more than one input
        // is accepted. For the rest it stays in the scene unconnected.
        if (node->transform()->maxInputs() > 1)
            scene.addItem(new Connection(other, node));
        // The inputs must have been read before the options are defined, or there would be no
        // columns to offer.
        scene.run(RunMode::All, true);
        defineOptions(node);
        // This is the text to pass as identifier to writeOneTransformDocument and
        // writeTwoInputDocument.
        std::printf("%s\n", qPrintable(prototype->identifier()));
        // Name and choices are what set() needs to be given. The value shown is the one from
        // before any job has changed it, in the form a document stores, and the choices are joined
        // by bars.
        for (const Parameter *p : node->transform()->parameters())
            std::printf("    %s type=%d label=\"%s\" value=\"%s\" choices=\"%s\"\n", qPrintable(p->name()),
                        int(p->type()), qPrintable(p->label()), qPrintable(p->toDocumentText()),
                        qPrintable(p->choices().toStringList().join(QLatin1Char('|'))));
    }
    // None of the steps above reports a failure, so there is nothing else to return.
    return true;
}

} // namespace

// Ends with 2 when the arguments or the input files are not as required, 1 when the temporary home
// or a document could not be made, and 0 otherwise. The arguments and files are checked before the
// application is set up.
int main(int argc, char *argv[])
{
    // The option counts only together with a folder after it. A single argument is taken as the
    // folder, whatever it says.
    const bool list = argc == 3 && qstrcmp(argv[1], "--list") == 0;
    if (argc != 2 && !list) {
        std::fprintf(stderr, "Usage: morvane_costdocs [--list] FOLDER\n");
        return 2;
    }
    // The folder is the last argument in both forms. It is made absolute at once, so the paths
    // built from it do not depend on the working directory.
    const QDir folder(QFileInfo(QString::fromLocal8Bit(argv[argc - 1])).absoluteFilePath());
    // These four are read while documents are written, because the transform jobs run their graphs
    // to learn the columns. Inputs of the other formats are not read at that time and so are not
    // asked for. The first missing file is named and ends the program.
    for (const char *name : {"table.csv", "half.csv", "codes.csv", "small.csv"}) {
        if (!QFileInfo::exists(folder.filePath(QString::fromLatin1(name)))) {
            std::fprintf(stderr, "%s has no %s\n", argv[argc - 1], name);
            return 2;
        }
    }
    // Declared before the application so that it is destroyed after it: the settings folder is
    // still there while the application shuts down.
    QTemporaryDir home;
    if (!useTemporaryHome(home))
        return 1;
    // As the program does: the attributes of written documents come in one order.
    qSetGlobalQHashSeed(0);
    Application application(argc, argv);
    // Set before the first scene is made, so that default-constructed locales are the same on each
    // machine and the user's own regional settings do not find their way into the options.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (list)
        return listOptions(folder) ? 0 : 1;
    // The three groups are written in this order and a failure in one skips those after it, so a
    // result of 1 can leave a folder with part of the documents.
    return writeFormatDocuments(folder) && writeColumnJobs(folder) && writeRowJobs(folder) ? 0 : 1;
}

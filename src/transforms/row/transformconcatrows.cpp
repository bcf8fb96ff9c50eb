/*
 * Joins consecutive rows into wider ones in one of three ways, picked by the Mode selection: a
 * fixed number of rows, cells cut where a value test says so, or neighbouring rows with equal
 * keys. defineParameters sets up the options, and execute reads Mode, hands the input to one
 * concat method, then gives the leading result columns the input's column ids and words the
 * outcome. The fixed and key ways let the row that starts a run write all of it, so ranges of rows
 * can be worked on separately. The value test way is one walk from first row to last, because
 * where a cell lands depends on the cells before it.
 */
#include "transforms/row/transformconcatrows.h"

#include "core/numbers.h"
#include "services/memoryguard.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/row/rowcondition.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Each name is the key a parameter is created under and later looked up by, so defineParameters,
// the concat methods and parameterEnabledStates must share these constants.
const QString ModeName = QStringLiteral("Mode");
const QString RowsName = QStringLiteral("Rows");
const QString WhileOrUntilName = QStringLiteral("While_Or_Until");
const QString MatchesName = QStringLiteral("Matches");
const QString ValueName = QStringLiteral("Value");
const QString KeyColumnName = QStringLiteral("Key_Column");
const QString RepeatKeyColumnName = QStringLiteral("Repeat_Key_Column");
const QString ConcatValueName = QStringLiteral("Concat_Value");

// How many columns a wide row or header grows by between two progress reports.
constexpr int widthStep = 1 << 16;

// Selection indexes.
enum Mode { Fixed = 0, Variable = 1, ByKey = 2 };
// The numbers are positions in the choice lists built in defineParameters, so a choice moved there
// must be moved here as well.
enum MarkingCell { Omit = 0, AddToRowEnd = 1, AddToRowStart = 2 };

} // namespace

TransformConcatRows::TransformConcatRows()
    : Transform(TransformType::ConcatRows)
{ }

QSet<QString> TransformConcatRows::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("concatenates") << QStringLiteral("merges") << QStringLiteral("joins")
          << QStringLiteral("consecutive");
    return words;
}

void TransformConcatRows::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    // With no upstream node the key column parameter is built on a null input; the other
    // parameters don't depend on the input.
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    // An option goes through rememberParameter before it is added; the key column below skips this
    // helper and is added without that step.
    const auto remembered = [this, remember](Parameter *parameter, const QString &toolTip) {
        parameter->setToolTip(toolTip);
        rememberParameter(remember, parameter);
        addParameter(parameter);
    };

    remembered(new Parameter(ParameterType::Selection, ModeName, QStringLiteral("Mode"),
                             QStringLiteral("Fixed"), QStringList {"Fixed", "Variable", "By key"}),
               QStringLiteral("Choose how to concatenate rows:\n"
                              "Fixed: Concatenate a fixed number of rows itno each new row.\n"
                              "Variable: Concatenate rows according to the values in each cell.\n"
                              "By key: Concatenate all consecutive rows with the same key value.\n"
                              "Click the ? button for details."));

    auto *rows = new Parameter(ParameterType::Int, RowsName, QStringLiteral("Create 1 row from every"), 2);
    // Below 2 nothing would be joined. The upper limit fits an int, but its product with the
    // column count may not, which concatFixed checks.
    rows->setMinimumInt(2);
    rows->setMaximumInt(999999999);
    remembered(rows, QStringLiteral("How many rows to concatenate into 1 new row."));

    // concatVariable takes index 0 to mean Until, so that choice has to stay first.
    remembered(new Parameter(ParameterType::Selection, WhileOrUntilName, QStringLiteral("Concatenate"),
                             QStringLiteral("Until"), QStringList {"Until", "While"}),
               QStringLiteral("Whether to keep concatenating values until or while a condition is met."));
    // The chosen position is later cast straight to ValueOperator, so this list must keep the
    // enum's order.
    const QStringList operators = valueOperatorChoices(false);
    remembered(new Parameter(ParameterType::Selection, MatchesName, QStringLiteral("Matches"),
                             operators.at(int(ValueOperator::EqualTo)), operators),
               QStringLiteral("The comparison operator."));
    remembered(new Parameter(ParameterType::Text, ValueName, QStringLiteral("Value"), QString()),
               QStringLiteral("The value to match."));

    auto *keyColumn
        = new Parameter(ParameterType::SingleColumn, KeyColumnName, QStringLiteral("Key column"), input);
    keyColumn->setToolTip(QStringLiteral(
        "Select the column to use as a key. Consecutive rows with the same key value will be concatenated."));
    addParameter(keyColumn);

    remembered(
        new Parameter(ParameterType::Bool, RepeatKeyColumnName, QStringLiteral("repeat key column"), true),
        QStringLiteral("Uncheck to keep only the first key column."));
    remembered(new Parameter(ParameterType::Bool, CaseSensitiveParameterName,
                             QStringLiteral("case sensitive"), true),
               QStringLiteral("Check for case sensitive text matching."));
    remembered(new Parameter(ParameterType::Selection, ConcatValueName, QStringLiteral("New row value"),
                             QStringLiteral("Omit"),
                             QStringList {"Omit", "Add to row end", "Add to row start"}),
               QStringLiteral("What to do with the value that denotes a new row."));
}

Transform *TransformConcatRows::clone() const
{
    return cloneParametersInto(new TransformConcatRows);
}

// error must point to a bool that is false on entry: it is read after the fixed and variable ways,
// and a true value there discards the result.
Dataset TransformConcatRows::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.size() != 1)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result;
    // Without rows there is nothing to join, and the input is passed on with its header.
    if (!input.hasRows()) {
        result = input;
    } else if (const Parameter *mode = parameter(ModeName)) {
        switch (mode->selectionIndex()) {
        case Fixed:
            result = concatFixed(input, error);
            if (*error)
                return Dataset();
            break;
        case Variable: {
            // The watch is declared here because it has to outlive concatVariable: the walk stops
            // early once it gives up, and the partial result is then thrown away below.
            RegexGiveUpWatch giveUps;
            result = concatVariable(input, giveUps, error);
            if (*error || giveUps.refuses(m_warningMessages, error))
                return Dataset();
            break;
        }
        case ByKey:
            result = concatByKey(input);
            break;
        }
    }
    // Result column c starts with the input's column c in all three ways, so it keeps that id.
    // Columns past the input's width get none here. Removing repeated key columns doesn't disturb
    // this, as they all lie beyond the first input width.
    for (int c = 0; c < input.columnCount() && c < result.columnCount(); ++c)
        result.setColumnId(ColumnIndex(c), input.columnId(ColumnIndex(c)));

    // Covers inputs handed back untouched, such as one without rows or a key column number out of
    // range.
    if (result == input) {
        m_resultText = QStringLiteral("No changes");
    } else {
        m_resultText
            = QStringLiteral("%1 rows concatenated into %2")
                  .arg(formatInteger(input.rowCount(), true), formatInteger(result.rowCount(), true));
    }
    return result;
}

// Row r of the input goes to result row r / n. With n = 3, seven rows of 2 columns give three rows
// 6 cells wide: rows 0 to 2, rows 3 to 5, and row 6 alone with four empty cells after it.
Dataset TransformConcatRows::concatFixed(const Dataset &input, bool *error)
{
    const Parameter *rows = parameter(RowsName);
    if (!rows)
        return Dataset();
    const int n = rows->intValue();
    if (n < 2)
        return input;
    const int columnCount = input.columnCount();
    // n × columns passes the largest column count for wide inputs and large n.
    const qint64 width = qint64(n) * columnCount;
    // The product is taken in 64 bits: 999999999 rows of 3 columns make 2999999997, beyond the int
    // limit of 2147483647. The row count given to the refusal is rounded up, so 7 rows by 3 count
    // as 3.
    if (width > std::numeric_limits<int>::max()) {
        ResultSize((qint64(input.rowCount()) + n - 1) / n, width)
            .refuses(ResultSize::parameterCause(*rows), m_warningMessages, error);
        return Dataset();
    }

    // The result's rows are runs of n rows' cells read row by row: where the input's cells lie in
    // blocks of text, the result shares them.
    const int rowCount = input.rowCount();
    // Sharing is tried only for results up to widthStep columns; when it isn't tried or
    // cellRunsAsRows returns false, the rows are written cell by cell below.
    Dataset result;
    const bool sharesCells = width <= widthStep
        && input.cellRunsAsRows(width, {0}, int(width), result,
                                [&](int row) { emitProgress(double(row) / double(rowCount)); });
    if (!sharesCells) {
        // A row can be a thousand million cells wide: the width and the header grow in steps with
        // a progress report between them, so that the memory ceiling and a stop are heard.
        for (qint64 columns = widthStep; columns < width; columns += widthStep) {
            // The cast can't overflow, as columns stays below width, which was checked against the
            // int limit. The counter itself is 64 bits wide so that its last step can pass that
            // limit.
            result.setColumnCount(int(columns));
            emitProgress(0.0);
        }
        // The loop stops short of the full width, and doesn't run at all for narrow results, so
        // the exact count is set here.
        result.setColumnCount(int(width));
        // The row that starts each run of n writes it, reading on past its range where the run goes
        // on, so that ranges of rows can be written on the task pool. The last row may be short: its
        // missing cells read as empty.
        RowRangePass pass(*this, input);
        const Dataset &table = pass.table();
        RowBlockWriter::writeRanges(*this, pass, result,
                                    [&](RowBlockWriter &joined, const Dataset::RowView &cells, int r) {
                                        // A row inside a run writes nothing, because the row that
                                        // starts the run takes it along.
                                        if (r % n != 0)
                                            return qint64(0);
                                        joined.append(cells, columnCount);
                                        // r + n may exceed an int, hence the 64-bit sum. For the
                                        // last run of 7 rows with n = 3, r is 6 and the end is
                                        // min(9, 7) = 7, so only one row is written.
                                        const int end = int(std::min(qint64(r) + n, qint64(rowCount)));
                                        // For a run of one row at the table's end this starts past
                                        // the last row, but the loop then makes no step and
                                        // nothing is read.
                                        Dataset::RowWalk walk(table, RowIndex(r + 1));
                                        for (int next = r + 1; next < end; ++next) {
                                            // One call can read a great many rows, so memory is
                                            // checked at each of them rather than once per run.
                                            MemoryGuard::check();
                                            joined.append(walk.next(), columnCount);
                                        }
                                        joined.endRow();
                                        return qint64(end - r) * columnCount;
                                    });
    }
    if (input.hasHeader()) {
        // With 10 columns a report comes every 6553 repeats. Above 65536 columns the division
        // gives 0, which is raised to 1 to keep the remainder below defined.
        const int repeatsPerStep = std::max(1, widthStep / columnCount);
        QStringList header;
        for (int i = 0; i < n; ++i) {
            if (i % repeatsPerStep == 0)
                emitProgress(1.0);
            // The names are repeated n times, which matches the result's width exactly, even when
            // the last row is short.
            header += input.headerList();
        }
        result.setHeader(header);
    }
    return result;
}

// Cells flow from row to row into one open output row. With two columns, Until equal to x, and
// rows a b, c x, d e, Omit gives a b c and d e; Add to row end gives a b c x and d e; Add to row
// start gives a b c and x d e.
Dataset TransformConcatRows::concatVariable(const Dataset &input, RegexGiveUpWatch &giveUps, bool *error)
{
    const Parameter *whileOrUntil = parameter(WhileOrUntilName);
    const Parameter *matches = parameter(MatchesName);
    const Parameter *value = parameter(ValueName);
    const Parameter *concatValue = parameter(ConcatValueName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (!whileOrUntil || !matches || !value || !concatValue || !caseSensitive)
        return Dataset();

    const bool until = whileOrUntil->selectionIndex() == 0;
    const ValueOperator op = fromInt<ValueOperator>(matches->selectionIndex());
    const QString operand = value->stringValue();
    const int action = concatValue->selectionIndex();
    const bool sensitive = caseSensitive->boolValue();
    // The operand is checked once before any cell is read, so a refused pattern costs no detection
    // of date formats and no walk.
    if (refusesConditionPatterns(
            {ColumnCondition(ColumnId(), op, operand)}, input, [](int) { return QStringLiteral("'Value'"); },
            m_warningMessages, error))
        return Dataset();
    const int columnCount = input.columnCount();
    const int rowCount = input.rowCount();
    QSet<ColumnIndex> allColumns;
    for (int c = 0; c < columnCount; ++c)
        allColumns.insert(ColumnIndex(c));
    // Every column is included because the test is applied to the cells of all of them, each with
    // its own column's format.
    const DateFormatMap formats = detectDateFormats(input, allColumns);
    QVector<QString> columnFormats(columnCount);
    // Each column's test, its operand read once, a cell tested where it lies.
    std::vector<PreparedTest> tests;
    // tests and columnFormats are both indexed by column number and must stay the same length.
    tests.reserve(size_t(columnCount));
    for (int c = 0; c < columnCount; ++c) {
        columnFormats[c] = formats.value(ColumnIndex(c));
        tests.emplace_back(op, operand, columnFormats.at(c), sensitive);
    }
    const QLocale locale;

    Dataset result;
    result.setColumnCount(columnCount);
    {
        // The cells of the row being made are written as they come; a row ends where a cell
        // meets the condition. The first row is taken whole, untested.
        RowBlockWriter joined(result);
        Dataset::RowWalk walk(input, RowIndex(0));
        joined.append(walk.next(), columnCount);
        // Counts the cells in the open row, so that a row is ended only when it holds something.
        int pending = columnCount;
        const ProgressStep checking(rowCount);
        for (int r = 1; r < rowCount && !giveUps.gaveUp(); ++r) {
            const Dataset::RowView cells = walk.next();
            giveUps.setRow(r);
            for (int c = 0; c < columnCount; ++c) {
                emitProgress(checking, r);
                const QStringView cell = cells.at(c);
                const bool matched = tests[size_t(c)].matches(cell, columnFormats.at(c), false, locale);
                // The two ways are mirror images: Until goes on while cells don't match, While
                // goes on while they do. What gets past this branch is a cell that cuts the row.
                if (matched != until) {
                    joined.appendCell(cell);
                    ++pending;
                    continue;
                }
                // The cutting cell must be appended before the row ends to belong to it, and after
                // the end, further down, to open the next one. With Omit it is written nowhere.
                if (action == AddToRowEnd) {
                    joined.appendCell(cell);
                    ++pending;
                }
                // Two cutting cells in a row under Omit leave nothing pending at the second, so no
                // empty row is made.
                if (pending > 0) {
                    joined.endRow();
                    pending = 0;
                }
                if (action == AddToRowStart) {
                    joined.appendCell(cell);
                    ++pending;
                }
            }
        }
        // Closes the last row, which no cutting cell has ended. After an omitted cutting cell in
        // the very last place nothing is pending.
        if (pending > 0)
            joined.endRow();
    }

    // Only now is the width known, as the longest joined row sets it. Two names over a result
    // three columns wide become the two names and one empty one.
    if (input.hasHeader()) {
        QStringList header = input.headerList().mid(0, result.columnCount());
        while (header.size() < result.columnCount())
            header.append(QString());
        result.setHeader(header);
    }
    return result;
}

// Only neighbours are joined: keys a, a, b, a give three rows, since the last a is cut off from
// the first two.
Dataset TransformConcatRows::concatByKey(const Dataset &input)
{
    const Parameter *keyColumn = parameter(KeyColumnName);
    const Parameter *repeatKeyColumn = parameter(RepeatKeyColumnName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (!keyColumn || !repeatKeyColumn || !caseSensitive)
        return Dataset();
    // The parameter counts columns from 1, so 0 or a number past the last column names no column,
    // and the input is returned unchanged.
    const int keyNumber = keyColumn->columnIndexValue();
    if (keyNumber < 1 || keyNumber > input.columnCount())
        return input;

    const ColumnIndex key(keyNumber - 1);
    const Qt::CaseSensitivity sensitivity
        = caseSensitive->boolValue() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int columnCount = input.columnCount();
    const int rowCount = input.rowCount();
    // The rows of a run of one key, read in place, make one row of the result's blocks, which
    // widen to the longest run. The row that starts a run writes it, reading on past its range
    // where the run goes on, so that ranges of rows can be written on the task pool.
    Dataset result;
    RowRangePass pass(*this, input);
    const Dataset &table = pass.table();
    RowBlockWriter::writeRanges(
        *this, pass, result, [&](RowBlockWriter &rows, const Dataset::RowView &cells, int r) {
            // Starts as this row's key and moves on to the key of each row joined, so the walk
            // compares neighbours just as the test for a run's start does. Both must use the same
            // comparison, or rows would be written twice or left out.
            QStringView previous = cells.at(key.value());
            // A key equal to the one above means an earlier row starts this run and writes it. The
            // row above is read from the whole table, so this also holds at the first row of a
            // range.
            if (r > 0 && table.cellView(RowIndex(r - 1), key).compare(previous, sensitivity) == 0)
                return qint64(0);
            rows.append(cells, columnCount);
            Dataset::RowWalk walk(table, RowIndex(r + 1));
            for (int next = r + 1; next < rowCount; ++next) {
                MemoryGuard::check();
                const Dataset::RowView more = walk.next();
                if (previous.compare(more.at(key.value()), sensitivity) != 0)
                    break;
                rows.append(more, columnCount);
                previous = more.at(key.value());
            }
            rows.endRow();
            return qint64(0);
        });

    // The width is a multiple of the input's, so whole repeats of the header fill it. It is set
    // before key columns are removed, so that their names go with them.
    if (input.hasHeader()) {
        QStringList header;
        while (header.size() < result.columnCount())
            header += input.headerList();
        result.setHeader(header);
    }
    if (!repeatKeyColumn->boolValue()) {
        // Goes from right to left so that a removal doesn't shift the columns still to go. With 3
        // columns, the key at index 1 and a width of 9, it removes 7 and then 4, and stops at 1,
        // the key that is kept.
        for (int c = result.columnCount() - columnCount + key.value(); c > key.value(); c -= columnCount)
            result.removeColumn(ColumnIndex(c));
    }
    return result;
}

QString TransformConcatRows::description() const
{
    return QStringLiteral("Concatenate multiple consecutive rows into a single row.");
}

// Pairs each option's name with whether the current mode reads it. Case sensitivity serves both
// the value test and the key comparison, so only Fixed turns it off.
QList<QPair<QString, bool>> TransformConcatRows::parameterEnabledStates() const
{
    const Parameter *mode = parameter(ModeName);
    if (!mode)
        return {};
    const int index = mode->selectionIndex();
    return {{RowsName, index == Fixed},           {WhileOrUntilName, index == Variable},
            {MatchesName, index == Variable},     {ValueName, index == Variable},
            {ConcatValueName, index == Variable}, {CaseSensitiveParameterName, index != Fixed},
            {KeyColumnName, index == ByKey},      {RepeatKeyColumnName, index == ByKey}};
}

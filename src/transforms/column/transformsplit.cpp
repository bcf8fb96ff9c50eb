/*
 * Splits the text of one column into parts and spreads them over new columns or new rows. execute
 * reads the options into a Cutter and hands it to splitIntoColumns or splitIntoRows. Both walk the
 * input in ranges of rows, each with its own copy of the Cutter, so padded and truncated rows are
 * counted apart and summed afterwards for the warnings execute writes. One RegexGiveUpWatch
 * accompanies the work, and execute asks it before using the result. Cutting by lengths goes
 * through LengthsSpec::parse and splitByLengths instead, and takes no notice of the delimiter, the
 * minimum or the maximum.
 */
#include "transforms/column/transformsplit.h"

#include "core/numbers.h"
#include "core/progressstep.h"
#include "core/textblock.h"
#include "core/textutil.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"

#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// defineParameters adds the options under these names, and execute and parameterEnabledStates find
// them again by the same names. execute gives an empty dataset when one of them is not found.
const QString DelimiterTypeName = QStringLiteral("Delimiter_Type");
const QString SplitDelimiterName = QStringLiteral("Delimiter");
const QString LengthsName = QStringLiteral("Lengths");
const QString IntoName = QStringLiteral("Into");
const QString OrderName = QStringLiteral("Order");
const QString SplitKeepEmptyName = QStringLiteral("Keep_Empty");
const QString SplitMinNewColsName = QStringLiteral("Min_New_Cols");
const QString SplitMaxNewColsName = QStringLiteral("Max_New_Cols");

// Shared by the option labels and the warnings, so a warning names the option just as the user
// sees it.
const QString MinValuesLabel = QStringLiteral("Min. values");
const QString MaxValuesLabel = QStringLiteral("Max. values");

// The values are the positions of the choices in defineParameters, because execute casts the
// selection index straight to these enums. Reordering the choices or the enumerators alone would
// change what a selection does.
enum DelimiterType { TextDelimiter = 0, RegexDelimiter = 1, Lengths = 2 };
enum Order { CurrentOrder = 0, AlphabeticOrder = 1, ReverseOrder = 2 };

// The first choice becomes the initial value, so choices must not be empty.
Parameter *selectionParameter(const QString &name, const QString &label, const QStringList &choices,
                              const QString &toolTip)
{
    auto *parameter = new Parameter(ParameterType::Selection, name, label, choices.first(), choices);
    parameter->setToolTip(toolTip);
    return parameter;
}

Parameter *intParameter(const QString &name, const QString &label, int value, const QString &toolTip)
{
    auto *parameter = new Parameter(ParameterType::Int, name, label, value);
    parameter->setToolTip(toolTip);
    return parameter;
}

QString lengthsToolTip()
{
    return QStringLiteral(
        "Comma separated list of the lengths (in characters) to split each value into.\n"
        "'*' takes the characters that are left between the lengths before and after it.\n"
        "A '-' before a length skips that many characters; '-*' skips the characters left.\n"
        "Only 1 '*' or '-*' is allowed. Lengths after it are counted from the end.\n"
        "Examples:\n"
        "'3,5,4' splits 'abcdefghijkl' into 'abc', 'defgh' and 'ijkl'.\n"
        "'*,2,3' splits 'abcdefghij' into 'abcde', 'fgh' and 'ij'.\n"
        "'-3,5,-4,*' splits 'abcdefghijklmn' into 'defgh' and 'mn'.");
}

// How the parts of one value are made, the same for every row.
struct Cutter
{
    // The rule, set up by execute before any row is cut. The fields down to cap stay the same for
    // the whole run; padded and truncated change as rows are cut.
    DelimiterType type = TextDelimiter;
    QString delimiter;
    QRegularExpression expression;
    Qt::SplitBehavior emptyParts = Qt::SkipEmptyParts;
    TransformSplit::LengthsSpec lengths;
    Order order = CurrentOrder;
    // The least and the greatest number of parts for a delimiter cut. execute keeps cap at or
    // above minimum, and leaves both at 0 for a cut by lengths, where they are not read.
    int minimum = 0;
    int cap = 0;
    // Rows, not parts, that had to be filled up or cut short: a value that lacks three parts adds
    // 1.
    int padded = 0;
    int truncated = 0;

    // Cuts first, then pads or truncates, and orders last, so the order decides where padding ends
    // up but not which parts survive. With a cap of 2, 'c,b,a' cut at ',' keeps 'c' and 'b' and
    // sorts them to 'b', 'c'; the 'a' is gone before the sort. cutInPlace must follow the same
    // steps, or a text cut would differ between the two.
    QStringList cut(const QString &value)
    {
        QStringList parts;
        if (type == Lengths) {
            // No padding or truncation here: the number of parts follows from the lengths alone,
            // so it is the same for every value, however short.
            parts = TransformSplit::splitByLengths(value, lengths);
        } else {
            parts = type == TextDelimiter ? value.split(delimiter, emptyParts, Qt::CaseSensitive)
                                          : splitAtRegex(value, expression, emptyParts);
            if (parts.size() < minimum) {
                ++padded;
                while (parts.size() < minimum)
                    parts.append(QString());
            } else if (parts.size() > cap) {
                ++truncated;
                parts.erase(parts.begin() + cap, parts.end());
            }
        }
        // Empty padding sorts before any text, so alphabetic order moves it to the front.
        if (order == AlphabeticOrder)
            std::sort(parts.begin(), parts.end());
        else if (order == ReverseOrder)
            std::reverse(parts.begin(), parts.end());
        return parts;
    }

    // The parts cut(value) gives, as views into value kept in views, where they are cut at a
    // text and left in their order or reversed: no text of their own for each part. Returns
    // false, leaving views alone, for any other cut.
    bool cutInPlace(QStringView value)
    {
        // An empty delimiter would be found again at the same place without start moving on, and
        // the loop below would not end. Nothing is counted before this return, so the caller can
        // fall back on cut without counting the row twice.
        if (type != TextDelimiter || delimiter.isEmpty() || order == AlphabeticOrder)
            return false;
        views.clear();
        // Runs once more after the last delimiter, to take the text behind it. 'a,,b' gives 'a',
        // '' and 'b' when empty parts are kept and 'a' and 'b' when they are skipped; 'a,' ends
        // with an empty part if those are kept.
        for (qsizetype start = 0;;) {
            const qsizetype end = value.indexOf(delimiter, start);
            const QStringView part = value.mid(start, (end < 0 ? value.size() : end) - start);
            if (emptyParts == Qt::KeepEmptyParts || !part.isEmpty())
                views.push_back(part);
            if (end < 0)
                break;
            start = end + delimiter.size();
        }
        if (int(views.size()) < minimum) {
            ++padded;
            // The added views are null and read as empty text, like the empty strings that cut
            // appends.
            views.resize(size_t(minimum));
        } else if (int(views.size()) > cap) {
            ++truncated;
            views.resize(size_t(cap));
        }
        // Reversing after padding puts the padding in front: 'a,b' with a minimum of 3 becomes '',
        // 'b', 'a'.
        if (order == ReverseOrder)
            std::reverse(views.begin(), views.end());
        return true;
    }
    // Filled by cutInPlace and overwritten by its next call. The views point into the value passed
    // in, so they must be used while that text is still alive. Reusing one vector spares an
    // allocation for each row.
    std::vector<QStringView> views;
};

// The parts of a run of consecutive rows, cut once: the first part of each row is written as the
// first new column while the rows are cut, the others are kept here, one row of parts each, for
// the later columns.
struct CutRows
{
    // A copy of the rule, so that this run's rows are counted without touching another run's
    // counts.
    Cutter cutter;
    // The input row that row 0 of rest belongs to, or -1 until the run has seen a row. Looking up
    // a run by row depends on it.
    int first = -1;
    TextBlock rest;
    // The largest number of parts in one row of the run, with the first part included although
    // rest does not hold it.
    int most = 0;
};

// Appends one column for each part of the widest value. The number of columns is known only when
// every value has been cut, so the first pass cuts and writes the first part, and the rest is then
// written from the kept parts, either column by column or row by row. Rows with fewer parts get
// empty cells. On a regex give-up it returns with the result half made, and the caller must ask
// giveUps before using it.
void splitIntoColumns(const Dataset &input, ColumnIndex column, Cutter &cutter, Dataset &result,
                      Transform &transform, RegexGiveUpWatch &giveUps)
{
    const int columnCount = input.columnCount();
    ColumnWritePass pass(transform, input, true);
    // One run of rows for each range of the pass, made in row order; a deque keeps them in place.
    std::deque<CutRows> runs;
    result.appendColumn();
    const ColumnIndex firstColumn = result.lastColumn();
    pass.writeWith(
        result, firstColumn,
        [&] {
            CutRows &run = runs.emplace_back();
            // The counts are the run's own; the rule itself is only read.
            run.cutter = cutter;
            run.cutter.padded = 0;
            run.cutter.truncated = 0;
            return &run;
        },
        [&](CutRows *run, const Dataset::RowView &cells, int r) {
            if (run->first < 0)
                run->first = r;
            const QStringList parts = run->cutter.cut(cells.text(column.value()));
            run->most = std::max(run->most, int(parts.size()));
            // Starts at 1 because part 0 is returned below as the cell of the first new column.
            for (int k = 1; k < parts.size(); ++k)
                run->rest.appendCell(parts.at(k));
            // Ends the row even when nothing was appended, so that row r of the input stays at r -
            // first in rest.
            run->rest.endRow();
            return parts.isEmpty() ? QString() : parts.first();
        },
        -1, &giveUps, 0.0, 0.5);
    // Leaves before the runs are read, since after a give-up they need not cover every row.
    // execute asks the same watch next.
    if (giveUps.gaveUp())
        return;
    int most = 0;
    for (const CutRows &run : runs) {
        cutter.padded += run.cutter.padded;
        cutter.truncated += run.cutter.truncated;
        most = std::max(most, run.most);
    }
    // No value gave a part, as with lengths that only skip, such as '-3', or when every value is
    // empty and empty parts are skipped. The column appended for the first part is taken away
    // again, so execute finds nothing added.
    if (most == 0) {
        result.removeColumn(firstColumn);
        return;
    }
    // Finds the run that holds row r: the last one whose first row is not after r. With runs
    // starting at 0, 100 and 200, row 150 stops the search at 200 and the step back gives 100. It
    // needs the runs in row order and the earliest to start at row 0, or the step back would leave
    // the deque.
    const auto runOf = [&](int r) -> const CutRows & {
        const auto after = std::upper_bound(runs.cbegin(), runs.cend(), r,
                                            [](int row, const CutRows &run) { return row < run.first; });
        return *(after - 1);
    };
    // With 2 rows and at most 5 parts, 4 columns remain for 2 rows and the rows are written whole;
    // with 4 rows or more, the same 4 columns are written one at a time.
    if (most - 1 > input.rowCount()) {
        // Far more new columns than rows: the rows are written whole, where a column apiece would
        // cost each new column a list and a pass of its own.
        const Dataset firstSplit = result;
        // The copy above already has the first new column, so most - 1 more are needed. It has to
        // be taken before the result is emptied, because the rows are built again from it.
        const int width = firstSplit.columnCount() + most - 1;
        result.selectRows({});
        result.setColumnCount(width);
        RowBlockWriter rows(result);
        const int rowCount = firstSplit.rowCount();
        const ProgressStep writing(rowCount, 0.5, 1.0);
        for (int r = 0; r < rowCount; ++r) {
            transform.emitProgress(writing, r);
            rows.append(firstSplit.rowTexts(RowIndex(r)), firstSplit.columnCount());
            const CutRows &run = runOf(r);
            const TextBlock &rest = run.rest;
            const int row = r - run.first;
            for (int k = 1; k < most; ++k) {
                // Column k is cell k - 1 of the kept row, as the first part is not in rest. A
                // value of 3 parts has a width of 2, so k = 1 and 2 find a part and k = 3 gives an
                // empty cell.
                const QStringView part
                    = k <= rest.width(row) ? rest.cell(rest.firstCell(row) + k - 1) : QStringView();
                rows.appendCell(part);
                // Reports the growth cell by cell, with 1 added to the length so that empty cells
                // count too.
                transform.countGrowth(1 + part.size());
            }
            rows.endRow();
        }
    } else {
        // The second half of the progress is shared equally among these columns: with most = 3,
        // they run from 0.5 to 0.75 and from 0.75 to 1.
        for (int k = 1; k < most; ++k) {
            result.appendColumn();
            pass.write(
                result, result.lastColumn(),
                [&](const Dataset::RowView &, int r) {
                    const CutRows &run = runOf(r);
                    const TextBlock &rest = run.rest;
                    const int row = r - run.first;
                    return k <= rest.width(row) ? rest.cell(rest.firstCell(row) + k - 1) : QStringView();
                },
                -1, nullptr, 0.5 + 0.5 * (k - 1) / (most - 1), 0.5 + 0.5 * k / (most - 1));
        }
    }
    // The new columns are named after the split one and numbered from 1: three parts of 'Code'
    // become 'Code1', 'Code2' and 'Code3'. The stem comes from the input, and the earlier headings
    // stay as they are.
    if (result.hasHeader()) {
        QStringList names = result.headerList();
        const QString stem = input.headerList().value(column.value());
        for (int k = 1; columnCount + k <= result.columnCount(); ++k)
            names[columnCount + k - 1] = QStringLiteral("%1%2").arg(stem, QString::number(k));
        result.setHeader(names);
    }
}

// Writes one row for each part, with the other cells of the input row repeated beside it. A value
// that gives no parts writes no row. If the pass does not finish, it returns before the counts are
// summed and the header is set.
void splitIntoRows(const Dataset &input, ColumnIndex column, Cutter &cutter, Dataset &result,
                   Transform &transform, RegexGiveUpWatch &giveUps)
{
    // The caller passes in a copy of the input; the rows are written from scratch, so only the
    // column count is carried over.
    result = Dataset();
    const int columnCount = input.columnCount();
    result.setColumnCount(columnCount);
    // Each part's row is written into blocks of the result from the row's cells read in place, in
    // ranges of rows on the task pool; each range cuts with a cutter of its own, whose counts
    // are added up in row order.
    RowRangePass pass(transform, input);
    pass.relayGiveUps(&giveUps);
    // A deque, because cutterOfRange keeps pointers to the cutters and growing a vector would move
    // them.
    std::deque<Cutter> cutters;
    std::vector<Cutter *> cutterOfRange;
    // A pass that is not shared is one range over all rows. The floor of 1 keeps the step of the
    // loop below and the later division from being 0 when there are no rows.
    const int rangeRows = pass.isShared() ? pass.rangeRows() : std::max(input.rowCount(), 1);
    for (int first = 0; first < input.rowCount(); first += rangeRows) {
        Cutter &own = cutters.emplace_back(cutter);
        own.padded = 0;
        own.truncated = 0;
        cutterOfRange.push_back(&own);
    }
    const bool passed = RowBlockWriter::writeRanges(
        transform, pass, result, [&](RowBlockWriter &rows, const Dataset::RowView &cells, int r) {
            // Relies on the pass dividing the rows at multiples of rangeRows, as the loop above
            // did: with 1000 rows to a range, row 2500 uses cutter 2. Two ranges must not share a
            // cutter, since cutting changes its views and counts.
            Cutter &own = *cutterOfRange[size_t(r / rangeRows)];
            // Takes either a list of strings or the views of cutInPlace, and returns the number of
            // cells written: 4 parts in a table of 3 columns make 12.
            const auto writeParts = [&](const auto &parts) {
                for (const auto &part : parts) {
                    for (int c = 0; c < columnCount; ++c)
                        rows.appendCell(c == column.value() ? QStringView(part) : cells.at(c));
                    rows.endRow();
                }
                return qint64(columnCount) * qint64(parts.size());
            };
            // Tries the cut without copies first; cut takes over for a regex, for lengths and for
            // alphabetic order.
            if (own.cutInPlace(cells.at(column.value())))
                return writeParts(own.views);
            return writeParts(own.cut(cells.text(column.value())));
        });
    if (!passed)
        return;
    for (const Cutter &own : cutters) {
        cutter.padded += own.padded;
        cutter.truncated += own.truncated;
    }
    if (input.hasHeader())
        result.setHeader(input.headerList());
}

// The forms use %1 for the number of rows, %2 for the noun, %3 for the label and %4 for the limit,
// which may occur more than once. One arg call fills them together, so a percent sign in a label
// is not taken for a place marker.
QString countWarning(const QString &form, int rows, const QString &label, int limit)
{
    return form.arg(QString::number(rows), rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), label,
                    QString::number(limit));
}

} // namespace

// Lengths before the '*' or '-*' go to leading and those after it to trailing: '2,-1,*,3' gives
// leading 2 and -1, keepRest, and trailing 3. A bad item is reported and passed over while the
// others still count. error may be null, and is set to an empty string when the text is well
// formed.
TransformSplit::LengthsSpec TransformSplit::LengthsSpec::parse(const QString &text, QString *error)
{
    LengthsSpec spec;
    QStringList errors;
    bool restSeen = false;
    for (const QString &item : text.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        const QString token = item.trimmed();
        if (token == QLatin1String("-*") || token == QLatin1String("*")) {
            // A second marker would leave it open which text is the middle, so the first one
            // stands.
            if (restSeen) {
                errors.append(QStringLiteral("Only 1 '*' or '-*' allowed"));
                continue;
            }
            restSeen = true;
            (token == QLatin1String("*") ? spec.keepRest : spec.dropRest) = true;
            continue;
        }
        bool ok = false;
        const int length = parseInt(token, false, true, &ok);
        // A length of 0 would cut nothing, so it is refused like text that is not a number.
        if (!ok || length == 0) {
            errors.append(QStringLiteral("unexpected token '%1'").arg(item));
            continue;
        }
        (restSeen ? spec.trailing : spec.leading).append(length);
    }
    if (error) {
        *error = errors.isEmpty() ? QString()
                                  : QStringLiteral("Badly formed '%1' string: %2")
                                        .arg(LengthsName, errors.join(QStringLiteral(", ")));
    }
    return spec;
}

// Takes the leading lengths off the start, then the trailing ones off the end, and what is left is
// the middle. The middle is returned only with keepRest: '3' alone cuts 'abcdef' to just 'abc'.
// Sizes are counted with the character helpers rather than as QString units, so a character made
// of two units is not cut in half.
QStringList TransformSplit::splitByLengths(const QString &value, const LengthsSpec &spec)
{
    QString rest = value;
    QStringList front;
    QStringList back;
    for (const int length : spec.leading) {
        const int size = std::abs(length);
        if (length > 0)
            front.append(midCharacters(rest, 0, size));
        rest = midCharacters(rest, size);
    }
    // Goes through the list from its first item, so the first trailing length is the one at the
    // very end. For '*,2,3' on 'abcdefghij', 2 takes 'ij' and leaves 8 characters, then 3 takes
    // 'fgh' and leaves 'abcde'; prepending puts 'fgh' before 'ij'.
    for (const int length : spec.trailing) {
        // When fewer characters are left than the length asks for, kept is 0 and the part is
        // whatever remains.
        const int kept = std::max(0, characterCount(rest) - std::abs(length));
        if (length > 0)
            back.prepend(midCharacters(rest, kept));
        rest = midCharacters(rest, 0, kept);
    }
    QStringList parts = front;
    if (spec.keepRest)
        parts.append(rest);
    return parts + back;
}

TransformSplit::TransformSplit()
    : Transform(TransformType::Split)
{ }

QSet<QString> TransformSplit::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("splits") << QStringLiteral("splitter") << QStringLiteral("splitting")
          << QStringLiteral("into") << QStringLiteral("delimiters") << QStringLiteral("rows")
          << QStringLiteral("multiple") << QStringLiteral("separate") << QStringLiteral("textsplit")
          << QStringLiteral("explode") << QStringLiteral("unflatten");
    return words;
}

void TransformSplit::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *column
        = new Parameter(ParameterType::SingleColumn, ColumnsParameterName, QStringLiteral("Column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("Select the column to split."));
    addParameter(column);

    auto *delimiter
        = new Parameter(ParameterType::Text, SplitDelimiterName, QStringLiteral("Delimiter"), QString());
    delimiter->setToolTip(
        QStringLiteral("Choose the delimiter to split values on.\nThis will often be a single "
                       "character of text, such as a Comma or Space."));
    // The initial lengths cut 'abcdef' into 'ab', 'c' and 'def'.
    auto *lengths
        = new Parameter(ParameterType::Text, LengthsName, QStringLiteral("Lengths"), QStringLiteral("2,1,*"));
    lengths->setToolTip(lengthsToolTip());

    // The order of the choices matters: those for the delimiter type and the ordering match the
    // enums above, and 'Rows' must stay at index 1, which execute tests for.
    const QList<Parameter *> options {
        selectionParameter(
            DelimiterTypeName, QStringLiteral("Using"),
            {QStringLiteral("Text delimiter"), QStringLiteral("Regex delimiter"), QStringLiteral("Lengths")},
            QStringLiteral("Choose whether to split the selected column using a text delimiter, "
                           "a regex delimiter or lengths.")),
        delimiter,
        lengths,
        selectionParameter(
            IntoName, QStringLiteral("Into"), {QStringLiteral("Columns"), QStringLiteral("Rows")},
            QStringLiteral("Choose whether to split the column values into multiple columns or "
                           "multiple rows.")),
        selectionParameter(
            OrderName, QStringLiteral("Ordering"),
            {QStringLiteral("Current"), QStringLiteral("Alphabetic"), QStringLiteral("Reverse")},
            QStringLiteral("Choose how to order the values.")),
        boolParameter(SplitKeepEmptyName, QStringLiteral("keep empty"), false,
                      QStringLiteral("Check to keep empty values (consecutive delimiters).\nNB/ Values "
                                     "containing whitespace are not considered empty.")),
        intParameter(SplitMinNewColsName, MinValuesLabel, 0,
                     QStringLiteral("The minimum number of columns/rows to split each value into.")),
        intParameter(SplitMaxNewColsName, MaxValuesLabel, 100,
                     QStringLiteral("The maximum number of columns/rows to split each value into. Ignored if "
                                    "less than the minimum."))};
    for (Parameter *option : options) {
        rememberParameter(remember, option);
        addParameter(option);
    }
}

Transform *TransformSplit::clone() const
{
    return cloneParametersInto(new TransformSplit);
}

Dataset TransformSplit::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    const Parameter *column = parameter(ColumnsParameterName);
    const Parameter *delimiterType = parameter(DelimiterTypeName);
    const Parameter *delimiter = parameter(SplitDelimiterName);
    const Parameter *lengths = parameter(LengthsName);
    const Parameter *into = parameter(IntoName);
    const Parameter *order = parameter(OrderName);
    const Parameter *keepEmpty = parameter(SplitKeepEmptyName);
    const Parameter *minNewCols = parameter(SplitMinNewColsName);
    const Parameter *maxNewCols = parameter(SplitMaxNewColsName);
    if (upstream.size() != 1 || !column || !delimiterType || !delimiter || !lengths || !into || !order
        || !keepEmpty || !minNewCols || !maxNewCols)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    const int columnNumber = column->columnIndexValue();
    Cutter cutter;
    // Clamped, so that an index outside the choices still gives a valid enumerator.
    cutter.type = DelimiterType(qBound(0, delimiterType->selectionIndex(), 2));
    cutter.delimiter = delimiter->stringValue();
    cutter.emptyParts = keepEmpty->boolValue() ? Qt::KeepEmptyParts : Qt::SkipEmptyParts;
    cutter.order = Order(qBound(0, order->selectionIndex(), 2));

    bool splits = false;
    if (cutter.type == Lengths) {
        QString lengthsError;
        cutter.lengths = LengthsSpec::parse(lengths->stringValue(), &lengthsError);
        // Only a warning: the items that could be read are still used, unless none of them splits
        // anything.
        if (!lengthsError.isEmpty())
            m_warningMessages.append(lengthsError);
        splits = cutter.lengths.splitsAnything();
    } else {
        splits = !cutter.delimiter.isEmpty();
        if (splits && cutter.type == RegexDelimiter) {
            cutter.expression = QRegularExpression(cutter.delimiter);
            if (refusesPattern(cutter.expression, QStringLiteral("'%1'").arg(delimiter->label()),
                               m_warningMessages, error))
                return Dataset();
        }
    }
    // Column numbers start at 1, so anything lower means that no column is chosen. The input is
    // then passed on unchanged.
    if (columnNumber < 1 || !splits) {
        m_resultText = QStringLiteral("No changes");
        return result;
    }

    if (cutter.type != Lengths) {
        cutter.minimum = minNewCols->intValue();
        if (maxNewCols->intValue() < cutter.minimum)
            m_warningMessages.append(
                QStringLiteral("'%1' is less than '%2'.").arg(MaxValuesLabel, MinValuesLabel));
        // A maximum below the minimum gives way to it: with a minimum of 5 and a maximum of 3,
        // every value ends with exactly 5 parts.
        cutter.cap = std::max(cutter.minimum, maxNewCols->intValue());
    }

    // Every value is padded to the minimum, so the result's size follows from it before any split.
    const bool intoRows = into->selectionIndex() == 1;
    // Held in 64 bits so that the product below cannot overflow an int: 3 million rows with a
    // minimum of 1000 make 3 billion.
    const qint64 rowCount = input.rowCount();
    const ResultSize least = intoRows
        ? ResultSize(rowCount * std::max(cutter.minimum, 1), input.columnCount())
        : ResultSize(rowCount, qint64(input.columnCount()) + cutter.minimum);
    if (least.refuses(ResultSize::parameterCause(*minNewCols), m_warningMessages, error))
        return Dataset();

    const ColumnIndex chosen(columnNumber - 1);
    RegexGiveUpWatch giveUps;
    if (intoRows)
        splitIntoRows(input, chosen, cutter, result, *this, giveUps);
    else
        splitIntoColumns(input, chosen, cutter, result, *this, giveUps);
    // Must come before the counts and the result are used, since the split functions may have
    // returned early.
    if (giveUps.refuses(m_warningMessages, error))
        return Dataset();

    if (cutter.padded > 0)
        m_warningMessages.append(countWarning(
            QStringLiteral("%1 %2 split into less than '%3'=%4 value(s), so padded to %4 value(s)."),
            cutter.padded, MinValuesLabel, cutter.minimum));
    if (cutter.truncated > 0)
        m_warningMessages.append(countWarning(
            QStringLiteral("%1 %2 split into more than '%3'=%4 value(s), so truncated to %4 value(s)."),
            cutter.truncated, MaxValuesLabel, cutter.cap));

    const int added = result.columnCount() - input.columnCount();
    m_resultText = added == 0 ? QStringLiteral("No changes")
                              : QStringLiteral("%1 %2 added").arg(formatInteger(added, true), colNoun(added));
    return result;
}

QString TransformSplit::description() const
{
    return QStringLiteral("Split a column into multiple new columns.");
}

// Mirrors execute: a cut by lengths reads only the lengths, and a delimiter cut reads the other
// four. Into and the ordering apply to both, so they are not listed.
QList<QPair<QString, bool>> TransformSplit::parameterEnabledStates() const
{
    const Parameter *delimiterType = parameter(DelimiterTypeName);
    if (!delimiterType)
        return {};
    const bool byLengths = delimiterType->selectionIndex() == Lengths;
    return {{SplitDelimiterName, !byLengths},
            {SplitKeepEmptyName, !byLengths},
            {SplitMinNewColsName, !byLengths},
            {SplitMaxNewColsName, !byLengths},
            {LengthsName, byLengths}};
}

/*
 * Tests one column against another row by row and writes the outcome as text in a new column.
 * defineParameters offers the two columns, the operator and case sensitivity; execute reads them
 * back, detects a date format for each column, and runs a shared ValueOperatorTester in a
 * ColumnWritePass. The pass notes each outcome in passedRows, from which the totals are counted
 * afterwards. A RegexGiveUpWatch goes along with the pass and can make execute drop the whole
 * result.
 */
#include "transforms/column/transformcompare.h"

#include "core/numbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"

#include <algorithm>
#include <vector>

namespace {

// Keys shared by defineParameters and execute, which finds the parameters by these texts.
const QString CompareColumn1Name = QStringLiteral("Column1");
const QString ComparisonName = QStringLiteral("Comparison");
const QString CompareColumn2Name = QStringLiteral("Column2");

QString comparedText(int trueCount, int falseCount)
{
    return QStringLiteral("%1 true, %2 false")
        .arg(formatInteger(trueCount, true), formatInteger(falseCount, true));
}

// Turns the parameter's number, counted from 1, into an index counted from 0: 3 becomes 2. Zero or
// less gives an invalid index, which execute checks before reading any cell.
ColumnIndex chosenColumn(const Parameter *column)
{
    const int number = column->columnIndexValue();
    return number >= 1 ? ColumnIndex(number - 1) : ColumnIndex();
}

} // namespace

TransformCompare::TransformCompare()
    : Transform(TransformType::Compare)
{ }

QSet<QString> TransformCompare::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("compares") << QStringLiteral("two") << QStringLiteral("2")
          << QStringLiteral("comparisons") << QStringLiteral("equals") << QStringLiteral("less")
          << QStringLiteral("greater") << QStringLiteral("than") << QStringLiteral("not");
    return words;
}

void TransformCompare::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addNewNameParameters(*this, remember);

    auto *column1
        = new Parameter(ParameterType::SingleColumn, CompareColumn1Name, QStringLiteral("Column 1"), input);
    column1->setToolTip(QStringLiteral("Select the first column to compare."));
    addParameter(column1);

    QStringList operators;
    // The operator's name is what the parameter stores, and execute turns it back with
    // operatorFromText, so the two functions have to agree on every operator offered here.
    for (const ValueOperator op : valueOperatorList(false))
        operators.append(valueOperatorName(op));
    auto *comparison = new Parameter(ParameterType::Selection, ComparisonName, QStringLiteral("Comparison"),
                                     valueOperatorName(ValueOperator::EqualTo), operators);
    comparison->setToolTip(QStringLiteral("The comparison operator."));
    rememberParameter(remember, comparison);
    addParameter(comparison);

    auto *column2
        = new Parameter(ParameterType::SingleColumn, CompareColumn2Name, QStringLiteral("Column 2"), input);
    column2->setToolTip(QStringLiteral("Select the second column to compare."));
    addParameter(column2);

    Parameter *caseSensitive = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"),
                                             true, QStringLiteral("Check for case sensitive text matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);
}

Transform *TransformCompare::clone() const
{
    return cloneParametersInto(new TransformCompare);
}

// Leaves the input as it is and works on a copy with one more column. It returns an empty Dataset
// for a wrong number of inputs, an absent parameter or a refusal by the give-up watch.
Dataset TransformCompare::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *column1 = parameter(CompareColumn1Name);
    const Parameter *comparison = parameter(ComparisonName);
    const Parameter *column2 = parameter(CompareColumn2Name);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (!parameter(AutoNewNameParameterName) || !parameter(NewNameParameterName) || !column1 || !comparison
        || !column2 || !caseSensitive) {
        m_resultText = comparedText(0, 0);
        return Dataset();
    }

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    result.appendColumn();
    const int rowCount = result.rowCount();
    const QString choice = comparison->selectionText();
    const ValueOperator op = ValueOperator(operatorFromText(choice));
    const ColumnIndex first = chosenColumn(column1);
    const ColumnIndex second = chosenColumn(column2);
    // Without both columns nothing is compared: the appended column stays unfilled and unnamed,
    // and the report counts every row as false.
    if (!first.isValid() || !second.isValid()) {
        m_resultText = comparedText(0, rowCount);
        return result;
    }

    // Formats are found once per column, before the pass, so that all rows are compared under the
    // same reading of dates.
    const DateFormatMap formats = detectDateFormats(input, {first, second});
    const QString format1 = formats.value(first);
    const QString format2 = formats.value(second);
    const bool sensitive = caseSensitive->boolValue();
    const ColumnIndex target = result.lastColumn();
    // Worked out in ranges of rows on threads for a large table and written beside the blocks of
    // a table still in them; the two texts are read where they lie rather than shared by threads.
    const QString trueText = boolText(true);
    // The pass returns views into trueText and falseText, so both strings must outlive the write
    // call.
    const QString falseText = boolText(false);
    // One char per row, not std::vector<bool>, so that threads working on neighbouring rows write
    // separate memory.
    std::vector<char> passedRows(static_cast<size_t>(rowCount), 0);
    RegexGiveUpWatch giveUps;
    const ValueOperatorTester tester;
    ColumnWritePass pass(*this, input, true);
    pass.write(
        result, target,
        [&](const Dataset::RowView &row, int r) {
            const bool passes = tester.matches(op, row.text(first.value()), row.text(second.value()), format1,
                                               format2, sensitive);
            // A bool converts to exactly 0 or 1, which the count of char(1) below depends on.
            passedRows[size_t(r)] = passes;
            return QStringView(passes ? trueText : falseText);
        },
        -1, &giveUps);
    // Has to come after the write, when the watch has seen the rows, and before the totals, since
    // a refused comparison reports no counts.
    if (giveUps.refuses(m_warningMessages, error))
        return Dataset();
    const int trueCount = int(std::count(passedRows.cbegin(), passedRows.cend(), char(1)));

    // Only the first word of the operator's text goes into the name. If that word were "=",
    // columns Price and Cost would give "Price = Cost". An empty choice has no first word, and the
    // column is then not renamed.
    const QStringList words = choice.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty()) {
        const QStringList names = result.headers();
        const QString automatic
            = QStringLiteral("%1 %2 %3")
                  .arg(names.value(first.value()), words.first(), names.value(second.value()));
        setLastColumnName(result, newColumnName(*this, automatic));
    }
    // Rows that did not pass are found by subtraction, so the two figures add up to the row count.
    m_resultText = comparedText(trueCount, rowCount - trueCount);
    return result;
}

QString TransformCompare::description() const
{
    return QStringLiteral("Compare the values of two columns.");
}

QList<QPair<QString, bool>> TransformCompare::parameterEnabledStates() const
{
    return newNameEnabledStates(*this);
}

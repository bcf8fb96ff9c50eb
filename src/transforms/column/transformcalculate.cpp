/*
 * Fills one new column by applying a selected operation to one or two values per row, each read
 * from a column or typed as a constant. The parameters hold the choices; execute turns them into
 * two ValueSource objects, settles once for the whole table whether the values are dates, and then
 * computes the rows in a ColumnWritePass. Rows marked as failed in that pass are computed again in
 * row order to build the warnings. The operation is kept as its display text, so
 * calculateOperationFromText must be able to read back what calculateOperationText put in the
 * list.
 */
#include "transforms/column/transformcalculate.h"

#include "core/columnanalysis.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "services/settings.h"
#include "transforms/cellexamples.h"
#include "transforms/column/calculateoperation.h"
#include "transforms/columnwritepass.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

// Each name is the key under which defineParameters adds a parameter and by which execute and
// parameterEnabledStates look it up. All of them have to use the same constant, or the lookup
// yields null and execute gives up.
const QString OperationName = QStringLiteral("Operation");
const QString Type1Name = QStringLiteral("Type1");
const QString Column1Name = QStringLiteral("Column1");
const QString Constant1Name = QStringLiteral("Constant1");
const QString Type2Name = QStringLiteral("Type2");
const QString Column2Name = QStringLiteral("Column2");
const QString Constant2Name = QStringLiteral("Constant2");

const int DateSampleSize = 50;
const int MaxWarningLines = 5;

// Where one value of a row comes from.
struct ValueSource
{
    // Decides which of the next two fields counts; valueSource fills that one and leaves the other
    // at its default.
    bool fromColumn = true;
    ColumnIndex column;
    QString constant;

    // A constant is never missing, even when it is empty; only a column that was not chosen is.
    bool isMissing() const { return fromColumn && !column.isValid(); }
    QString text(const Dataset &dataset, RowIndex row) const
    {
        return fromColumn ? dataset.cell(row, column) : constant;
    }
    // Borrows the text instead of copying it, so for a constant the view is valid only while this
    // ValueSource lives and its constant stays unchanged.
    QStringView view(const Dataset::RowView &cells) const
    {
        return fromColumn ? cells.at(column.value()) : QStringView(constant);
    }
};

// Selection index 1 means a constant and any other index a column. Parameters number columns from
// 1 and ColumnIndex from 0, so number 3 becomes index 2, while 0 or less gives an invalid index
// that isMissing reports.
ValueSource valueSource(const Parameter *type, const Parameter *column, const Parameter *constant)
{
    ValueSource source;
    source.fromColumn = type->selectionIndex() != 1;
    if (source.fromColumn) {
        const int number = column->columnIndexValue();
        source.column = number >= 1 ? ColumnIndex(number - 1) : ColumnIndex();
    } else {
        source.constant = constant->stringValue();
    }
    return source;
}

// Whether a value is a date: a column when its first values all read with one format of the list,
// a constant when a format reads it. format receives the format found.
bool isDateValue(const Dataset &input, const ValueSource &source, const QStringList &formats, QString *format)
{
    if (source.fromColumn)
        return isDateColumn(input, source.column, formats, format, DateSampleSize);
    return parseDateWithFormats(source.constant, formats, format).isValid();
}

// Settles the date handling before any row is computed, so that the threaded pass and the later
// message pass work with the same formats. Value 2 is tested only when there is one and value 1 is
// a date; otherwise its flag keeps its default.
CalculateDateMode detectDates(const Dataset &input, const ValueSource &value1, const ValueSource &value2,
                              bool twoValues)
{
    CalculateDateMode dates;
    QStringList formats = appSettings()->dateFormatList();
    dates.value1IsDate = isDateValue(input, value1, formats, &dates.format1);
    if (twoValues && dates.value1IsDate) {
        // Puts the format found for value 1 at the head of the list, ahead of the configured
        // order, for the test of value 2.
        formats.prepend(dates.format1);
        dates.value2IsDate = isDateValue(input, value2, formats, &dates.format2);
    }
    return dates;
}

// Gives a column's header or the constant's own text. QStringList::value returns an empty string
// for an index outside the list, where at() would assert.
QString valueName(const QStringList &names, const ValueSource &source, bool trimConstant)
{
    if (source.fromColumn)
        return names.value(source.column.value());
    return trimConstant ? source.constant.trimmed() : source.constant;
}

// Builds the name from the operation's symbol. For columns Price and Tax, a symbol "+" would give
// "Price+Tax" and a longer one such as "max" would give "max(Price,Tax)". With one value the form
// is symbol(value), and a constant keeps its outer spaces there, while two-value names trim them.
QString automaticName(const Dataset &result, CalculateOperation operation, const ValueSource &value1,
                      const ValueSource &value2)
{
    const QStringList names = result.headers();
    const QString symbol = calculateOperationSymbol(operation);
    if (!isTwoValueOperation(operation))
        return QStringLiteral("%1(%2)").arg(symbol, valueName(names, value1, false));
    const QString a = valueName(names, value1, true);
    const QString b = valueName(names, value2, true);
    // The arg overload that takes all the strings replaces the markers in one pass, so a header
    // that itself contains "%2" is not expanded again.
    if (symbol.size() == 1)
        return QStringLiteral("%1%2%3").arg(a, symbol, b);
    return QStringLiteral("%1(%2,%3)").arg(symbol, a, b);
}

QString calculationsText(int succeeded, int failed)
{
    return QStringLiteral("%1 calculations succeeded, %2 failed")
        .arg(formatInteger(succeeded, true), formatInteger(failed, true));
}

} // namespace

TransformCalculate::TransformCalculate()
    : Transform(TransformType::Calculate)
{ }

QSet<QString> TransformCalculate::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"1970",    "absolute",  "add",          "and",     "arithmetic", "binary",      "bitwise",
          "boolean", "calculate", "calendar",     "ceiling", "columns",    "compute",     "conversions",
          "convert", "dates",     "datetime",     "days",    "decrement",  "difference",  "divide",
          "epoch",   "exponent",  "find",         "floor",   "formula",    "hours",       "increment",
          "indexof", "julian",    "lastindexof",  "leap",    "length",     "levenshtein", "logarithm",
          "maximum", "milli",     "milliseconds", "minimum", "minus",      "minutes",     "modulus",
          "months",  "msecs",     "multiply",     "or",      "plus",       "power",       "product",
          "put",     "quarter",   "rounding",     "seconds", "sign",       "substring",   "subtract",
          "sum",     "times",     "timestamp",    "unary",   "unix",       "variables",   "weeks",
          "words",   "xor",       "years"})
        words.insert(QString::fromLatin1(word));
    // Adds the last word of each operation's text in lower case, so an operation added to
    // calculateOperationOrder becomes a keyword without a change to the list above.
    for (const CalculateOperation operation : calculateOperationOrder())
        words.insert(calculateOperationText(operation).section(QLatin1Char(' '), -1).toLower());
    return words;
}

void TransformCalculate::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    // With nothing connected the column parameters are still created, with a null input.
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addNewNameParameters(*this, remember);

    QStringList operations;
    // The first operation of this order is also the default selection.
    for (const CalculateOperation operation : calculateOperationOrder())
        operations.append(calculateOperationText(operation));
    auto *operation = new Parameter(ParameterType::Selection, OperationName, QStringLiteral("Operation"),
                                    operations.first(), operations);
    operation->setToolTip(QStringLiteral("The operation to perform.\nClick the ? button for details."));
    rememberParameter(remember, operation);
    addParameter(operation);

    const QStringList types {QStringLiteral("Column"), QStringLiteral("Constant")};
    // The references bind to the constants at the top of the file, which outlive this array.
    const struct
    {
        const QString &type;
        const QString &column;
        const QString &constant;
        const char *typeLabel;
    } values[] = {{Type1Name, Column1Name, Constant1Name, "Value 1 type"},
                  {Type2Name, Column2Name, Constant2Name, "Value 2 type"}};
    for (const auto &value : values) {
        auto *type = new Parameter(ParameterType::Selection, value.type, QString::fromLatin1(value.typeLabel),
                                   types.first(), types);
        rememberParameter(remember, type);
        addParameter(type);
        // Cuts the five characters of " type", so "Value 1 type" leaves "Value 1". The column and
        // constant parameters share that label, as only one of them is enabled at a time.
        const QString label = QString::fromLatin1(value.typeLabel).chopped(5);
        addParameter(new Parameter(ParameterType::SingleColumn, value.column, label, input));
        addParameter(new Parameter(ParameterType::Text, value.constant, label, QString()));
    }
}

Transform *TransformCalculate::clone() const
{
    return cloneParametersInto(new TransformCalculate);
}

// Copies the input, appends a column and fills it, while the values are read from the untouched
// input. A wrong number of inputs or an absent parameter gives an empty Dataset; a failed
// calculation only adds to the failure count and the warnings.
Dataset TransformCalculate::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *operationParameter = parameter(OperationName);
    const Parameter *type1 = parameter(Type1Name);
    const Parameter *column1 = parameter(Column1Name);
    const Parameter *constant1 = parameter(Constant1Name);
    const Parameter *type2 = parameter(Type2Name);
    const Parameter *column2 = parameter(Column2Name);
    const Parameter *constant2 = parameter(Constant2Name);
    if (!parameter(AutoNewNameParameterName) || !parameter(NewNameParameterName) || !operationParameter
        || !type1 || !column1 || !constant1 || !type2 || !column2 || !constant2) {
        m_resultText = calculationsText(0, 0);
        return Dataset();
    }

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    result.appendColumn();
    const CalculateOperation operation = calculateOperationFromText(operationParameter->selectionText());
    const bool twoValues = isTwoValueOperation(operation);
    const ValueSource value1 = valueSource(type1, column1, constant1);
    const ValueSource value2 = valueSource(type2, column2, constant2);
    // The new column has already been appended, so it is returned unfilled and unnamed here, and
    // every row counts as failed: 40 rows report 0 succeeded and 40 failed. A missing value 2 does
    // not matter to an operation with one value.
    if (value1.isMissing() || (twoValues && value2.isMissing())) {
        m_resultText = calculationsText(0, result.rowCount());
        return result;
    }

    const CalculateDateMode dates = detectDates(input, value1, value2, twoValues);
    const ColumnIndex target = result.lastColumn();
    const int rowCount = result.rowCount();
    // Worked out in ranges of rows on threads for a large table, and written beside the blocks of
    // a table still in them. The rows that failed are told over again in row order for their
    // messages, as one pass tells them.
    std::vector<char> failedRows(static_cast<size_t>(rowCount), 0);
    const PreparedCalculation calculation(operation, dates);
    ColumnWritePass pass(*this, input, true);
    // The lambda may run on several threads at once, and each call writes only its own row's
    // element of failedRows. The elements are char because std::vector<bool> packs its flags into
    // shared bits, so neighbouring rows would then race.
    pass.write(result, target, [&](const Dataset::RowView &row, int r) {
        CalculateResult calculated
            = calculation.evaluate(value1.view(row), twoValues ? value2.view(row) : QStringView());
        if (!calculated.failures.isEmpty())
            failedRows[size_t(r)] = 1;
        // The text is a member of a local object, which a plain return would copy; std::move hands
        // it over instead.
        return std::move(calculated.text);
    });
    int successes = rowCount;
    CellExamples failures(MaxWarningLines);
    // Starts from all rows as successes and takes one off per marked row, however many failures
    // that row holds. With 10 rows of which 2 are marked, it ends at 8.
    for (int r = 0; r < rowCount; ++r) {
        if (!failedRows[size_t(r)])
            continue;
        --successes;
        const RowIndex row(r);
        const QString text1 = value1.text(input, row);
        const QString text2 = twoValues ? value2.text(input, row) : QString();
        // Must fail on the same rows as PreparedCalculation does above. A row that failed there
        // but not here would lower the count without giving any message.
        const CalculateResult calculated = evaluateCalculation(operation, text1, text2, dates);
        for (const CalculateFailure &failure : qAsConst(calculated.failures)) {
            // A failure names the value it concerns, 1 for the first and anything else for the
            // second, which selects the text and column shown in the message.
            const ValueSource &source = failure.value == 1 ? value1 : value2;
            failures.addMade([&] {
                return calculateFailureMessage(
                    failure.kind, source.fromColumn, failure.value == 1 ? text1 : text2,
                    source.fromColumn ? input.columnName(source.column) : QString(), r + 1);
            });
        }
    }

    // The automatic name reads the headers of result by the input's column indexes; they still
    // match because the new column was appended at the end.
    setLastColumnName(result, newColumnName(*this, automaticName(result, operation, value1, value2)));

    m_warningMessages += failures.lines(true);
    m_resultText = calculationsText(successes, rowCount - successes);
    return result;
}

QString TransformCalculate::description() const
{
    return QStringLiteral("Perform calculations on 1 or 2 columns to create a new column.");
}

// Also rewrites tooltips, despite being const, because the wording depends on whether the
// operation takes one value or two. The list is empty when any parameter is absent.
QList<QPair<QString, bool>> TransformCalculate::parameterEnabledStates() const
{
    Parameter *type1 = parameter(Type1Name);
    Parameter *column1 = parameter(Column1Name);
    Parameter *constant1 = parameter(Constant1Name);
    Parameter *type2 = parameter(Type2Name);
    Parameter *column2 = parameter(Column2Name);
    Parameter *constant2 = parameter(Constant2Name);
    const Parameter *operation = parameter(OperationName);
    const QList<QPair<QString, bool>> newName = newNameEnabledStates(*this);
    if (newName.isEmpty() || !operation || !type1 || !column1 || !constant1 || !type2 || !column2
        || !constant2)
        return {};

    QList<QPair<QString, bool>> states = newName;
    // Uses the same test as valueSource, so the enabled field is the one execute reads.
    const bool constant1Chosen = type1->selectionIndex() == 1;
    states.append({Column1Name, !constant1Chosen});
    states.append({Constant1Name, constant1Chosen});
    if (isTwoValueOperation(calculateOperationFromText(operation->selectionText()))) {
        const bool constant2Chosen = type2->selectionIndex() == 1;
        states.append({Type2Name, true});
        states.append({Column2Name, !constant2Chosen});
        states.append({Constant2Name, constant2Chosen});
        type1->setToolTip(QStringLiteral("Select whether the first value is a column or a constant."));
        column1->setToolTip(QStringLiteral("Set the first value as a column."));
        constant1->setToolTip(QStringLiteral("Set the first value as a constant."));
        type2->setToolTip(QStringLiteral("Select whether the second value is a column or a constant."));
        column2->setToolTip(QStringLiteral("Set the second value as a column."));
        constant2->setToolTip(QStringLiteral("Set the second value as a constant."));
    } else {
        // The second value is disabled as a whole, whatever its type selection says, to match
        // execute, which ignores it for these operations.
        states.append({Type2Name, false});
        states.append({Column2Name, false});
        states.append({Constant2Name, false});
        type1->setToolTip(QStringLiteral("Select whether the value is a column or a constant."));
        column1->setToolTip(QStringLiteral("Set the value as a column."));
        constant1->setToolTip(QStringLiteral("Set the value as a constant."));
    }
    return states;
}

/*
 * Counts the numbers of one input column in equal-width bins and returns a two-column table of bin
 * label and count. The execute method reads the settings and hands the column to binIntegers or
 * binReals, which make one pass over the rows and fill a BinTally with counts keyed by bin number.
 * Labels are made only after that pass, because the lowest and highest bins in use and their
 * number must be known first. The execute method then joins labels to counts by bin number. A
 * warning left in the tally means that no table rows are written.
 */
#include "transforms/analysis/transformbin.h"

#include "core/numbers.h"
#include "transforms/cellexamples.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QByteArray>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace {

// These names are the keys under which defineParameters adds the settings and by which execute and
// parameterEnabledStates look them up again. Bin size and both thresholds exist twice, once per
// value type, and the Type selection decides which of the two is read.
const QString TypeName = QStringLiteral("Type");
const QString BinSizeRealName = QStringLiteral("Bin_Size_Real");
const QString BinSizeIntName = QStringLiteral("Bin_Size_Int");
const QString UseLowerName = QStringLiteral("Use_Lower_Threshold");
const QString LowerRealName = QStringLiteral("Lower_Threshold_Real");
const QString LowerIntName = QStringLiteral("Lower_Threshold_Int");
const QString UseUpperName = QStringLiteral("Use_Upper_Threshold");
const QString UpperRealName = QStringLiteral("Upper_Threshold_Real");
const QString UpperIntName = QStringLiteral("Upper_Threshold_Int");
const QString RangeDelimiterName = QStringLiteral("Range_Delimiter");

// Limits the bins from the lowest to the highest one in use, empty ones between them included. The
// two threshold bins are not counted against it.
const int MaxBins = 10000;
const int MinimumBinSizeInt = 1;
const double MinimumBinSizeReal = 0.01;

// The numbers are positions in the Type selection: execute and parameterEnabledStates compare its
// selectionIndex with them, so the choices in defineParameters must be listed in this order.
enum class BinValueType { Real = 0, Integer = 1 };

QString binValueTypeName(BinValueType type)
{
    return type == BinValueType::Integer ? QStringLiteral("Integer") : QStringLiteral("Real");
}

// Numbers in labels as printf's %g writes them, whatever the process locale.
QString realText(double value, int precision)
{
    return QString::number(value, 'g', precision);
}

// The fewest significant digits, six at least, that write every one of the values so that it reads
// back as itself: labels then tell their bins apart, all in one form. 15 digits always do, every
// boundary being rounded to them.
int labelPrecision(const QVector<double> &values)
{
    // For example, 1234567 written with 6 digits is 1.23457e+06, which reads back as 1234570, so 7
    // digits are tried next and fit. An empty list passes at once and gives 6.
    for (int precision = 6; precision < 15; ++precision) {
        const bool exact = std::all_of(values.cbegin(), values.cend(), [&](double value) {
            return realText(value, precision).toDouble() == value;
        });
        if (exact)
            return precision;
    }
    return 15;
}

// A bin boundary rounded to 15 significant digits, so that origin + k * size lands on the decimal
// value the user means (3 * 0.1 is 0.3, not 0.30000000000000004).
double roundedBoundary(double origin, double k, double size)
{
    return QByteArray::number(origin + k * size, 'g', 15).toDouble();
}

// The rounded boundaries of the bins met last: rounding costs a text conversion each way, and
// most rows fall in a few bins.
class BoundaryCache
{
public:
    BoundaryCache(double origin, double size)
        : m_origin(origin)
        , m_size(size)
    { }

    // Returns the lower boundary of bin k, computing it only when its slot holds another bin. The
    // result is returned by value, so a later call that reuses the slot does not disturb it.
    double boundary(double k)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &k, sizeof bits);
        // Small whole numbers stored as doubles have only zeros in their low bits, so the bits as
        // they stand, taken modulo 256, would put them all in one slot. The shifts bring exponent
        // and high mantissa bits down to spread them.
        Entry &entry = m_entries[size_t((bits ^ (bits >> 29) ^ (bits >> 47)) % m_entries.size())];
        // The used flag matters for bin 0: a fresh entry already has k equal to 0, and without the
        // flag its boundary would be given as 0 even when the origin is, say, 5.
        if (!entry.used || entry.k != k)
            entry = Entry {k, roundedBoundary(m_origin, k, m_size), true};
        return entry.boundary;
    }

private:
    struct Entry
    {
        double k = 0;
        double boundary = 0;
        bool used = false;
    };
    const double m_origin;
    const double m_size;
    std::array<Entry, 256> m_entries {};
};

// What one pass over the column gives: the bins in display order and what each one counts. Bins are
// told apart by their number, never by their label; the bins below and above the thresholds are
// numbered -infinity and +infinity.
struct BinTally
{
    struct Bin
    {
        int count = 0;
        QList<RowIndex> sourceRows;
    };
    // Bin number and label of each table row, top to bottom. A bin without values has a label here
    // but no entry in bins, which is how execute comes to show it with a count of 0.
    QList<QPair<double, QString>> labels;
    std::map<double, Bin> bins;
    // Values counted so far, those in the two threshold bins included; cells that do not parse as
    // numbers are left out.
    int binned = 0;
    // When not empty, the table gets no rows and this text goes to the transform's warnings.
    QString warning;
    CellExamples nonNumeric {4};

    // Counts one value in the given bin, creating the bin at its first value. The row is
    // zero-based, and since both callers go through the rows in order, each bin's source rows are
    // ascending.
    void add(double bin, int row, bool recordRows)
    {
        Bin &counted = bins[bin];
        ++counted.count;
        ++binned;
        if (recordRows)
            counted.sourceRows.append(RowIndex(row));
    }

    void addLabel(double bin, const QString &label) { labels.append({bin, label}); }
};

// In-range bins cannot be confused with these two in a finished table: should a real value's bin
// number itself become infinite, the bin count in binReals is infinite or not a number, and the
// table is refused.
const double BelowBin = -std::numeric_limits<double>::infinity();
const double AboveBin = std::numeric_limits<double>::infinity();

// binCount may be infinite or not a number when a value lies too far from the origin for its bin
// number to be represented.
QString tooManyBinsWarning(double binCount)
{
    QString count = QStringLiteral("∞");
    // A double beyond the range of qint64 must not be converted to it, so larger finite counts are
    // formatted as doubles. A count that is not a number fails both tests and keeps the infinity
    // sign.
    if (binCount < 9.0e18)
        count = formatInteger(qint64(binCount), true);
    else if (std::isfinite(binCount))
        count = formatNumber(binCount, true, 0, true);
    return QStringLiteral("Too many bins (%1), maximum allowed is %2.")
        .arg(count, formatInteger(MaxBins, true));
}

// The settings both binning functions share. The thresholds and the bin size are passed separately
// because they are qint64 in one function and double in the other.
struct BinOptions
{
    bool useLower = false;
    bool useUpper = false;
    QString delimiter;
    bool recordRows = false;
};

// Division rounding down, where C++ rounds toward zero. With size 10, -1 must go to bin -1 (-10 to
// -1), yet -1 / 10 is 0 and would put it with 0 to 9; -10 / 10 leaves no remainder and stays -1.
// The denominator must not be 0.
qint64 floorDivide(qint64 numerator, qint64 denominator)
{
    qint64 quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
        --quotient;
    return quotient;
}

// Fills the tally for whole numbers. Bin k covers origin + k * size up to, but not including,
// origin + (k + 1) * size, the origin being the lower threshold if used and 0 otherwise. With
// lower 5 and size 10, the value 17 gives (17 - 5) / 10, so bin 1, labelled 15 to 24.
void binIntegers(Transform &transform, const Dataset &input, ColumnIndex column, const BinOptions &options,
                 qint64 size, qint64 lower, qint64 upper, BinTally &tally)
{
    const qint64 origin = options.useLower ? lower : 0;
    const auto binLabel = [&](qint64 k) {
        const qint64 start = origin + k * size;
        qint64 end = start + size - 1;
        // The upper threshold belongs to the bin above, so the last bin is cut to end one before
        // it: with size 10 and upper 25, bin 2 reads 20 to 24. Each labelled bin starts below the
        // threshold, so the cut never puts the end before the start.
        if (options.useUpper && end >= upper)
            end = upper - 1;
        // A bin that holds a single whole number shows just that number. This happens with size 1,
        // or when the cut leaves one value, as with size 10 and upper 21, where bin 2 is only 20.
        return end > start
            ? QStringLiteral("%1%2%3").arg(QString::number(start), options.delimiter, QString::number(end))
            : QString::number(start);
    };
    const QString belowLabel = QStringLiteral("<%1").arg(lower);
    const QString aboveLabel = QStringLiteral("≥%1").arg(upper);

    bool anyBelow = false;
    bool anyAbove = false;
    bool anyInRange = false;
    // Starting at 0 and -1 makes the bin count 0 when no value falls between the thresholds, so
    // the label loop then adds nothing.
    qint64 first = 0;
    qint64 last = -1;
    const int rowCount = input.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        transform.emitRowProgress(r, rowCount);
        const QString &text = input.cell(RowIndex(r), column);
        bool ok = false;
        const qint64 value = parseInt(text, false, false, &ok);
        if (!ok) {
            // A cell that is no whole number is noted with its one-based row number and skipped;
            // it enters no bin and is not part of the binned total.
            tally.nonNumeric.addMade([&] {
                return QStringLiteral("'%1' is not a integer value in row %2.")
                    .arg(text, QString::number(r + 1));
            });
            continue;
        }
        // The thresholds are tested before any bin number is computed. A value equal to the lower
        // one stays in range and starts bin 0, while a value equal to the upper one goes to the
        // bin above.
        if (options.useLower && value < lower) {
            anyBelow = true;
            tally.add(BelowBin, r, options.recordRows);
        } else if (options.useUpper && value >= upper) {
            anyAbove = true;
            tally.add(AboveBin, r, options.recordRows);
        } else {
            const qint64 k = floorDivide(value - origin, size);
            first = anyInRange ? qMin(first, k) : k;
            last = anyInRange ? qMax(last, k) : k;
            anyInRange = true;
            tally.add(double(k), r, options.recordRows);
        }
    }

    const qint64 binCount = last - first + 1;
    // The check comes before any label is made, so widely spread values cannot build a huge table.
    // With size 1, the values 0 and 10000 need 10001 bins and are refused, although only two of
    // them hold anything.
    if (binCount > MaxBins) {
        tally.warning = tooManyBinsWarning(double(binCount));
        return;
    }
    if (anyBelow)
        tally.addLabel(BelowBin, belowLabel);
    // Bins between the first and last one in use get a label even when nothing fell in them, so
    // the table has no gaps. It starts at the lowest bin with a value, not at the lower threshold.
    for (qint64 i = 0; i < binCount; ++i)
        tally.addLabel(double(first + i), binLabel(first + i));
    if (anyAbove)
        tally.addLabel(AboveBin, aboveLabel);
}

// Fills the tally for real numbers, in the same steps as binIntegers. Bins are half-open, and the
// boundaries that decide where a value goes are the same rounded ones that the labels show, so a
// value on a boundary is counted in the bin whose label starts with it.
void binReals(Transform &transform, const Dataset &input, ColumnIndex column, const BinOptions &options,
              double size, double lower, double upper, BinTally &tally)
{
    const double origin = options.useLower ? lower : 0.0;
    // k stays a whole-valued double: far from the origin it need not fit in any integer type.
    const auto binEnd = [&](double k) {
        const double end = roundedBoundary(origin, k + 1, size);
        // The last bin is cut at the upper threshold itself, as its end is exclusive: with size 10
        // and upper 25, bin 2 reads 20 to below 25.
        return options.useUpper && upper < end ? upper : end;
    };

    bool anyBelow = false;
    bool anyAbove = false;
    bool anyInRange = false;
    double first = 0;
    double last = -1;
    BoundaryCache boundaries(origin, size);
    const int rowCount = input.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        transform.emitRowProgress(r, rowCount);
        const QString &text = input.cell(RowIndex(r), column);
        bool ok = false;
        const double value = parseDouble(text, false, false, &ok);
        if (!ok) {
            tally.nonNumeric.addMade([&] {
                return QStringLiteral("'%1' is not a real value in row %2.")
                    .arg(text, QString::number(r + 1));
            });
            continue;
        }
        if (options.useLower && value < lower) {
            anyBelow = true;
            tally.add(BelowBin, r, options.recordRows);
        } else if (options.useUpper && value >= upper) {
            anyAbove = true;
            tally.add(AboveBin, r, options.recordRows);
        } else {
            // The quotient is only a first guess, as division can miss a boundary by a rounding
            // error. With origin 0 and size 0.1, the value 0.3 gives 2.9999999999999996 and so bin
            // 2, but the boundary of bin 3 is 0.3, so the value is moved up to bin 3. The first
            // test makes the opposite correction.
            double k = std::floor((value - origin) / size);
            if (value < boundaries.boundary(k))
                k -= 1;
            else if (value >= boundaries.boundary(k + 1))
                k += 1;
            first = anyInRange ? qMin(first, k) : k;
            last = anyInRange ? qMax(last, k) : k;
            anyInRange = true;
            tally.add(k, r, options.recordRows);
        }
    }

    const double binCount = last - first + 1;
    // Written as a negation so that a count that is not a number is refused too. That happens when
    // the bin numbers overflow: 1e308 divided by 0.01 is infinite, and infinity minus infinity is
    // not a number.
    if (!(binCount <= MaxBins)) {
        tally.warning = tooManyBinsWarning(binCount);
        return;
    }
    // Far from the origin, consecutive bin numbers can round to the same double: one bin.
    QVector<double> bins;
    for (int i = 0; i < int(binCount); ++i) {
        // From 2^53 on, adding 1 may change nothing: with first at 9007199254740992, first + 1
        // gives the same double and is skipped, while first + 2 is a new bin. Without this test
        // the same bin would be listed twice, with its full count each time.
        if (i == 0 || first + i != bins.last())
            bins.append(first + i);
    }
    // Collects the numbers that the labels below will show, so that one precision can be chosen
    // for all of them. A threshold takes part only if its bin has values and therefore a label.
    QVector<double> shown;
    if (anyBelow)
        shown << lower;
    if (anyAbove)
        shown << upper;
    for (const double k : qAsConst(bins))
        shown << roundedBoundary(origin, k, size) << binEnd(k);
    const int precision = labelPrecision(shown);

    if (anyBelow)
        tally.addLabel(BelowBin, QStringLiteral("<%1").arg(realText(lower, precision)));
    // The "<" before the end marks it as exclusive, unlike the ranges of whole numbers, whose end
    // is the last value included: size 10 gives "20-<30" here and "20-29" there, with "-" as the
    // delimiter.
    for (const double k : qAsConst(bins))
        tally.addLabel(k,
                       QStringLiteral("%1%2<%3").arg(realText(roundedBoundary(origin, k, size), precision),
                                                     options.delimiter, realText(binEnd(k), precision)));
    if (anyAbove)
        tally.addLabel(AboveBin, QStringLiteral("≥%1").arg(realText(upper, precision)));
}

} // namespace

TransformBin::TransformBin()
    : Transform(TransformType::Bin)
{ }

QSet<QString> TransformBin::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("binning") << QStringLiteral("buckets") << QStringLiteral("group")
          << QStringLiteral("classify") << QStringLiteral("discrete") << QStringLiteral("discretizes")
          << QStringLiteral("intervals") << QStringLiteral("ranges") << QStringLiteral("histograms");
    return words;
}

// Creates the settings in the order they are added. The real and the whole-number variants of bin
// size and thresholds are both always created, and parameterEnabledStates tells which of them
// apply to the current choices.
void TransformBin::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addNewNameParameters(*this, remember);
    // The parameter can be looked up only once addNewNameParameters has added it, so this must
    // follow that call.
    parameter(NewNameParameterName)->setValue(QStringLiteral("Count"));

    auto *column
        = new Parameter(ParameterType::SingleColumn, ColumnParameterName, QStringLiteral("Column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("The column in the input dataset to bin."));
    addParameter(column);

    // Sets the tooltip, passes the parameter through rememberParameter and then adds it. The
    // column parameter above is added directly and so takes no part in the remembering.
    const auto remembered = [this, remember](Parameter *parameter, const QString &toolTip) {
        parameter->setToolTip(toolTip);
        rememberParameter(remember, parameter);
        addParameter(parameter);
        return parameter;
    };
    const auto realParameter
        = [](const QString &name, const QString &label, double value, double minimum, double maximum) {
              auto *parameter = new Parameter(ParameterType::Real, name, label, value);
              parameter->setMinimumReal(minimum);
              parameter->setMaximumReal(maximum);
              return parameter;
          };
    const auto intParameter
        = [](const QString &name, const QString &label, int value, int minimum, int maximum) {
              auto *parameter = new Parameter(ParameterType::Int, name, label, value);
              parameter->setMinimumInt(minimum);
              parameter->setMaximumInt(maximum);
              return parameter;
          };

    // Offers the choices in the order of the BinValueType numbers, Real first; swapping them would
    // make execute bin by the wrong type.
    remembered(new Parameter(ParameterType::Selection, TypeName, QStringLiteral("Type"),
                             binValueTypeName(BinValueType::Real),
                             QStringList {binValueTypeName(BinValueType::Real),
                                          binValueTypeName(BinValueType::Integer)}),
               QStringLiteral("The type of values to bin."));
    const QString sizeTip = QStringLiteral("The size of each bin.");
    remembered(realParameter(BinSizeRealName, QStringLiteral("Bin size"), 10.0, MinimumBinSizeReal,
                             99999999999999.9),
               sizeTip);
    remembered(intParameter(BinSizeIntName, QStringLiteral("Bin size"), 10, MinimumBinSizeInt, 214748364),
               sizeTip);

    const QString lowerTip = QStringLiteral("Values below this are put in the lower threshold bin.");
    const QString upperTip
        = QStringLiteral("Values equal to or above this are put in the upper threshold bin.");
    const double realLimit = 999999999999999.0;
    const int intMinimum = std::numeric_limits<int>::min();
    const int intMaximum = std::numeric_limits<int>::max();
    remembered(new Parameter(ParameterType::Bool, UseLowerName, QStringLiteral("set lower threshold"), false),
               QStringLiteral("Check to set a lower threshold bin."));
    remembered(realParameter(LowerRealName, QStringLiteral("Lower threshold"), 0.0, -realLimit, realLimit),
               lowerTip);
    remembered(intParameter(LowerIntName, QStringLiteral("Lower threshold"), 0, intMinimum, intMaximum),
               lowerTip);
    remembered(new Parameter(ParameterType::Bool, UseUpperName, QStringLiteral("set upper threshold"), false),
               QStringLiteral("Check to set an upper threshold bin."));
    remembered(realParameter(UpperRealName, QStringLiteral("Upper threshold"), 100.0, -realLimit, realLimit),
               upperTip);
    remembered(intParameter(UpperIntName, QStringLiteral("Upper threshold"), 100, intMinimum, intMaximum),
               upperTip);
    remembered(new Parameter(ParameterType::Text, RangeDelimiterName, QStringLiteral("Range delimiter"),
                             QStringLiteral("-")),
               QStringLiteral("Delimiter to use in the range text."));
    Parameter *drilldown = drilldownParameter();
    rememberParameter(remember, drilldown);
    addParameter(drilldown);
}

Transform *TransformBin::clone() const
{
    return cloneParametersInto(new TransformBin);
}

// Builds the table of bins. The error flag is never set here: problems with the settings or the
// values are reported as warning messages, along with a table that has a header but may have no
// rows.
Dataset TransformBin::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    Dataset result;
    // Without exactly one input the result is an empty dataset with no header.
    if (upstream.size() != 1)
        return result;
    const QStringList names {AutoNewNameParameterName,
                             NewNameParameterName,
                             ColumnParameterName,
                             TypeName,
                             BinSizeRealName,
                             BinSizeIntName,
                             UseLowerName,
                             LowerRealName,
                             LowerIntName,
                             UseUpperName,
                             UpperRealName,
                             UpperIntName,
                             RangeDelimiterName,
                             DrilldownParameterName};
    // The code below uses these parameters without testing for null, so any newly read parameter
    // belongs in this list as well.
    for (const QString &name : names) {
        if (!parameter(name)) {
            m_resultText = QStringLiteral("0 bins from 0 rows");
            return result;
        }
    }

    result.resize(0, 2);
    const Parameter *column = parameter(ColumnParameterName);
    const int columnNumber = column->columnIndexValue();
    // The column setting counts from 1, and 0 stands for no column chosen. The header then takes
    // the setting's own text for "none", and the table has no rows.
    if (columnNumber == 0) {
        result.setHeader({column->noneText(), newColumnName(*this, QStringLiteral("Count"))});
        m_resultText = QStringLiteral("0 bins from 0 rows");
        return result;
    }

    const Dataset &input = upstream.first()->dataset();
    const ColumnIndex source(columnNumber - 1);
    BinOptions options;
    options.useLower = parameter(UseLowerName)->boolValue();
    options.useUpper = parameter(UseUpperName)->boolValue();
    options.delimiter = parameter(RangeDelimiterName)->stringValue();
    options.recordRows = parameter(DrilldownParameterName)->boolValue();
    const bool integers = parameter(TypeName)->selectionIndex() == int(BinValueType::Integer);

    BinTally tally;
    if (integers) {
        const Parameter *sizeParameter = parameter(BinSizeIntName);
        qint64 size = sizeParameter->value().toLongLong();
        // A size of 0 would make floorDivide divide by zero, and a negative one would turn the
        // ranges around, so the minimum is used instead and the user is told.
        if (size < MinimumBinSizeInt) {
            m_warningMessages.append(
                QStringLiteral("Bin size %1 is below the minimum; %2 used.")
                    .arg(sizeParameter->value().toString(), QString::number(MinimumBinSizeInt)));
            size = MinimumBinSizeInt;
        }
        const qint64 lower = parameter(LowerIntName)->intValue();
        const qint64 upper = parameter(UpperIntName)->intValue();
        // Both thresholds together must leave room between them: with both at 10, no value could
        // be in range. The rows are then not read at all, and only the warning and an empty table
        // result. A threshold that is switched off is not compared.
        if (options.useLower && options.useUpper && lower >= upper)
            tally.warning = QStringLiteral("Lower threshold >= upper threshold");
        else
            binIntegers(*this, input, source, options, size, lower, upper, tally);
    } else {
        const Parameter *sizeParameter = parameter(BinSizeRealName);
        double size = sizeParameter->realValue();
        // Not "size < minimum": a size that is not a number must not pass either.
        if (!(size >= MinimumBinSizeReal)) {
            m_warningMessages.append(
                QStringLiteral("Bin size %1 is below the minimum; %2 used.")
                    .arg(sizeParameter->value().toString(), QString::number(MinimumBinSizeReal)));
            size = MinimumBinSizeReal;
        }
        const double lower = parameter(LowerRealName)->realValue();
        const double upper = parameter(UpperRealName)->realValue();
        if (options.useLower && options.useUpper && lower >= upper)
            tally.warning = QStringLiteral("Lower threshold >= upper threshold");
        else
            binReals(*this, input, source, options, size, lower, upper, tally);
    }

    // Each label becomes one row, in the order the binning function added them: below the lower
    // threshold, the ranges upward, then above the upper threshold.
    if (tally.warning.isEmpty()) {
        result.resize(tally.labels.size(), 2);
        for (int r = 0; r < tally.labels.size(); ++r) {
            // The lookup by bin number needs an exact match of doubles. It works because labels
            // and counts use the same whole-valued numbers, or the same infinities for the
            // threshold bins.
            const auto found = tally.bins.find(tally.labels.at(r).first);
            const bool counted = found != tally.bins.end();
            result.setCell(RowIndex(r), ColumnIndex(0), tally.labels.at(r).second);
            result.setCell(RowIndex(r), ColumnIndex(1), formatInteger(counted ? found->second.count : 0));
            if (options.recordRows && counted)
                result.mutableMarks().addDrilldownRows(RowIndex(r), ColumnIndex::invalid(),
                                                       found->second.sourceRows);
        }
    } else {
        m_warningMessages.append(tally.warning);
    }
    // Added whether or not the table was refused, so the user learns of non-numeric cells in both
    // cases.
    m_warningMessages.append(tally.nonNumeric.lines(false));

    const QString columnName = input.columnName(source);
    // Trimming keeps a column without a name from giving "Count" with a trailing space.
    result.setHeader(
        {columnName, newColumnName(*this, QStringLiteral("Count %1").arg(columnName).trimmed())});
    // The second number counts binned values, not input rows, so cells that are not numbers are
    // missing from it. If the bins were too many, it still tells how many values were counted,
    // next to 0 bins.
    m_resultText = QStringLiteral("%1 bins from %2 rows")
                       .arg(formatInteger(result.rowCount(), true), formatInteger(tally.binned, true));
    return result;
}

QString TransformBin::description() const
{
    return QStringLiteral("Count the occurrences of numeric values in discrete ranges.");
}

// Tells which settings apply to the current choices. With Integer chosen and only the lower
// threshold on, the whole-number bin size and lower threshold are enabled, while their real
// counterparts and both upper thresholds are disabled. The list is empty if a parameter it reads,
// or the new name, does not exist yet.
QList<QPair<QString, bool>> TransformBin::parameterEnabledStates() const
{
    const Parameter *autoName = parameter(AutoNewNameParameterName);
    const Parameter *type = parameter(TypeName);
    const Parameter *useLower = parameter(UseLowerName);
    const Parameter *useUpper = parameter(UseUpperName);
    if (!autoName || !parameter(NewNameParameterName) || !type || !useLower || !useUpper)
        return {};
    const bool integers = type->selectionIndex() == int(BinValueType::Integer);
    const bool lower = useLower->boolValue();
    const bool upper = useUpper->boolValue();
    // The new name can be edited only while automatic naming is off.
    return {{NewNameParameterName, !autoName->boolValue()},
            {BinSizeIntName, integers},
            {BinSizeRealName, !integers},
            {LowerIntName, lower && integers},
            {UpperIntName, upper && integers},
            {LowerRealName, lower && !integers},
            {UpperRealName, upper && !integers}};
}

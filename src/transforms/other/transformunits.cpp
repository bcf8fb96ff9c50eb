/*
 * Converts the numbers in chosen columns from one unit to another of the same dimension, such as
 * length or temperature. Each dimension has its own pair of "From" and "To" parameters, and the
 * selected dimension decides which pair execute reads and which pair parameterEnabledStates
 * enables. Cells are converted column by column through a ColumnWritePass, and those that fail are
 * marked on the way, then counted and quoted in a warning afterwards.
 */
#include "transforms/other/transformunits.h"

#include "core/numbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/unitindex.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString DimensionName = QStringLiteral("Dimension");
const int DefaultDimension = 8;
const int UnitsShownNonNumeric = 5;

// The dimension's id is part of the parameter name, so dimension 8 has "UnitsFrom8" and
// "UnitsTo8". defineParameters, execute and parameterEnabledStates all have to build the names
// through these two functions to find the same parameters.
QString unitsFromName(int dimension)
{
    return QStringLiteral("UnitsFrom%1").arg(dimension);
}

QString unitsToName(int dimension)
{
    return QStringLiteral("UnitsTo%1").arg(dimension);
}

} // namespace

TransformUnits::TransformUnits()
    : Transform(TransformType::Units)
{ }

QSet<QString> TransformUnits::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"units",   "converter", "conversions",  "scientific", "si",       "imperial",
                             "times",   "lengths",   "temperatures", "angles",     "areas",    "energy",
                             "masses",  "weights",   "power",        "pressures",  "velocity", "speed",
                             "volumes", "to",        "from",         "dimensions"})
        words << QString::fromLatin1(word);
    return words;
}

void TransformUnits::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    auto *columns = new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"),
                                  upstream.isEmpty() ? nullptr : upstream.first());
    columns->setDefaultColumns();
    addParameter(columns);

    QStringList dimensionNames;
    for (const int dimension : unitDimensions())
        dimensionNames.append(unitDimensionName(dimension));
    auto *dimension = new Parameter(ParameterType::Selection, DimensionName, QStringLiteral("Dimension"),
                                    unitDimensionName(DefaultDimension), dimensionNames);
    dimension->setToolTip(QStringLiteral("Select the dimension for the units."));
    rememberParameter(remember, dimension);
    addParameter(dimension);

    for (const int id : unitDimensions()) {
        QStringList names = unitNames(id);
        // Taken before the sort, which may move another name to the front. "From" and "To" share
        // this default, so a dimension whose units have not been touched converts nothing.
        const QString base = names.first();
        std::sort(names.begin(), names.end());
        auto *from
            = new Parameter(ParameterType::Selection, unitsFromName(id), QStringLiteral("From"), base, names);
        from->setToolTip(QStringLiteral("Units from."));
        auto *to
            = new Parameter(ParameterType::Selection, unitsToName(id), QStringLiteral("To"), base, names);
        to->setToolTip(QStringLiteral("Units to."));
        for (Parameter *parameter : {from, to}) {
            rememberParameter(remember, parameter);
            addParameter(parameter);
        }
    }
}

Transform *TransformUnits::clone() const
{
    return cloneParametersInto(new TransformUnits);
}

Dataset TransformUnits::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *dimension = parameter(DimensionName);
    if (upstream.size() != 1 || !columns || !dimension)
        return Dataset();

    Dataset result = upstream.first()->dataset();
    // The position in the list of choices serves as the dimension's id. This holds as long as
    // unitDimensions() yields ids that equal their positions: 0, 1, 2 and so on.
    const int id = dimension->selectionIndex();
    const Parameter *from = parameter(unitsFromName(id));
    const Parameter *to = parameter(unitsToName(id));
    if (!from || !to)
        return result;
    m_resultText = QStringLiteral("No changes");
    // Equal units end the run here, before any cell is read and possibly rewritten in another
    // number format.
    if (from->selectionText() == to->selectionText())
        return result;
    const auto source = unitIndex().constFind(from->selectionText());
    const auto target = unitIndex().constFind(to->selectionText());
    if (source == unitIndex().cend() || target == unitIndex().cend())
        return result;
    const QList<int> chosen = columns->columnsValue(true);
    if (chosen.isEmpty())
        return result;

    // Chosen column numbers start at 1 and indexes at 0, so 3, 1, 3 becomes 2, 0. A repeated
    // column is dropped, as it would be counted twice in the totals below.
    QList<ColumnIndex> targets;
    for (const int number : chosen) {
        if (!targets.contains(ColumnIndex(number - 1)))
            targets.append(ColumnIndex(number - 1));
    }
    const int rowCount = result.rowCount();
    // Each column is converted in ranges of rows on threads for a large table and written whole,
    // beside the blocks of a table still in them. A cell whose value is no number, or whose
    // result is no finite number, stays as it was and is marked, to be reported in row order.
    std::vector<std::vector<char>> failed(static_cast<size_t>(targets.size()));
    int changed = 0;
    // Taken once: a copy of the default locale per cell has the threads contend for its count.
    const NumberReader reader(false);
    const NumberWriter writer;
    ColumnWritePass pass(*this, upstream.first()->dataset(), true);
    for (int k = 0; k < targets.size(); ++k) {
        const int c = targets.at(k).value();
        // One char per row lets threads mark different rows at the same time. A vector of bool
        // packs several rows into one byte, where such writes would collide.
        std::vector<char> &marks = failed[size_t(k)];
        marks.assign(size_t(rowCount), 0);
        // The count returned is added to the changed cells. The last two arguments are this
        // column's share of the progress: with four columns, the second runs from 0.25 to 0.5.
        changed += int(pass.write(
            result, targets.at(k),
            [&](const Dataset::RowView &row, int r) {
                const QString text = row.text(c);
                bool ok = false;
                const double value = reader.read(text, &ok);
                const double converted = convertUnits(value, *source, *target);
                // The result of a failed read is thrown away here, and so is a result that
                // overflowed to infinity. Both count as non-numeric in the report.
                if (!ok || !std::isfinite(converted)) {
                    marks[size_t(r)] = 1;
                    return QString();
                }
                const QString convertedText = writer.write(converted);
                // A cell whose converted number is written just as it stood, such as a "0" that
                // converts to 0, is left alone and counts as unchanged.
                return convertedText == text ? QString() : convertedText;
            },
            c, nullptr, double(k) / targets.size(), double(k + 1) / targets.size()));
    }
    int nonNumeric = 0;
    for (const std::vector<char> &marks : failed)
        nonNumeric += int(std::count(marks.cbegin(), marks.cend(), char(1)));
    // What is left of all cells looked at: 10 rows in 2 columns with 12 changed and 3 non-numeric
    // leave 5 unchanged.
    const int unchanged = rowCount * targets.size() - changed - nonNumeric;
    QStringList examples;
    const Dataset &input = upstream.first()->dataset();
    // Rows form the outer loop so that the examples come in row order across the columns. With two
    // failed cells the search ends at the second; with more it ends at the fifth, even in the
    // middle of a row.
    for (int r = 0; r < rowCount && examples.size() < qMin(nonNumeric, UnitsShownNonNumeric); ++r) {
        for (int k = 0; k < targets.size() && examples.size() < UnitsShownNonNumeric; ++k) {
            if (failed[size_t(k)][size_t(r)])
                examples.append(QStringLiteral("'%1' at column '%2' row %3")
                                    .arg(input.cell(RowIndex(r), targets.at(k)),
                                         input.columnName(targets.at(k)), QString::number(r + 1)));
        }
    }

    m_warningMessages.append(nonNumericReport(nonNumeric, examples));
    // If no cell changed, the text stays "No changes" even where cells were non-numeric; the
    // warning above reports those.
    if (changed > 0)
        m_resultText = QStringLiteral("%1 changed, %2 unchanged, %3 non-numeric")
                           .arg(formatInteger(changed, true), formatInteger(unchanged, true),
                                formatInteger(nonNumeric, true));
    return result;
}

QString TransformUnits::description() const
{
    return QStringLiteral("Change units of time, length, temperature etc.");
}

QList<QPair<QString, bool>> TransformUnits::parameterEnabledStates() const
{
    QList<QPair<QString, bool>> states;
    const Parameter *dimension = parameter(DimensionName);
    if (!dimension)
        return states;
    for (const int id : unitDimensions()) {
        // Every pair gets a state, so choosing another dimension also disables the pair enabled
        // before.
        const bool chosen = id == dimension->selectionIndex();
        states.append({unitsFromName(id), chosen});
        states.append({unitsToName(id), chosen});
    }
    return states;
}

/*
 * Appends one column to a copy of the upstream table and fills it from a generator seeded by a
 * parameter. execute collects the parameters, checks the bounds of the chosen type, and then draws
 * a number for each row before turning the draws into cell texts in a second step. The number and
 * order of draws per row decide what a seed produces, so a change to either gives existing seeds
 * different columns. Unordered bounds do not stop the run: the new column then holds an error text
 * in its cells.
 */
#include "transforms/other/transformrandom.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "core/progressstep.h"
#include "core/stats.h"
#include "transforms/columnwritepass.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const QString TypeName = QStringLiteral("Type");
const QString SeedName = QStringLiteral("Seed");
const QString MinimumRealName = QStringLiteral("Minimum_Real");
const QString MaximumRealName = QStringLiteral("Maximum_Real");
const QString MinimumIntName = QStringLiteral("Minimum_Int");
const QString MaximumIntName = QStringLiteral("Maximum_Int");
const QString MinimumDateName = QStringLiteral("Minimum_Date");
const QString MaximumDateName = QStringLiteral("Maximum_Date");
const QString DateFormatName = QStringLiteral("Date_Format");
const QString TextValuesName = QStringLiteral("Text_Values");

const QString BoundsErrorText = QStringLiteral("Error: min >= max");
// Limits both real bounds in either direction, so the distance between them stays near 2e15 at
// most, far from overflowing a double.
const double RealLimit = 999999999999999.0;

// The values are positions in typeChoices(), which execute and parameterEnabledStates compare with
// selectionIndex(), so the two orders must match.
enum ValueType { Real = 0, Integer = 1, Date = 2, Text = 3 };

const QStringList &typeChoices()
{
    static const QStringList choices {QStringLiteral("Real"), QStringLiteral("Integer"),
                                      QStringLiteral("Date"), QStringLiteral("Text")};
    return choices;
}

// A uniform index below width (at most 2^32) from one 32-bit output.
qint64 scaledDraw(QRandomGenerator &generator, qint64 width)
{
    // Takes the high half of the 64-bit product. With a width of 5, an output of 2^31 gives 2 and
    // the largest output gives 4, so width itself is not reached. A width over 2^32 could overflow
    // the product.
    return qint64((quint64(width) * quint64(generator.generate())) >> 32);
}

double unitDraw(QRandomGenerator &generator)
{
    // The two outputs are drawn in separate statements because C++ does not fix the order of calls
    // inside one expression, and that order affects the result.
    const quint64 low = generator.generate();
    const quint64 high = generator.generate();
    // Keeps the top 53 of the 64 bits, as many as a double holds exactly, and divides by 2^53. The
    // result runs from 0 up to but not including 1.
    return double(((high << 32) | low) >> 11) * (1.0 / 9007199254740992.0);
}

int millisecondsSinceMidnight()
{
    const QTime now = QTime::currentTime();
    // At most 86399999, which fits an int and the seed's range; an invalid time falls back to 0.
    return now.isValid() ? now.msecsSinceStartOfDay() : 0;
}

Parameter *boundParameter(ParameterType type, const QString &name, const QString &label,
                          const QVariant &value, const QString &toolTip)
{
    auto *parameter = new Parameter(type, name, label, value);
    parameter->setToolTip(toolTip);
    return parameter;
}

// Every row names the one text, kept once beside the blocks.
void writeOneText(Dataset &result, ColumnIndex column, const QString &text)
{
    // The list holds a single text and the row indexes are all 0, so the rows share that entry.
    result.setColumnValues(column, {text}, std::vector<int>(size_t(result.rowCount()), 0));
}

} // namespace

TransformRandom::TransformRandom()
    : Transform(TransformType::Random)
{ }

QSet<QString> TransformRandom::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("seed") << QStringLiteral("synthetic") << QStringLiteral("generator")
          << QStringLiteral("psuedo") << QStringLiteral("pseudo");
    return words;
}

void TransformRandom::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    Parameter *newName = newNameParameter(*this);
    addParameter(newName);

    auto *type = new Parameter(ParameterType::Selection, TypeName, QStringLiteral("Type"),
                               typeChoices().first(), typeChoices());
    type->setToolTip(QStringLiteral("The type of values to generate."));
    rememberParameter(remember, type);
    addParameter(type);

    // Not remembered: every new item starts from the clock, and the document keeps its seed.
    auto *seed
        = new Parameter(ParameterType::Int, SeedName, QStringLiteral("Seed"), millisecondsSinceMidnight());
    seed->setMinimumInt(0);
    seed->setMaximumInt(std::numeric_limits<int>::max());
    seed->setToolTip(QStringLiteral("The seed value for the random number generator."));
    addParameter(seed);

    const QString minimumTip = QStringLiteral("The minimum value to generate.");
    const QString maximumTip = QStringLiteral("The maximum value to generate.");
    const QString minimumLabel = QStringLiteral("Minimum");
    const QString maximumLabel = QStringLiteral("Maximum");
    const QDate today = QDate::currentDate();
    QList<Parameter *> bounds {
        boundParameter(ParameterType::Real, MinimumRealName, minimumLabel, 0.0, minimumTip),
        boundParameter(ParameterType::Real, MaximumRealName, maximumLabel, 1.0, maximumTip),
        boundParameter(ParameterType::Int, MinimumIntName, minimumLabel, 0, minimumTip),
        boundParameter(ParameterType::Int, MaximumIntName, maximumLabel, 100, maximumTip),
        boundParameter(ParameterType::Date, MinimumDateName, minimumLabel, today, minimumTip),
        boundParameter(ParameterType::Date, MaximumDateName, maximumLabel, today, maximumTip),
        boundParameter(ParameterType::Text, DateFormatName, QStringLiteral("Format"),
                       QStringLiteral("yyyy-MM-dd"),
                       QStringLiteral("The date format.\nClick the ? button for details.")),
        boundParameter(ParameterType::Text, TextValuesName, QStringLiteral("Values"),
                       QStringLiteral("Value1,Value2"),
                       QStringLiteral("A comma separated list of values to randomly select from.\n"
                                      "Empty values and repeated values are allowed."))};
    // Limits are set by parameter type before remembered values are applied; dates and texts get
    // none here. Integer bounds may span the whole int range, which execute allows for by
    // computing in 64 bits.
    for (Parameter *parameter : bounds) {
        if (parameter->type() == ParameterType::Real) {
            parameter->setMinimumReal(-RealLimit);
            parameter->setMaximumReal(RealLimit);
        } else if (parameter->type() == ParameterType::Int) {
            parameter->setMinimumInt(std::numeric_limits<int>::min());
            parameter->setMaximumInt(std::numeric_limits<int>::max());
        }
        rememberParameter(remember, parameter);
        addParameter(parameter);
    }
}

Transform *TransformRandom::clone() const
{
    return cloneParametersInto(new TransformRandom);
}

Dataset TransformRandom::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const QStringList names {NewNameParameterName, TypeName,       SeedName,       MinimumRealName,
                             MaximumRealName,      MinimumIntName, MaximumIntName, MinimumDateName,
                             MaximumDateName,      DateFormatName, TextValuesName};
    // Gathers the parameters by name first, so that the lookups further down can be used without a
    // null check. A single absent one ends the run with an empty dataset.
    QHash<QString, const Parameter *> values;
    for (const QString &name : names) {
        const Parameter *found = parameter(name);
        if (!found)
            return Dataset();
        values.insert(name, found);
    }
    if (upstream.size() != 1)
        return Dataset();

    const int type = values.value(TypeName)->selectionIndex();
    const double minimumReal = values.value(MinimumRealName)->realValue();
    const double maximumReal = values.value(MaximumRealName)->realValue();
    // Held as 64-bit so that maximum - minimum + 1 cannot overflow. For the full int range it is
    // exactly 2^32, the largest width scaledDraw accepts.
    const qint64 minimumInt = values.value(MinimumIntName)->intValue();
    const qint64 maximumInt = values.value(MaximumIntName)->intValue();
    const QDate minimumDate = values.value(MinimumDateName)->dateValue();
    const QDate maximumDate = values.value(MaximumDateName)->dateValue();
    const QString dateFormat = values.value(DateFormatName)->stringValue();
    // Empty and repeated parts are kept and spaces are not trimmed. "a,,a" gives three entries, so
    // "a" is drawn about twice as often as the empty text. The list has at least one entry, even
    // for empty input.
    const QStringList texts = values.value(TextValuesName)->stringValue().split(QLatin1Char(','));

    bool valid = true;
    // The callers pass a strict comparison, so equal bounds fail as well. A failure adds a warning
    // and clears valid, which sends execute to the error text below.
    auto checkBounds = [&](bool ordered, const QString &minimumName, const QString &maximumName) {
        if (ordered)
            return;
        m_warningMessages.append(
            QStringLiteral("'%1' is greater than '%2'")
                .arg(values.value(minimumName)->label(), values.value(maximumName)->label()));
        valid = false;
    };
    // Bounds of the types not chosen are ignored, and Text has none to check.
    if (type == Real)
        checkBounds(minimumReal < maximumReal, MinimumRealName, MaximumRealName);
    else if (type == Integer)
        checkBounds(minimumInt < maximumInt, MinimumIntName, MaximumIntName);
    else if (type == Date)
        checkBounds(minimumDate < maximumDate, MinimumDateName, MaximumDateName);
    // A doubtful format leads to a warning at most; valid is untouched and the dates are still
    // written with it.
    if (type == Date)
        warnOfDoubtfulDateFormat(
            dateFormat, QStringLiteral("'%1'").arg(values.value(DateFormatName)->label()), m_warningMessages);

    Dataset result = upstream.first()->dataset();
    result.appendColumn();
    const ColumnIndex column = result.lastColumn();
    // Made afresh from the seed in this run, so no state carries over from an earlier one.
    QRandomGenerator generator(quint32(values.value(SeedName)->intValue()));
    const int rowCount = result.rowCount();
    if (!valid) {
        writeOneText(result, column, BoundsErrorText);
    } else if (type == Text) {
        // Rows name the texts drawn, each text kept once.
        std::vector<int> textOfRow(size_t(rowCount), 0);
        // With a single text there is nothing to choose, so no draw is made and the rows keep
        // index 0.
        if (texts.size() > 1) {
            for (int r = 0; r < rowCount; ++r) {
                emitRowProgress(r, rowCount);
                textOfRow[size_t(r)] = int(scaledDraw(generator, texts.size()));
            }
        }
        result.setColumnValues(column, texts, textOfRow);
    } else if (type == Real || type == Integer || type == Date) {
        // The numbers are drawn in row order, as the seed gives them; making texts of them needs
        // no generator, so a large table's rows are shared out to threads for it (dates, whose
        // texts follow the locale's names, on this one). The column is written whole.
        const ProgressStep drawing(rowCount, 0.0, 0.5);
        // Just one of the two lists is sized: fractions from 0 to 1 for reals, whole offsets from
        // the minimum for integers and dates.
        std::vector<double> reals;
        std::vector<qint64> steps;
        if (type == Real)
            reals.resize(size_t(rowCount));
        else
            steps.resize(size_t(rowCount));
        // Adds 1 because both end dates can be drawn: from the 1st to the 3rd daysTo gives 2, so
        // the width is 3 and the offsets are 0 to 2.
        const qint64 days = minimumDate.daysTo(maximumDate) + 1;
        // A real takes two generator outputs per row, an integer or date one. The draws stay in
        // this single loop because the generator's state moves on with each call.
        for (int r = 0; r < rowCount; ++r) {
            emitProgress(drawing, r);
            if (type == Real)
                reals[size_t(r)] = unitDraw(generator);
            else
                steps[size_t(r)]
                    = scaledDraw(generator, type == Integer ? maximumInt - minimumInt + 1 : days);
        }
        const NumberWriter numbers;
        const IntegerWriter integers;
        ColumnWritePass pass(*this, upstream.first()->dataset(), type != Date);
        // The callback finds its draw by row number and changes nothing shared, so the rows can be
        // written in whatever order the pass takes them.
        pass.write(
            result, column,
            [&](const Dataset::RowView &, int r) {
                if (type == Real)
                    return numbers.write(pointBetween(minimumReal, maximumReal, reals[size_t(r)]));
                if (type == Integer)
                    return integers.write(minimumInt + steps[size_t(r)]);
                // Adding the offset to the Julian day number is plain integer arithmetic that
                // carries over month and year ends by itself.
                return QDate::fromJulianDay(minimumDate.toJulianDay() + steps[size_t(r)])
                    .toString(dateFormat);
            },
            -1, nullptr, 0.5, 1.0);
    }
    // With an empty name the column keeps the one it got when it was appended. Naming also applies
    // to a column filled with the error text.
    if (!values.value(NewNameParameterName)->stringValue().isEmpty())
        result.setColumnName(column, values.value(NewNameParameterName)->stringValue());
    m_resultText = QStringLiteral("1 col added");
    return result;
}

QString TransformRandom::description() const
{
    return QStringLiteral("Add a new column filled with pseudo-random values.");
}

// States are listed for the parameters of all four types, not just the chosen one, so that
// switching type also turns the previous type's fields off. The name and seed apply to every type
// and are left out.
QList<QPair<QString, bool>> TransformRandom::parameterEnabledStates() const
{
    QList<QPair<QString, bool>> states;
    const Parameter *type = parameter(TypeName);
    if (!type)
        return states;
    const int index = type->selectionIndex();
    for (const QString &name : {MinimumRealName, MaximumRealName})
        states.append({name, index == Real});
    for (const QString &name : {MinimumIntName, MaximumIntName})
        states.append({name, index == Integer});
    for (const QString &name : {MinimumDateName, MaximumDateName, DateFormatName})
        states.append({name, index == Date});
    states.append({TextValuesName, index == Text});
    return states;
}

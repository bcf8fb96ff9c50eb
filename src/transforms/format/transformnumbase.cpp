/*
 * Rewrites integers in the selected columns from one base to another. execute first settles a
 * source base for each column, either the given one or the one found by guessBase, and then
 * converts cell by cell through a signed 64-bit value. Texts that do not read as integers are kept
 * or replaced according to the chosen action. Findings are noted in a record for each range of
 * rows and merged at the end into warnings and the result text.
 */
#include "transforms/format/transformnumbase.h"

#include "core/enums.h"
#include "core/numbers.h"
#include "transforms/cellexamples.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>

#include <deque>

namespace {

const QString NumBaseFromName = QStringLiteral("From");
const QString NumBaseToName = QStringLiteral("To");
const QString NumBaseNonNumericName = QStringLiteral("Non_Numeric");

// Base 1 is not one that toLongLong can read, so it is free to mean guessing. It is also the
// minimum of the option, the value that carries the "Guess" text.
const int GuessBase = 1;
// Counts rows, not values, so blank cells among them use up the sample.
const int GuessRows = 25;

// The names appear in the order of invalidNumberActionOrder, the first being the default. execute
// turns the selected position straight into an InvalidNumberAction, so that order must agree with
// the enum's values.
QStringList invalidNumberChoices()
{
    QStringList choices;
    for (const InvalidNumberAction action : invalidNumberActionOrder())
        choices.append(invalidNumberActionName(action));
    return choices;
}

} // namespace

TransformNumBase::TransformNumBase()
    : Transform(TransformType::NumBase)
{ }

QSet<QString> TransformNumBase::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("base") << QStringLiteral("decimal") << QStringLiteral("octal")
          << QStringLiteral("binary") << QStringLiteral("hexadecimal");
    return words;
}

void TransformNumBase::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);

    // Not remembered: a new item always starts by guessing.
    auto *from = new Parameter(ParameterType::Int, NumBaseFromName, QStringLiteral("Base from"), GuessBase);
    from->setMinimumInt(GuessBase);
    from->setMaximumInt(32);
    from->setSpecialValueText(QStringLiteral("Guess"));
    from->setToolTip(
        QStringLiteral("The current base. E.g. 2 for binary and 10 for denary.\n'Guess' interprets "
                       "each column based on the values in that column. \nValues starting with 0x "
                       "(e.g. 0x123) are interpreted as hexadecimal (base 16)."));
    addParameter(from);

    auto *to = new Parameter(ParameterType::Int, NumBaseToName, QStringLiteral("Base to"), 16);
    to->setMinimumInt(2);
    to->setMaximumInt(32);
    rememberParameter(remember, to);
    to->setToolTip(QStringLiteral("The required base. E.g. 16 for hexadecimal."));
    addParameter(to);

    const QStringList choices = invalidNumberChoices();
    auto *nonNumeric = new Parameter(ParameterType::Selection, NumBaseNonNumericName,
                                     QStringLiteral("Non-integer"), choices.first(), choices);
    rememberParameter(remember, nonNumeric);
    nonNumeric->setToolTip(
        QStringLiteral("What to do with non-integer values.\n(%1=not a number).").arg("NaN"));
    addParameter(nonNumeric);
}

Transform *TransformNumBase::clone() const
{
    return cloneParametersInto(new TransformNumBase);
}

// Gives each base a vote for every sampled value it can read, then takes the base with the most.
// "12", "25" and "90" give 0, 2, 3 and 3 votes for 2, 8, 10 and 16, so the answer is 10.
int TransformNumBase::guessBase(const Dataset &dataset, ColumnIndex column)
{
    const int candidates[] = {2, 8, 10, 16};
    int counts[] = {0, 0, 0, 0};
    const int rows = qMin(GuessRows, dataset.rowCount());
    for (int r = 0; r < rows; ++r) {
        // Lower case lets the prefix test below catch "0X1F" as well as "0x1f".
        const QString text = dataset.cell(RowIndex(r), column).trimmed().toLower();
        if (text.isEmpty())
            continue;
        bool ok = false;
        if (text.startsWith(QLatin1String("0x"))) {
            text.toLongLong(&ok, 16);
            if (ok)
                ++counts[3];
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            // A value too large for 64 signed bits fails in this base just as a wrong digit does,
            // and adds no vote.
            text.toLongLong(&ok, candidates[i]);
            if (ok)
                ++counts[i];
        }
    }
    int base = 10;
    int best = 0;
    for (int i = 0; i < 4; ++i) {
        // The strict comparison settles ties in favour of the lower base: "10" and "11" read in
        // all four, so 2 wins.
        if (counts[i] > best) {
            best = counts[i];
            base = candidates[i];
        }
    }
    return base;
}

Dataset TransformNumBase::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *from = parameter(NumBaseFromName);
    const Parameter *to = parameter(NumBaseToName);
    const Parameter *nonNumeric = parameter(NumBaseNonNumericName);
    if (!columns || !from || !to || !nonNumeric)
        return Dataset();

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    if (!frame.hasColumns()) {
        m_resultText = CellRewriteFrame::noChangesText();
        return frame.result();
    }
    const int fromBase = from->intValue();
    const int toBase = to->intValue();
    const auto action = fromInt<InvalidNumberAction>(nonNumeric->selectionIndex());
    // Guessing never ends up here, as its value 1 lies below the lowest target base. A column
    // guessed to be in the target base is still converted, which can normalise its text: "0xFF"
    // from 16 to 16 becomes "ff".
    if (fromBase == toBase) {
        m_warningMessages.append(
            QStringLiteral("'%1' and '%2' values are the same.").arg(from->label(), to->label()));
        m_resultText = CellRewriteFrame::noChangesText();
        return frame.result();
    }

    const Dataset &input = frame.input();
    const QString replacement = invalidNumberReplacement(action);
    const QList<ColumnIndex> &selected = frame.columns();
    // Bases and names are settled before the rewrite, so a column is guessed and reported once
    // however many ranges it is split into.
    QHash<int, int> baseOfColumn;
    QHash<int, QString> nameOfColumn;
    for (const ColumnIndex column : selected) {
        int base = fromBase;
        if (fromBase == GuessBase) {
            base = guessBase(input, column);
            m_infoMessages.append(QStringLiteral("Guessing base %1 for column %2 ('%3').")
                                      .arg(QString::number(base), QString::number(column.value() + 1),
                                           input.columnName(column)));
        }
        baseOfColumn.insert(column.value(), base);
        nameOfColumn.insert(column.value(), input.columnName(column));
    }
    // What each range of rows met, taken column after column in row order.
    struct Range
    {
        int base = 10;
        const QString *name = nullptr;
        CellExamples nonIntegers;
        bool negative = false;
        bool separators = false;
    };
    // A deque keeps its elements in place while growing at the end. The pointers handed out below
    // would dangle if a vector moved its elements.
    std::deque<Range> ranges;
    frame.rewriteRowsWith(
        [&](ColumnIndex column) {
            Range &range = ranges.emplace_back();
            range.base = baseOfColumn.value(column.value());
            // Points into nameOfColumn, which must therefore stay unchanged until the rewrite is
            // done.
            range.name = &*nameOfColumn.constFind(column.value());
            return &range;
        },
        [&](Range *range, const QString &text, RowIndex row, ColumnIndex, bool &counted) {
            bool ok = false;
            // "ff" read in base 16 is 255, which is written in base 2 as "11111111".
            const qlonglong value = text.toLongLong(&ok, range->base);
            if (ok) {
                // Outside base 10 the value is written as unsigned 64-bit, so -1 becomes
                // "ffffffffffffffff" in base 16. The flag leads to one warning for the whole run.
                if (value < 0 && toBase != 10)
                    range->negative = true;
                return QString::number(value, toBase);
            }
            // Reached by unreadable texts alone, such as "1,000" or "3.5", where the separator
            // helps to explain the failure.
            if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.')))
                range->separators = true;
            range->nonIntegers.addCell(text, *range->name, row.value());
            // The cell is reported under the non-integer count instead, which is passed to
            // resultText below.
            counted = false;
            return action == InvalidNumberAction::Leave ? text : replacement;
        },
        true);
    CellExamples nonIntegers;
    bool negative = false;
    bool separators = false;
    for (const Range &range : ranges) {
        // Records are merged in the order they were handed out, so the collected examples keep
        // their column and row order.
        nonIntegers.addLater(range.nonIntegers);
        negative = negative || range.negative;
        separators = separators || range.separators;
    }

    if (negative)
        m_warningMessages.append(
            QStringLiteral("Negative input values are shown as unsigned when converted to base %1.")
                .arg(toBase));
    if (separators)
        m_warningMessages.append(QStringLiteral("Input values should not contain ',' or '.' characters."));
    m_warningMessages += nonIntegers.block(
        QStringLiteral("%1 non-integer %2:")
            .arg(QString::number(nonIntegers.count()), CellExamples::valueNoun(nonIntegers.count())),
        false);
    m_resultText = frame.resultText(nonIntegers.count(), QStringLiteral("non-integer"));
    return frame.result();
}

QString TransformNumBase::description() const
{
    return QStringLiteral("Change the number base of integer values, e.g. decimal to hexadecimal.");
}

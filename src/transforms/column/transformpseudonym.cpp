#include "transforms/column/transformpseudonym.h"

#include "core/numbers.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString PrefixName = QStringLiteral("Prefix");
const QString StartAtName = QStringLiteral("Start_At");

// The digits of the largest row number: numbers are padded to this width.
int paddingWidth(int rowCount)
{
    if (rowCount <= 0)
        return 0;
    return int(std::ceil(std::log10(double(rowCount))));
}

// Draws the values one by one, each uniformly from those left: the k-th value left is found in
// a Fenwick tree of how many are left, in log n steps, rather than taken out of a list.
class PseudonymDraw
{
public:
    explicit PseudonymDraw(int count)
        : m_tree(size_t(count) + 1)
        , m_left(count)
    {
        // Every value is there at first: each node counts the values of its range.
        for (int i = 1; i <= count; ++i)
            m_tree[size_t(i)] = i & -i;
        m_top = 1;
        while (m_top * 2 <= count)
            m_top *= 2;
    }

    // The index of the next value drawn among all of them.
    int next(QRandomGenerator &generator)
    {
        const quint32 left = quint32(m_left);
        int rank = left == 1 ? 0 : int(generator.bounded(left));
        const int count = int(m_tree.size()) - 1;
        int position = 0;
        for (int step = m_top; step > 0; step /= 2) {
            const int next = position + step;
            if (next <= count && m_tree[size_t(next)] <= rank) {
                position = next;
                rank -= m_tree[size_t(next)];
            }
        }
        for (int i = position + 1; i <= count; i += i & -i)
            --m_tree[size_t(i)];
        --m_left;
        return position;
    }

private:
    std::vector<int> m_tree;
    int m_left;
    int m_top = 0;
};

} // namespace

TransformPseudonym::TransformPseudonym()
    : Transform(TransformType::Pseudonym)
{ }

QSet<QString> TransformPseudonym::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"psuedonym", "labelling", "encoding", "hashing", "masking", "privacy", "private",
                             "anonymization", "anonymisation", "anonymize", "anonymise", "anonymous",
                             "pseudonymization", "pseudonymisation", "pseudonymize", "pseudonymise"})
        words << QString::fromLatin1(word);
    return words;
}

void TransformPseudonym::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addNewNameParameters(*this, remember);

    auto *column
        = new Parameter(ParameterType::SingleColumn, ColumnParameterName, QStringLiteral("Column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("The column in the input dataset to pseudonymize."));
    addParameter(column);

    auto *prefix
        = new Parameter(ParameterType::Text, PrefixName, QStringLiteral("Prefix"), QStringLiteral("ID-"));
    prefix->setToolTip(QStringLiteral("Prefix for the pseudonym. Can be empty."));
    rememberParameter(remember, prefix);
    addParameter(prefix);

    auto *startAt = new Parameter(ParameterType::Int, StartAtName, QStringLiteral("Start at"), 1);
    startAt->setToolTip(QStringLiteral("Start pseudonym numbering at this value."));
    rememberParameter(remember, startAt);
    addParameter(startAt);

    Parameter *seed
        = seedParameter(QStringLiteral("The seed for the pseudo-random number generator.\nSet between "
                                       "%1 and %2.\nUsed for randomizing the order pseudonyms are "
                                       "assigned."));
    addParameter(seed);
}

Transform *TransformPseudonym::clone() const
{
    return cloneParametersInto(new TransformPseudonym);
}

Dataset TransformPseudonym::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *column = parameter(ColumnParameterName);
    const Parameter *prefix = parameter(PrefixName);
    const Parameter *startAt = parameter(StartAtName);
    const Parameter *seed = parameter(SeedParameterName);
    if (upstream.size() != 1 || !parameter(AutoNewNameParameterName) || !parameter(NewNameParameterName)
        || !column || !prefix || !startAt || !seed)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    result.appendColumn();
    const ColumnIndex target = result.lastColumn();
    const int number = column->columnIndexValue();
    int pseudonymized = 0;

    if (number > 0) {
        const ColumnIndex source(number - 1);
        const int rowCount = input.rowCount();
        const QString prefixText = prefix->stringValue();
        const qint64 start = startAt->intValue();
        const int width = paddingWidth(rowCount);

        QSet<QString> distinct;
        const ProgressStep collecting(rowCount, 0.0, 0.4);
        for (int r = 0; r < rowCount; ++r) {
            emitProgress(collecting, r);
            distinct.insert(input.cell(RowIndex(r), source));
        }

        // Sorted first, so that the draw does not depend on the hash order.
        QStringList remaining(distinct.cbegin(), distinct.cend());
        std::sort(remaining.begin(), remaining.end());
        const int distinctCount = remaining.size();
        QRandomGenerator generator(quint32(seed->intValue()));
        QHash<QString, qint64> indexes;
        indexes.reserve(distinctCount);
        const ProgressStep drawing(distinctCount, 0.4, 0.6);
        PseudonymDraw draw(distinctCount);
        for (qint64 z = 0; z < distinctCount; ++z) {
            emitProgress(drawing, z);
            indexes.insert(remaining.at(draw.next(generator)), z);
        }

        const ProgressStep writing(rowCount, 0.6, 1.0);
        // Written whole at the end, beside the blocks of a table still in them.
        std::vector<QString> cells(static_cast<size_t>(rowCount));
        for (int r = 0; r < rowCount; ++r) {
            emitProgress(writing, r);
            const qint64 pseudonym = indexes.value(input.cell(RowIndex(r), source)) + start;
            cells[size_t(r)] = prefixText + QStringLiteral("%1").arg(pseudonym, width, 10, QLatin1Char('0'));
        }
        result.setColumnCells(target, cells);
        pseudonymized = rowCount;

        m_infoMessages.append(
            QStringLiteral("%1 %2 pseudonymized with %3 %4 ")
                .arg(formatInteger(rowCount, true), rowNoun(rowCount), formatInteger(distinctCount, true),
                     countNoun(distinctCount, QStringLiteral("pseudonym"), QStringLiteral("pseudonyms"))));
    }

    const QString automaticName = number > 0
        ? QStringLiteral("%1-%2").arg(input.headers().value(number - 1), displayName())
        : displayName();
    setLastColumnName(result, newColumnName(*this, automaticName));
    m_resultText = QStringLiteral("%1 %2 pseudonymized")
                       .arg(formatInteger(pseudonymized, true), rowNoun(pseudonymized));
    return result;
}

QString TransformPseudonym::description() const
{
    return QStringLiteral("Add a new column with pseudonymised values for the selected column.");
}

QList<QPair<QString, bool>> TransformPseudonym::parameterEnabledStates() const
{
    return newNameEnabledStates(*this);
}

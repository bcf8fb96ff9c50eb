#include "transforms/column/transformpseudonym.h"

#include "core/numbers.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/rowkeyindex.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <string_view>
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

// The prefix, then the number with zeros before it up to width digits.
QString pseudonymText(const QString &prefix, qint64 number, int width)
{
    if (number < 0)
        return prefix + QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    const int zeros = std::max(width - count, 0);
    QString text(prefix.size() + zeros + count, QLatin1Char('0'));
    QChar *at = std::copy(prefix.cbegin(), prefix.cend(), text.begin()) + zeros;
    while (count > 0)
        *at++ = QLatin1Char(digits[--count]);
    return text;
}

// The numbers of values in the order of their texts, as QString compares them: code unit by code
// unit. The first eight units, packed, settle most comparisons without reading the texts.
std::vector<int> sortedValues(const std::vector<QStringView> &values)
{
    struct Keyed
    {
        quint64 first;
        quint64 second;
        int value;
    };
    const auto packed = [](QStringView text, int from) {
        quint64 units = 0;
        for (int i = from; i < from + 4; ++i)
            units = (units << 16) | (i < text.size() ? text.at(i).unicode() : 0u);
        return units;
    };
    std::vector<Keyed> keyed(values.size());
    for (size_t v = 0; v < values.size(); ++v)
        keyed[v] = {packed(values[v], 0), packed(values[v], 4), int(v)};
    const auto units = [&](int value) {
        const QStringView text = values[size_t(value)];
        return std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
    };
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second != b.second)
            return a.second < b.second;
        return units(a.value) < units(b.value);
    });
    std::vector<int> sorted(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        sorted[i] = keyed[i].value;
    return sorted;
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

        // Each distinct value numbered in the order met, read in place: no text per row.
        RowKeyIndex distinct(input, {source}, RowKeyIndex::Folding());
        std::vector<int> valueOfRow(static_cast<size_t>(rowCount));
        std::vector<QStringView> values;
        const ProgressStep collecting(rowCount, 0.0, 0.4);
        for (int r = 0; r < rowCount; ++r) {
            emitProgress(collecting, r);
            bool added = false;
            valueOfRow[size_t(r)] = distinct.groupOf(RowIndex(r), &added);
            if (added)
                values.push_back(input.cellView(RowIndex(r), source));
        }

        // Sorted first, so that the draw does not depend on the order met.
        const int distinctCount = int(values.size());
        const std::vector<int> sorted = sortedValues(values);
        QRandomGenerator generator(quint32(seed->intValue()));
        std::vector<qint64> pseudonymOf(values.size());
        const ProgressStep drawing(distinctCount, 0.4, 0.6);
        PseudonymDraw draw(distinctCount);
        for (qint64 z = 0; z < distinctCount; ++z) {
            emitProgress(drawing, z);
            pseudonymOf[size_t(sorted[size_t(draw.next(generator))])] = z + start;
        }

        // One text per distinct value, which its rows share.
        const ProgressStep writing(distinctCount, 0.6, 1.0);
        QStringList texts;
        texts.reserve(distinctCount);
        for (int v = 0; v < distinctCount; ++v) {
            emitProgress(writing, v);
            texts.append(pseudonymText(prefixText, pseudonymOf[size_t(v)], width));
        }
        result.setColumnValues(target, texts, valueOfRow);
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

#include "transforms/column/transformpseudonym.h"

#include "core/numbers.h"
#include "core/sortonthreads.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QRandomGenerator>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>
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

// Writes the prefix, then the number with zeros before it up to width digits, into text.
void writePseudonym(QString &text, const QString &prefix, qint64 number, int width)
{
    if (number < 0) {
        text = prefix + QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
        return;
    }
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    const int zeros = std::max(width - count, 0);
    text.resize(prefix.size() + zeros + count);
    QChar *at = std::copy(prefix.cbegin(), prefix.cend(), text.data());
    at = std::fill_n(at, zeros, QLatin1Char('0'));
    while (count > 0)
        *at++ = QLatin1Char(digits[--count]);
}

// A row's value with its first eight code units packed into two numbers, which settle most
// comparisons without reading the text.
struct KeyedValue
{
    quint64 first;
    quint64 second;
    const QChar *units;
    int size;
    int row;

    // For the sort's working room, which it fills before reading.
    KeyedValue() = default;
    KeyedValue(QStringView text, int row)
        : first(packed(text, 0))
        , second(packed(text, 4))
        , units(text.data())
        , size(int(text.size()))
        , row(row)
    { }

    static quint64 packed(QStringView text, int from)
    {
        quint64 units = 0;
        for (int i = from; i < from + 4; ++i)
            units = (units << 16) | (i < text.size() ? text.at(i).unicode() : 0u);
        return units;
    }
    std::u16string_view text() const
    {
        return std::u16string_view(reinterpret_cast<const char16_t *>(units), size_t(size));
    }
};

// Code unit by code unit, as QString compares. Two texts of eight units or fewer that pack alike
// differ only in length, the shorter being the other's beginning.
bool valueBefore(const KeyedValue &a, const KeyedValue &b)
{
    if (a.first != b.first)
        return a.first < b.first;
    if (a.second != b.second)
        return a.second < b.second;
    if (a.size <= 8 && b.size <= 8)
        return a.size < b.size;
    return a.text() < b.text();
}

bool sameValue(const KeyedValue &a, const KeyedValue &b)
{
    return a.first == b.first && a.second == b.second && a.size == b.size
        && (a.size <= 8 || a.text() == b.text());
}

// Draws the values one by one, each uniformly from those left: the k-th value left is found
// through a Fenwick tree of how many are left in each word of 64 values, then in the word's bits,
// in log n steps over memory small enough to stay in the cache.
class PseudonymDraw
{
public:
    explicit PseudonymDraw(int count)
        : m_words(size_t(count + 63) / 64, ~quint64(0))
        , m_tree(m_words.size() + 1)
        , m_left(count)
    {
        if (count % 64 != 0)
            m_words.back() = (quint64(1) << (count % 64)) - 1;
        // Each node counts the values of its range of words.
        for (size_t i = 1; i < m_tree.size(); ++i) {
            m_tree[i] += bitCount(m_words[i - 1]);
            const size_t parent = i + (i & (~i + 1));
            if (parent < m_tree.size())
                m_tree[parent] += m_tree[i];
        }
        m_top = 1;
        while (m_top * 2 < m_tree.size())
            m_top *= 2;
        // Nodes past the words are never passed, so the descent needs no bounds check.
        m_tree.resize(m_top * 2, std::numeric_limits<int>::max());
    }

    // The index of the next value drawn among all of them.
    int next(QRandomGenerator &generator)
    {
        const quint32 left = quint32(m_left);
        int rank = left == 1 ? 0 : int(generator.bounded(left));
        size_t word = 0;
        for (size_t step = m_top; step > 0; step /= 2) {
            const size_t next = word + step;
            const int count = m_tree[next];
            const bool past = count <= rank;
            word = past ? next : word;
            rank -= past ? count : 0;
        }
        // word is now the index of the word that holds it.
        quint64 bits = m_words[word];
        int bit = 0;
        for (int count = bitCount(bits & 0xFF); count <= rank; count = bitCount(bits & 0xFF)) {
            rank -= count;
            bits >>= 8;
            bit += 8;
        }
        for (;; bits >>= 1, ++bit) {
            if ((bits & 1) != 0 && rank-- == 0)
                break;
        }
        m_words[word] &= ~(quint64(1) << bit);
        for (size_t i = word + 1; i <= m_words.size(); i += i & (~i + 1))
            --m_tree[i];
        --m_left;
        return int(word) * 64 + bit;
    }

private:
    static int bitCount(quint64 bits) { return int(std::bitset<64>(bits).count()); }

    std::vector<quint64> m_words;
    std::vector<int> m_tree;
    int m_left;
    size_t m_top = 0;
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

        // The rows sorted on their values on threads: equal values lie together, numbered in their
        // order, so the draw does not depend on the order met.
        RowRangePass reading(*this, input);
        std::vector<KeyedValue> values;
        values.reserve(size_t(rowCount));
        reading.run(
            [](int first, int end) {
                std::vector<KeyedValue> run;
                run.reserve(size_t(end - first));
                return run;
            },
            [&](std::vector<KeyedValue> &run, int first, int end, const RowRangePass::RowProgress &progress) {
                Dataset::RowWalk rows(reading.table(), RowIndex(first));
                for (int r = first; r < end; ++r) {
                    progress.atRow(r);
                    run.emplace_back(rows.next().at(source.value()), r);
                }
            },
            [&](std::vector<KeyedValue> &run) {
                values.insert(values.end(), run.cbegin(), run.cend());
                return true;
            },
            0.0, 0.3);
        // Named in full: a unity build may hold another file's helper of that name.
        ::sortOnThreads(
            values,
            [](const KeyedValue &a, const KeyedValue &b) {
                return valueBefore(a, b) || (!valueBefore(b, a) && a.row < b.row);
            },
            reading.threads());
        std::vector<int> valueOfRow(static_cast<size_t>(rowCount));
        int distinctCount = 0;
        const KeyedValue *previous = nullptr;
        for (const KeyedValue &value : values) {
            if (previous && !sameValue(*previous, value))
                ++distinctCount;
            valueOfRow[size_t(value.row)] = distinctCount;
            previous = &value;
        }
        if (previous)
            ++distinctCount;
        values = {};

        QRandomGenerator generator(quint32(seed->intValue()));
        std::vector<qint64> pseudonymOf(static_cast<size_t>(distinctCount));
        const ProgressStep drawing(distinctCount, 0.3, 0.5);
        PseudonymDraw draw(distinctCount);
        for (qint64 z = 0; z < distinctCount; ++z) {
            emitProgress(drawing, z);
            pseudonymOf[size_t(draw.next(generator))] = z + start;
        }

        ColumnWritePass writing(*this, input, true);
        writing.writeWith(
            result, target, [] { return QString(); },
            [&](QString &text, const Dataset::RowView &, int r) {
                writePseudonym(text, prefixText, pseudonymOf[size_t(valueOfRow[size_t(r)])], width);
                return QStringView(text);
            },
            -1, nullptr, 0.5, 1.0);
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

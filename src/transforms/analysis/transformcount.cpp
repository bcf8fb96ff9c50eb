/*
 * Counts how often each text occurs in one column and returns a table of texts and counts. execute
 * turns the parameters into Options and makes one Counting per run, whose stages depend on each
 * other in order: numberRows numbers the distinct texts and counts their rows, sortNumbers
 * arranges the numbers, writeRows builds the table and addDrilldowns, when asked for, links result
 * rows to source rows. The stages share vectors mostly indexed by text number, with m_sorted
 * leading from a result row to its number. Texts are views into the table the pass reads, which
 * must stay unchanged until the rows are written.
 */
#include "transforms/analysis/transformcount.h"

#include "core/batchpipeline.h"
#include "core/numbers.h"
#include "core/sortonthreads.h"
#include "core/taskpool.h"
#include "core/textblock.h"
#include "core/textnumbers.h"
#include "services/memoryguard.h"
#include "transforms/parameter.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const QString SortName = QStringLiteral("Sort");
const QString OrderName = QStringLiteral("Order");

const QString CountChoice = QStringLiteral("Count");
const QString TextChoice = QStringLiteral("Text");

QString countedText(int resultRows, int sourceRows)
{
    return QStringLiteral("%1 counted from %2 rows")
        .arg(formatInteger(resultRows, true), formatInteger(sourceRows, true));
}

// One count of a column's texts: the texts numbered in the order they are first met, their rows
// counted and put in the order asked, then written as the result's rows.
class Counting
{
public:
    struct Options
    {
        // Without case, texts are told apart by their lower case and the first spelling is the
        // first in the table.
        bool folding = false;
        // When false, rows are ordered by text and counts play no part.
        bool byCount = true;
        bool descending = true;
        // Keeps the source rows of each text for drilldowns, at the cost of one more int per
        // source row.
        bool recording = false;
    };

    Counting(Transform &transform, const Dataset &input, ColumnIndex source, const Options &options)
        : m_transform(transform)
        , m_options(options)
        , m_source(source)
        , m_rowCount(input.rowCount())
        , m_pass(transform, input)
        , m_reads(m_pass.table())
    { }

    // Call once per object: m_lowered and m_texts are appended to and not cleared, so a second
    // call would mix two runs.
    Dataset count()
    {
        numberRows();
        sortNumbers();
        Dataset result;
        result.setColumnCount(2);
        writeRows(result);
        if (m_options.recording)
            addDrilldowns(result);
        return result;
    }

private:
    // The lower case of a range's texts one after another, and where each ends.
    struct LowerCase
    {
        std::u16string texts;
        // One past the last character of each text; a text starts where the one before it ends.
        std::vector<size_t> ends;
    };
    // A range of the result's rows, written into blocks of its own.
    struct RowRange
    {
        // The range covers first up to but not including end, as positions in m_sorted.
        int first = 0;
        int end = 0;
        std::vector<TextBlock> blocks;
    };

    // The number of each row's text, 0 up in the order the texts are first met, and the first
    // row of each number, whose cell stands for its text. Ranges of rows hash their texts on
    // threads, keeping the lower case beside without case; the texts are then numbered in
    // shards on threads, where the pass reads the table from threads.
    void numberRows()
    {
        // Sized before the pass starts, so that ranges on different threads write only their own
        // slots and the vector never moves under them.
        m_hashes.resize(size_t(m_rowCount));
        m_pass.run(
            [](int, int) { return LowerCase(); },
            [this](LowerCase &part, int firstRow, int endRow, const RowRangePass::RowProgress &progress) {
                hashRange(part, firstRow, endRow, progress);
            },
            [this](LowerCase &part) {
                // keyOf finds a row's part by division, so the parts have to be stored in row
                // order.
                if (m_options.folding)
                    m_lowered.push_back(std::move(part));
                return true;
            });
        // One pass makes one range of every row.
        m_loweredRows = m_pass.isShared() ? m_pass.rangeRows() : std::max(m_rowCount, 1);
        // Equal hashes only suggest equal texts; comparing the keys decides, so two texts that
        // share a hash keep separate numbers. This call also fills m_firstRows.
        std::vector<int> numberOfRow = TextNumbers::numberRows(
            m_hashes, [this](int a, int b) { return keyOf(a) == keyOf(b); }, threads(), m_firstRows);
        // Swapping with an empty vector gives the memory back, which clear() need not do; the
        // hashes have no use after numbering.
        std::vector<uint>().swap(m_hashes);
        // For the rows b, a, b the numbers are 0, 1, 0, the first rows 0, 1 and the counts 2, 1.
        m_counts.assign(m_firstRows.size(), 0);
        for (const int number : numberOfRow)
            ++m_counts[size_t(number)];
        // numberOfRow is local, so the rows must be grouped here, and after the counts, which set
        // the size of each group.
        if (m_options.recording)
            groupRows(numberOfRow);
    }
    // Can run on several threads at once, so it writes nothing shared but the hash slots of its
    // own rows; lower case goes into the part owned by the range.
    void hashRange(LowerCase &part, int firstRow, int endRow, const RowRangePass::RowProgress &progress)
    {
        for (int r = firstRow; r < endRow; ++r) {
            progress.atRow(r);
            const QStringView key = m_reads.cellView(RowIndex(r), m_source);
            if (!m_options.folding) {
                m_hashes[size_t(r)] = TextNumbers::shortHashOf(key);
                continue;
            }
            // The lower case is stored, not just hashed, because keyOf needs it again when texts
            // with equal hashes are compared.
            const QString lower = key.toString().toLower();
            m_hashes[size_t(r)] = TextNumbers::shortHashOf(lower);
            part.texts.append(reinterpret_cast<const char16_t *>(lower.utf16()), size_t(lower.size()));
            // An end is recorded even for an empty text, so that the position in ends equals the
            // row's offset in the range. Cell lengths could not replace it, as lowering the case
            // can change a length.
            part.ends.push_back(part.texts.size());
        }
    }
    // The text that row r is counted under.
    QStringView keyOf(int r) const
    {
        if (!m_options.folding)
            return m_reads.cellView(RowIndex(r), m_source);
        // With 1000 rows to a range, row 2005 is entry 5 of part 2 and runs from ends[4] to
        // ends[5]. Entry 0 has no predecessor and starts at 0.
        const LowerCase &range = m_lowered[size_t(r / m_loweredRows)];
        const size_t at = size_t(r % m_loweredRows);
        const size_t start = at == 0 ? 0 : range.ends[at - 1];
        return QStringView(range.texts.data() + start, qsizetype(range.ends[at] - start));
    }
    // For a drilldown, the rows of each number one after another, in row order.
    void groupRows(const std::vector<int> &numberOfRow)
    {
        const size_t distinct = m_counts.size();
        // Running totals of the counts: counts 2, 1 give starts 0, 2, 3. The extra last entry lets
        // the final group be read like the others, from its start to the next.
        m_rowsStart.assign(distinct + 1, 0);
        for (size_t n = 0; n < distinct; ++n)
            m_rowsStart[n + 1] = m_rowsStart[n] + m_counts[n];
        // A separate write position for each group, since m_rowsStart must survive for
        // addDrilldowns.
        std::vector<int> next(m_rowsStart.begin(), m_rowsStart.end() - 1);
        m_rowsByNumber.resize(size_t(m_rowCount));
        // Going through the rows upwards leaves each group in row order: b, a, b gives 0, 2 for b
        // and then 1 for a.
        for (int r = 0; r < m_rowCount; ++r)
            m_rowsByNumber[size_t(next[size_t(numberOfRow[size_t(r)])]++)] = r;
    }

    // Each distinct text is its first spelling, read in place; the numbers are sorted, the texts
    // never copied. Texts are distinct, so the order is total: ascending text within a count, and
    // a text order reversed as a whole for descending.
    void sortNumbers()
    {
        // Taken from the cell, not the lower case: if Pear comes before pear, both are counted,
        // shown and sorted as Pear.
        m_texts.reserve(m_firstRows.size());
        for (const int r : m_firstRows)
            m_texts.push_back(m_reads.cellView(RowIndex(r), m_source));
        m_sorted.resize(m_firstRows.size());
        for (size_t i = 0; i < m_sorted.size(); ++i)
            m_sorted[i] = int(i);
        sortOnThreads(
            m_sorted, [this](int a, int b) { return before(a, b); }, threads());
        // Only a text order is reversed here. before already handles descending counts and leaves
        // ties ascending: a 1, b 3, c 3 gives b, c, a, while reversing the ascending order would
        // give c, b, a.
        if (!m_options.byCount && m_options.descending)
            std::reverse(m_sorted.begin(), m_sorted.end());
    }
    // Called from the sorting threads, so it only reads. Descending text is not handled here but
    // by the reversal afterwards.
    bool before(int a, int b) const
    {
        const int countA = m_counts[size_t(a)];
        const int countB = m_counts[size_t(b)];
        if (m_options.byCount && countA != countB)
            return m_options.descending ? countA > countB : countA < countB;
        return m_texts[size_t(a)] < m_texts[size_t(b)];
    }

    // Ranges of the result's rows written into blocks, on threads where the rows were read on
    // threads, and joined in order.
    void writeRows(Dataset &result)
    {
        // Counts repeat a few texts: each is made once.
        for (const int count : m_counts) {
            // Indexed by the count itself, not by text number: counts 5, 5, 2 make six slots, of
            // which only 5 and 2 are filled. This must be finished before the ranges run, as
            // writeRange reads the slots from threads.
            if (size_t(count) >= m_countTexts.size())
                m_countTexts.resize(size_t(count) + 1);
            if (m_countTexts[size_t(count)].isNull())
                m_countTexts[size_t(count)] = formatInteger(count);
        }
        const int distinct = int(m_sorted.size());
        const int rangeRows = m_pass.rangeRows();
        int next = 0;
        // The pipeline is given 0 threads when the table is not shared, where numbering and
        // sorting are given 1.
        BatchPipeline<RowRange> ranges(m_pass.isShared() ? m_pass.threads() : 0);
        ranges.run(
            [&](RowRange &range) {
                // Hands out consecutive ranges: 2500 texts in ranges of 1000 give 0 to 1000, 1000
                // to 2000 and 2000 to 2500; the next range starts at 2500 and ends the run.
                range.first = next;
                range.end = next = std::min(distinct, next + rangeRows);
                return range.first < distinct;
            },
            [this](RowRange &range) { writeRange(range); },
            [&](RowRange &range) {
                // Two for each row, one per column.
                m_transform.countGrowth(2 * qint64(range.end - range.first));
                for (TextBlock &block : range.blocks)
                    result.appendTextRows(std::move(block));
                range.blocks.clear();
                return true;
            });
    }
    // May run for several ranges at once: it reads the shared vectors and writes only to the
    // blocks of its own range.
    void writeRange(RowRange &range) const
    {
        RowBlockWriter rows(range.blocks);
        for (int i = range.first; i < range.end; ++i) {
            MemoryGuard::check();
            const int number = m_sorted[size_t(i)];
            rows.appendCell(m_texts[size_t(number)]);
            rows.appendCell(m_countTexts[size_t(m_counts[size_t(number)])]);
            rows.endRow();
        }
        rows.finish();
    }

    void addDrilldowns(Dataset &result) const
    {
        // Result row r was written from m_sorted[r], so the order must not change between
        // writeRows and this loop.
        for (int r = 0; r < int(m_sorted.size()); ++r) {
            MemoryGuard::check();
            const int number = m_sorted[size_t(r)];
            QList<RowIndex> rows;
            rows.reserve(m_counts[size_t(number)]);
            for (int at = m_rowsStart[size_t(number)]; at < m_rowsStart[size_t(number) + 1]; ++at)
                rows.append(RowIndex(m_rowsByNumber[size_t(at)]));
            // Reported in bytes, one int for each source row listed.
            MemoryGuard::addGrowth(qint64(sizeof(int)) * rows.size());
            result.mutableMarks().addDrilldownRows(RowIndex(r), ColumnIndex::invalid(), rows);
        }
    }

    // Cells may be read from several threads only when the pass shares the table; otherwise
    // numbering and sorting stay at one.
    int threads() const { return m_pass.isShared() ? m_pass.threads() : 1; }

    Transform &m_transform;
    const Options m_options;
    const ColumnIndex m_source;
    const int m_rowCount;
    // Must be declared before m_reads, which is bound to this pass's table during construction.
    RowRangePass m_pass;
    const Dataset &m_reads;
    std::vector<uint> m_hashes;
    // Stays empty when case matters; keyOf then reads the cells directly.
    std::vector<LowerCase> m_lowered;
    // Rows covered by each entry of m_lowered, the divisor in keyOf.
    int m_loweredRows = 1;
    std::vector<int> m_firstRows;
    std::vector<int> m_counts;
    std::vector<int> m_rowsStart;
    std::vector<int> m_rowsByNumber;
    std::vector<QStringView> m_texts;
    std::vector<int> m_sorted;
    std::vector<QString> m_countTexts;
};

} // namespace

TransformCount::TransformCount()
    : Transform(TransformType::Count)
{ }

QSet<QString> TransformCount::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("counts") << QStringLiteral("occurrences") << QStringLiteral("sums")
          << QStringLiteral("totals") << QStringLiteral("frequency") << QStringLiteral("frequencies")
          << QStringLiteral("countif");
    return words;
}

void TransformCount::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addNewNameParameters(*this, remember);

    auto *column
        = new Parameter(ParameterType::SingleColumn, ColumnParameterName, QStringLiteral("Column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("The column in the input dataset to count occurrences in."));
    addParameter(column);

    auto *sort = new Parameter(ParameterType::Selection, SortName, QStringLiteral("Sort by"), CountChoice,
                               QStringList {CountChoice, TextChoice});
    sort->setToolTip(
        QStringLiteral("How to sort results.\n%1=sort by the alphabetic value of the left column.\n"
                       "%2=sort by the numeric value of the right column.")
            .arg(TextChoice, CountChoice));
    rememberParameter(remember, sort);
    addParameter(sort);

    auto *order = new Parameter(ParameterType::Selection, OrderName, QStringLiteral("Order"),
                                QStringLiteral("Descending"),
                                QStringList {QStringLiteral("Ascending"), QStringLiteral("Descending")});
    order->setToolTip(QStringLiteral("The order to sort results."));
    rememberParameter(remember, order);
    addParameter(order);

    const QList<Parameter *> options {
        boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"), true,
                      QStringLiteral("Converts all to lower case if unchecked.")),
        drilldownParameter()};
    for (Parameter *option : options) {
        rememberParameter(remember, option);
        addParameter(option);
    }
}

Transform *TransformCount::clone() const
{
    return cloneParametersInto(new TransformCount);
}

Dataset TransformCount::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    Dataset result;
    if (upstream.size() != 1)
        return result;
    const Parameter *autoName = parameter(AutoNewNameParameterName);
    const Parameter *newName = parameter(NewNameParameterName);
    const Parameter *column = parameter(ColumnParameterName);
    const Parameter *sort = parameter(SortName);
    const Parameter *order = parameter(OrderName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    const Parameter *drilldown = parameter(DrilldownParameterName);
    if (!autoName || !newName || !column || !sort || !order || !caseSensitive || !drilldown) {
        m_resultText = countedText(0, 0);
        return result;
    }

    const Dataset &input = upstream.first()->dataset();
    const int columnNumber = column->columnIndexValue();
    // With no column chosen the result has no rows but still has its two headed columns.
    if (columnNumber == 0) {
        result.resize(0, 2);
        result.setHeader({column->noneText(), newColumnName(*this, CountChoice)});
        m_resultText = countedText(0, 0);
        return result;
    }
    const ColumnIndex source(columnNumber - 1);
    Counting::Options options;
    options.folding = !caseSensitive->boolValue();
    // These indexes rely on the order of the choices in defineParameters: Count before Text, and
    // Ascending before Descending.
    options.byCount = sort->selectionIndex() == 0;
    options.descending = order->selectionIndex() == 1;
    options.recording = drilldown->boolValue();
    result = Counting(*this, input, source, options).count();
    const QString columnName = input.columnName(source);
    // Trimming matters for a column without a name, where "Count " would otherwise keep its
    // trailing space.
    result.setHeader(
        {columnName, newColumnName(*this, QStringLiteral("Count %1").arg(columnName).trimmed())});
    m_resultText = countedText(result.rowCount(), input.rowCount());
    return result;
}

QString TransformCount::description() const
{
    return QStringLiteral("Count the occurrences of text in the selected column.");
}

QList<QPair<QString, bool>> TransformCount::parameterEnabledStates() const
{
    return newNameEnabledStates(*this);
}

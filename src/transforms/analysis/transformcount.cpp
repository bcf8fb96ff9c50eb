#include "transforms/analysis/transformcount.h"

#include "core/numbers.h"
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
#include <future>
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

// Sorts items by less, a total order, in parts on threads, merged in pairs on threads.
template<typename Less>
void sortOnThreads(std::vector<int> &items, const Less &less, int threads)
{
    const size_t size = items.size();
    const size_t parts = size_t(std::max(threads, 1));
    std::vector<size_t> bounds;
    for (size_t i = 0; i <= parts; ++i)
        bounds.push_back(size * i / parts);
    TaskPool pool(static_cast<int>(parts));
    std::vector<std::future<void>> done;
    for (size_t i = 0; i < parts; ++i) {
        done.push_back(pool.start([&, i] {
            std::sort(items.begin() + qsizetype(bounds[i]), items.begin() + qsizetype(bounds[i + 1]), less);
        }));
    }
    for (std::future<void> &part : done)
        part.get();
    std::vector<int> merged(size);
    while (bounds.size() > 2) {
        const size_t count = bounds.size() - 1;
        std::vector<size_t> fewer;
        done.clear();
        for (size_t i = 0; i < count; i += 2) {
            const size_t first = bounds[i];
            const size_t middle = bounds[i + 1];
            const size_t end = i + 2 <= count ? bounds[i + 2] : middle;
            fewer.push_back(first);
            done.push_back(pool.start([&, first, middle, end] {
                std::merge(items.begin() + qsizetype(first), items.begin() + qsizetype(middle),
                           items.begin() + qsizetype(middle), items.begin() + qsizetype(end),
                           merged.begin() + qsizetype(first), less);
            }));
        }
        fewer.push_back(size);
        for (std::future<void> &part : done)
            part.get();
        items.swap(merged);
        bounds.swap(fewer);
    }
}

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
    if (columnNumber == 0) {
        result.resize(0, 2);
        result.setHeader({column->noneText(), newColumnName(*this, CountChoice)});
        m_resultText = countedText(0, 0);
        return result;
    }
    const ColumnIndex source(columnNumber - 1);
    const bool folding = !caseSensitive->boolValue();
    const bool recording = drilldown->boolValue();

    // The number of each row's text, 0 up in the order the texts are first met, and the first
    // row of each number, whose cell stands for its text: without case, texts are told apart by
    // their lower case and the first spelling is the first in the table.
    const int rowCount = input.rowCount();
    RowRangePass pass(*this, input);
    const Dataset &reads = pass.table();
    std::vector<int> numberOfRow;
    std::vector<int> firstRows;
    // Ranges of rows hash their texts on threads, keeping the lower case beside without
    // case; the texts are then numbered in shards on threads, where the pass reads the table
    // from threads.
    struct LowerCase
    {
        std::u16string texts;
        std::vector<size_t> ends;
    };
    std::vector<uint> hashes(static_cast<size_t>(rowCount));
    std::vector<LowerCase> lowered;
    pass.run([](int, int) { return LowerCase(); },
             [&](LowerCase &part, int firstRow, int endRow, const RowRangePass::RowProgress &progress) {
                 for (int r = firstRow; r < endRow; ++r) {
                     progress.atRow(r);
                     const QStringView key = reads.cellView(RowIndex(r), source);
                     if (!folding) {
                         hashes[size_t(r)] = TextNumbers::shortHashOf(key);
                         continue;
                     }
                     const QString lower = key.toString().toLower();
                     hashes[size_t(r)] = TextNumbers::shortHashOf(lower);
                     part.texts.append(reinterpret_cast<const char16_t *>(lower.utf16()),
                                       size_t(lower.size()));
                     part.ends.push_back(part.texts.size());
                 }
             },
             [&](LowerCase &part) {
                 if (folding)
                     lowered.push_back(std::move(part));
                 return true;
             });
    // One pass makes one range of every row.
    const int rangeRows = pass.isShared() ? pass.rangeRows() : std::max(rowCount, 1);
    const auto keyOf = [&](int r) {
        if (!folding)
            return reads.cellView(RowIndex(r), source);
        const LowerCase &range = lowered[size_t(r / rangeRows)];
        const size_t at = size_t(r % rangeRows);
        const size_t start = at == 0 ? 0 : range.ends[at - 1];
        return QStringView(range.texts.data() + start, qsizetype(range.ends[at] - start));
    };
    numberOfRow = TextNumbers::numberRows(
        hashes, [&](int a, int b) { return keyOf(a) == keyOf(b); }, pass.isShared() ? pass.threads() : 1,
        firstRows);
    const int distinct = int(firstRows.size());
    std::vector<int> counts(size_t(distinct), 0);
    for (const int number : numberOfRow)
        ++counts[size_t(number)];
    // With a drilldown, the rows of each number one after another, in row order.
    std::vector<int> rowsByNumber;
    std::vector<int> rowsStart;
    if (recording) {
        rowsStart.assign(size_t(distinct) + 1, 0);
        for (int n = 0; n < distinct; ++n)
            rowsStart[size_t(n) + 1] = rowsStart[size_t(n)] + counts[size_t(n)];
        std::vector<int> next(rowsStart.begin(), rowsStart.end() - 1);
        rowsByNumber.resize(size_t(rowCount));
        for (int r = 0; r < rowCount; ++r)
            rowsByNumber[size_t(next[size_t(numberOfRow[size_t(r)])]++)] = r;
    }
    std::vector<int>().swap(numberOfRow);

    // Each distinct text is its first spelling, read in place; the numbers are sorted, the texts
    // never copied. Texts are distinct, so the order is total: ascending text within a count, and
    // a text order reversed as a whole for descending.
    std::vector<QStringView> texts;
    texts.reserve(size_t(distinct));
    for (const int r : firstRows)
        texts.push_back(reads.cellView(RowIndex(r), source));
    std::vector<int> sorted(static_cast<size_t>(distinct));
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = int(i);
    const bool descending = order->selectionIndex() == 1;
    const bool byCount = sort->selectionIndex() == 0;
    const auto before = [&](int a, int b) {
        const int countA = counts[size_t(a)];
        const int countB = counts[size_t(b)];
        if (byCount && countA != countB)
            return descending ? countA > countB : countA < countB;
        return texts[size_t(a)] < texts[size_t(b)];
    };
    if (pass.isShared())
        sortOnThreads(sorted, before, pass.threads());
    else
        std::sort(sorted.begin(), sorted.end(), before);
    if (!byCount && descending)
        std::reverse(sorted.begin(), sorted.end());

    // Counts repeat a few texts: each is made once.
    std::vector<QString> countTexts;
    for (const int count : counts) {
        if (size_t(count) >= countTexts.size())
            countTexts.resize(size_t(count) + 1);
        if (countTexts[size_t(count)].isNull())
            countTexts[size_t(count)] = formatInteger(count);
    }
    result.setColumnCount(2);
    const auto writeRows = [&](RowBlockWriter &rows, int first, int end) {
        for (int i = first; i < end; ++i) {
            MemoryGuard::check();
            const int number = sorted[size_t(i)];
            rows.appendCell(texts[size_t(number)]);
            rows.appendCell(countTexts[size_t(counts[size_t(number)])]);
            rows.endRow();
        }
    };
    if (!pass.isShared()) {
        RowBlockWriter rows(result);
        for (int i = 0; i < distinct; ++i) {
            countGrowth(2);
            writeRows(rows, i, i + 1);
        }
    } else {
        // Ranges of the result rows written into blocks on threads, joined in order.
        const int rangeRows = pass.rangeRows();
        const int rangeCount = (distinct + rangeRows - 1) / rangeRows;
        std::vector<std::vector<TextBlock>> blocks(static_cast<size_t>(rangeCount));
        {
            TaskPool pool(pass.threads());
            std::vector<std::future<void>> ranges;
            ranges.reserve(size_t(rangeCount));
            for (int k = 0; k < rangeCount; ++k) {
                ranges.push_back(pool.start([&, k] {
                    RowBlockWriter rows(blocks[size_t(k)]);
                    writeRows(rows, k * rangeRows, std::min(distinct, (k + 1) * rangeRows));
                    rows.finish();
                }));
            }
            for (int k = 0; k < rangeCount; ++k) {
                ranges[size_t(k)].get();
                countGrowth(2 * qint64(std::min(distinct, (k + 1) * rangeRows) - k * rangeRows));
                for (TextBlock &block : blocks[size_t(k)])
                    result.appendTextRows(std::move(block));
                blocks[size_t(k)] = std::vector<TextBlock>();
            }
        }
    }
    if (recording) {
        for (int r = 0; r < distinct; ++r) {
            MemoryGuard::check();
            const int number = sorted[size_t(r)];
            QList<RowIndex> rows;
            rows.reserve(counts[size_t(number)]);
            for (int at = rowsStart[size_t(number)]; at < rowsStart[size_t(number) + 1]; ++at)
                rows.append(RowIndex(rowsByNumber[size_t(at)]));
            MemoryGuard::addGrowth(qint64(sizeof(int)) * rows.size());
            result.mutableMarks().addDrilldownRows(RowIndex(r), ColumnIndex::invalid(), rows);
        }
    }
    const QString columnName = input.columnName(source);
    result.setHeader(
        {columnName, newColumnName(*this, QStringLiteral("Count %1").arg(columnName).trimmed())});
    m_resultText = countedText(result.rowCount(), rowCount);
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

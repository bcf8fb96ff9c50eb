#include "transforms/analysis/transformcount.h"

#include "core/numbers.h"
#include "services/memoryguard.h"
#include "transforms/parameter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <deque>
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

    // Each distinct text once, read in place: its count, the row of its first spelling and, for
    // a drilldown, its rows. Without case, the texts are told apart by their lower case, which
    // lowered keeps where the views of the index can rely on it. Ranges of rows are tallied on
    // threads and taken in row order, so that the first spelling is the first in the table.
    struct Tally
    {
        int count = 0;
        int firstRow = 0;
        QList<RowIndex> rows;
    };
    struct CountTallies
    {
        std::vector<Tally> tallies;
        QHash<QStringView, int> tallyOf;
        std::deque<QString> lowered;
    };
    const int rowCount = input.rowCount();
    RowRangePass pass(*this, input);
    const Dataset &reads = pass.table();
    CountTallies whole;
    bool first = true;
    pass.run([](int, int) { return CountTallies(); },
             [&](CountTallies &part, int firstRow, int endRow, const RowRangePass::RowProgress &progress) {
                 for (int r = firstRow; r < endRow; ++r) {
                     progress.atRow(r);
                     QStringView key = reads.cellView(RowIndex(r), source);
                     QString lower;
                     if (folding) {
                         lower = key.toString().toLower();
                         key = lower;
                     }
                     auto found = part.tallyOf.constFind(key);
                     if (found == part.tallyOf.constEnd()) {
                         if (folding) {
                             part.lowered.push_back(std::move(lower));
                             key = part.lowered.back();
                         }
                         found = part.tallyOf.insert(key, int(part.tallies.size()));
                         part.tallies.push_back({0, r, {}});
                     }
                     Tally &tally = part.tallies[size_t(*found)];
                     ++tally.count;
                     if (recording)
                         tally.rows.append(RowIndex(r));
                 }
             },
             [&](CountTallies &part) {
                 if (first) {
                     whole = std::move(part);
                     first = false;
                     return true;
                 }
                 // A part's keys are views of the table or of its own lowered texts, which go with
                 // it: a new key's lower case is copied here.
                 for (auto key = part.tallyOf.cbegin(); key != part.tallyOf.cend(); ++key) {
                     Tally &later = part.tallies[size_t(key.value())];
                     const auto found = whole.tallyOf.constFind(key.key());
                     if (found == whole.tallyOf.constEnd()) {
                         QStringView kept = key.key();
                         if (folding) {
                             whole.lowered.push_back(kept.toString());
                             kept = whole.lowered.back();
                         }
                         whole.tallyOf.insert(kept, int(whole.tallies.size()));
                         whole.tallies.push_back(std::move(later));
                         continue;
                     }
                     Tally &tally = whole.tallies[size_t(*found)];
                     tally.count += later.count;
                     tally.rows += later.rows;
                 }
                 return true;
             });
    std::vector<Tally> &tallies = whole.tallies;
    QMap<QString, int> counts;
    QHash<QString, QList<RowIndex>> sourceRows;
    // A million distinct texts make a million entries in each of these before the result's rows.
    for (Tally &tally : tallies) {
        MemoryGuard::check();
        const QString text = input.cell(RowIndex(tally.firstRow), source);
        counts.insert(text, tally.count);
        if (recording)
            sourceRows.insert(text, std::move(tally.rows));
    }

    // The map keeps the texts ascending; a stable sort by count keeps them ascending within a count.
    QList<QPair<QString, int>> entries;
    entries.reserve(counts.size());
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        MemoryGuard::check();
        entries.append({it.key(), it.value()});
    }
    const bool descending = order->selectionIndex() == 1;
    if (sort->selectionIndex() == 0) {
        std::stable_sort(entries.begin(), entries.end(), [descending](const auto &a, const auto &b) {
            return descending ? a.second > b.second : a.second < b.second;
        });
    } else if (descending) {
        std::reverse(entries.begin(), entries.end());
    }

    result.resize(entries.size(), 2);
    for (int r = 0; r < entries.size(); ++r) {
        MemoryGuard::check();
        countGrowth(2);
        result.setCell(RowIndex(r), ColumnIndex(0), entries.at(r).first);
        result.setCell(RowIndex(r), ColumnIndex(1), formatInteger(entries.at(r).second));
        if (recording) {
            const QList<RowIndex> rows = sourceRows.take(entries.at(r).first);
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

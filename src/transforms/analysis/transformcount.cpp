#include "transforms/analysis/transformcount.h"

#include "core/numbers.h"
#include "core/textnumbers.h"
#include "services/memoryguard.h"
#include "transforms/parameter.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>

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
        TextNumbers tallyOf;
        std::deque<QString> lowered;
    };
    const int rowCount = input.rowCount();
    RowRangePass pass(*this, input);
    const Dataset &reads = pass.table();
    CountTallies whole;
    bool first = true;
    pass.run([](int, int) { return CountTallies(); },
             [&](CountTallies &part, int firstRow, int endRow, const RowRangePass::RowProgress &progress) {
                 QString lower;
                 const auto keepLower = [&](QStringView) {
                     part.lowered.push_back(std::move(lower));
                     return QStringView(part.lowered.back());
                 };
                 for (int r = firstRow; r < endRow; ++r) {
                     progress.atRow(r);
                     QStringView key = reads.cellView(RowIndex(r), source);
                     int number = 0;
                     if (folding) {
                         lower = key.toString().toLower();
                         number = part.tallyOf.add(lower, keepLower);
                     } else {
                         number = part.tallyOf.add(key);
                     }
                     if (number == int(part.tallies.size()))
                         part.tallies.push_back({0, r, {}});
                     Tally &tally = part.tallies[size_t(number)];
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
                 const std::vector<int> numbers = whole.tallyOf.addAll(part.tallyOf, [&](QStringView key) {
                     if (!folding)
                         return key;
                     whole.lowered.push_back(key.toString());
                     return QStringView(whole.lowered.back());
                 });
                 for (size_t i = 0; i < numbers.size(); ++i) {
                     Tally &later = part.tallies[i];
                     if (numbers[i] == int(whole.tallies.size())) {
                         whole.tallies.push_back(std::move(later));
                         continue;
                     }
                     Tally &tally = whole.tallies[size_t(numbers[i])];
                     tally.count += later.count;
                     tally.rows += later.rows;
                 }
                 return true;
             });
    std::vector<Tally> &tallies = whole.tallies;
    // Each distinct text is its first spelling, read in place; the tallies are sorted by number,
    // the texts never copied. Texts are distinct, so the order is total: ascending text within a
    // count, and a text order reversed as a whole for descending.
    std::vector<QStringView> texts;
    texts.reserve(tallies.size());
    for (const Tally &tally : tallies)
        texts.push_back(reads.cellView(RowIndex(tally.firstRow), source));
    std::vector<int> sorted(tallies.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = int(i);
    const bool descending = order->selectionIndex() == 1;
    const bool byCount = sort->selectionIndex() == 0;
    std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        const int countA = tallies[size_t(a)].count;
        const int countB = tallies[size_t(b)].count;
        if (byCount && countA != countB)
            return descending ? countA > countB : countA < countB;
        return texts[size_t(a)] < texts[size_t(b)];
    });
    if (!byCount && descending)
        std::reverse(sorted.begin(), sorted.end());

    result.setColumnCount(2);
    {
        RowBlockWriter rows(result);
        for (const int i : sorted) {
            MemoryGuard::check();
            countGrowth(2);
            rows.appendCell(texts[size_t(i)]);
            rows.appendCell(formatInteger(tallies[size_t(i)].count));
            rows.endRow();
        }
    }
    if (recording) {
        for (int r = 0; r < int(sorted.size()); ++r) {
            MemoryGuard::check();
            const QList<RowIndex> rows = std::move(tallies[size_t(sorted[size_t(r)])].rows);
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

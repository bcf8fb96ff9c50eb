/*
 * Works out before which columns a dataset's rows are cut into pieces, by name test, repeated name
 * or fixed step. One helper per rule returns column indexes counted from 0; splitPositions picks
 * the helper by mode, sorts the result, drops repeats and measures the widest piece. An empty list
 * means no cut.
 */
#include "transforms/parameter_records.h"

#include "core/dataset.h"
#include "core/dates.h"
#include "services/settings.h"
#include "transforms/valuetests.h"

#include <QMap>

#include <algorithm>

namespace {

// The last format of the preferences' list that reads text as a valid date, else none.
QString operandDateFormat(const QString &text)
{
    QString found;
    const QStringList formats = appSettings()->dateFormatList();
    for (const QString &format : formats) {
        if (parseDate(text, format).isValid())
            found = format;
    }
    return found;
}

QList<int> matchingNamePositions(const Dataset &dataset, ValueOperator op, const QString &text,
                                 bool caseSensitive)
{
    const QStringList names = dataset.headers();
    const QString dateFormat = operandDateFormat(text);
    QList<int> positions;
    // The first column starts the first piece anyway.
    for (int j = 1; j < dataset.columnCount() && j < names.size(); ++j) {
        if (valueMatchesOperator(op, names.at(j), text, dateFormat, dateFormat, caseSensitive))
            positions.append(j);
    }
    return positions;
}

// Takes the first name in header order that occurs more than once and cuts before its columns;
// other repeated names play no part. The header X, A, B, A, B gives 1 and 3, so the pieces are X,
// then A B twice.
QList<int> repeatedNamePositions(const Dataset &dataset, bool caseSensitive)
{
    if (!dataset.hasHeader())
        return {};
    const QStringList &header = dataset.headerList();
    const auto key = [caseSensitive](const QString &name) { return caseSensitive ? name : name.toLower(); };
    QMap<QString, int> counts;
    for (const QString &name : header)
        ++counts[key(name)];
    const auto repeated = std::find_if(header.cbegin(), header.cend(),
                                       [&](const QString &name) { return counts.value(key(name)) > 1; });
    if (repeated == header.cend())
        return {};

    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<int> positions;
    // Column 0 is left out because a cut there would only make an empty first piece.
    for (int k = 1; k < dataset.columnCount() && k < header.size(); ++k) {
        if (QString::compare(header.at(k), *repeated, cs) == 0)
            positions.append(k);
    }
    return positions;
}

QList<int> everyNColumnsPositions(const Dataset &dataset, const ColumnId &start, int times, int spacing)
{
    const ColumnIndex first = dataset.columnIndex(start);
    if (start.isNull() || !first.isValid())
        return {};
    // A stored spacing below 1 would never pass the row's end.
    const qint64 step = std::max(spacing, 1);
    QList<int> positions;
    // Start index 1, spacing 3 and times 2 give 1 and 4. The position is 64 bits wide so that
    // adding a huge spacing cannot overflow before the bound is tested.
    for (qint64 p = first.value(); p < dataset.columnCount() && positions.size() < times; p += step)
        positions.append(int(p));
    return positions;
}

} // namespace

QList<int> SplitRowsSettings::splitPositions(const Dataset &dataset, int &groupWidth,
                                             bool caseSensitive) const
{
    QList<int> positions;
    // A stored mode outside the enum matches no case and leaves the list empty.
    switch (SplitRowsMode(mode)) {
    case SplitRowsMode::MatchingColumnName:
        positions = matchingNamePositions(dataset, op, text, caseSensitive);
        break;
    case SplitRowsMode::RepeatedColumnNames:
        positions = repeatedNamePositions(dataset, caseSensitive);
        break;
    case SplitRowsMode::EveryNColumns:
        positions = everyNColumnsPositions(dataset, column, times, spacing);
        break;
    }
    // Returning here keeps groupWidth untouched, and first() and last() below need a non-empty
    // list.
    if (positions.isEmpty())
        return positions;

    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // The first piece starts at column 0, so its width equals the first position. Cuts at 2 and 5
    // in 9 columns make pieces of 2, 3 and 4, and groupWidth becomes 4.
    int widest = positions.first();
    for (int i = 1; i < positions.size(); ++i)
        widest = std::max(widest, positions.at(i) - positions.at(i - 1));
    groupWidth = std::max(widest, dataset.columnCount() - positions.last());
    return positions;
}

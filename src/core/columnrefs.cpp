/*
 * Writes, finds and replaces references to columns inside a text. One scanner,
 * replaceColumnReferences, does the finding; substituteColumnReferences runs it to put in the
 * values of a row, and columnReferenceUse runs it only to note which columns are hit. The scanner
 * looks names up in a table of trimmed keys that is cached per thread and rebuilt when another
 * reference table comes in.
 */
#include "columnrefs.h"

#include "columnanalysis.h"
#include "dataset.h"

#include <QSet>

namespace {

const QString ReferenceStart = QStringLiteral("$(");

// The reference table by trimmed key, with the length of the longest key.
struct ReferenceLookup
{
    QHash<QString, ColumnIndex> references;
    QHash<QString, ColumnIndex> columns;
    int longestName = 0;
};

// Callers pass the same table for every row of a run, so the lookup is built
// once per table; comparing a shared copy of the table costs nothing.
const ReferenceLookup &referenceLookup(const QHash<QString, ColumnIndex> &references)
{
    // One lookup per thread needs no lock. The reference returned holds good until the next call
    // on the same thread with a different table, which refills the same object.
    thread_local ReferenceLookup lookup;
    if (lookup.references == references && !lookup.columns.isEmpty())
        return lookup;
    lookup.references = references;
    lookup.columns.clear();
    lookup.longestName = 0;
    // Of two keys with the same trimmed text the longer one is taken.
    QHash<QString, int> keyLengths;
    for (auto it = references.cbegin(); it != references.cend(); ++it) {
        const QString name = it.key().trimmed();
        const auto known = keyLengths.constFind(name);
        // Keys "Price" and " Price " both trim to "Price"; the second is longer, so its column is
        // taken whichever comes first in the hash.
        if (known == keyLengths.cend() || it.key().size() > known.value()) {
            keyLengths.insert(name, it.key().size());
            lookup.columns.insert(name, it.value());
            lookup.longestName = qMax(lookup.longestName, name.size());
        }
    }
    return lookup;
}

} // namespace

QString columnNumberReference(ColumnIndex column)
{
    return QStringLiteral("$(%1)").arg(column.value() + 1);
}

QString columnNameReference(const QString &name)
{
    // Trimmed because the lookup holds trimmed keys and compares the text between the parentheses
    // exactly.
    return QStringLiteral("$(%1)").arg(name.trimmed());
}

QList<ColumnIndex> columnIndexesFromNumbers(const QList<int> &numbers)
{
    QList<ColumnIndex> indexes;
    indexes.reserve(numbers.size());
    for (const int number : numbers)
        indexes.append(ColumnIndex(number - 1));
    return indexes;
}

// One pass over the original text: at each "$(" the longest reference that
// names a column of the row is replaced, and scanning resumes after it, so a
// value put in is never searched again.
QString replaceColumnReferences(const QHash<QString, ColumnIndex> &references, int columnCount,
                                const QString &text,
                                const std::function<QString(ColumnIndex, const QString &)> &replacement)
{
    int start = text.indexOf(ReferenceStart);
    // Leaves before the lookup is touched, so plain texts cost one search.
    if (start < 0 || references.isEmpty())
        return text;

    const ReferenceLookup &lookup = referenceLookup(references);
    QString result;
    int copied = 0;
    while (start >= 0) {
        const int nameStart = start + ReferenceStart.size();
        // The limit is exclusive and leaves room for the longest name and its ")". With nameStart
        // 2 and a longest name of 5, the last position tried is 7.
        const int nameLimit = qMin(text.size(), nameStart + lookup.longestName + 1);
        int end = -1;
        ColumnIndex column = ColumnIndex::invalid();
        QString key;
        // Goes from the rightmost ")" to the left, so the longest name wins and names may hold
        // parentheses: in "$(Price (EUR))" the key "Price (EUR)" is tried before "Price (EUR".
        for (int close = text.lastIndexOf(QLatin1Char(')'), nameLimit - 1); close >= nameStart;
             close = close > 0 ? text.lastIndexOf(QLatin1Char(')'), close - 1) : -1) {
            key = text.mid(nameStart, close - nameStart);
            const auto found = lookup.columns.constFind(key);
            // A column at or past columnCount counts as not found, and the next shorter key is
            // tried.
            if (found != lookup.columns.cend() && found.value().isValid()
                && found.value().value() < columnCount) {
                end = close + 1;
                column = found.value();
                break;
            }
        }
        if (end < 0) {
            // Unresolved text is left for a later copy, and the search resumes just after its
            // "$(", so in "$($(1))" the inner reference is still found.
            start = text.indexOf(ReferenceStart, nameStart);
            continue;
        }
        result += text.midRef(copied, start - copied);
        result += replacement(column, key);
        copied = end;
        start = text.indexOf(ReferenceStart, end);
    }
    // A replacement moves copied past a ")", so zero means that nothing was replaced.
    if (copied == 0)
        return text;
    result += text.midRef(copied);
    return result;
}

bool mayHoldColumnReferences(const QString &text)
{
    return text.contains(ReferenceStart);
}

QString substituteColumnReferences(const Dataset &dataset, const QHash<QString, ColumnIndex> &references,
                                   RowIndex row, const QString &text)
{
    if (!mayHoldColumnReferences(text))
        return text;
    const Dataset::RowView values = dataset.rowTexts(row);
    return replaceColumnReferences(
        references, values.size(), text,
        [&values](ColumnIndex column, const QString &) { return values.at(column.value()).toString(); });
}

ColumnReferenceUse columnReferenceUse(const Dataset &dataset, const QString &text)
{
    const QStringList headers = dataset.headers();
    QSet<int> byName;
    QSet<int> byNumber;
    // Only the calls of the replacement matter here; the resulting text is dropped.
    replaceColumnReferences(headerIndexHash(dataset), dataset.columnCount(), text,
                            [&](ColumnIndex column, const QString &key) {
                                const int c = column.value();
                                // A key equal to the header counts as a name even when it is a
                                // number, such as "3" on a third column headed "3".
                                if (c < headers.size() && headers.at(c).trimmed() == key)
                                    byName.insert(c);
                                else
                                    byNumber.insert(c);
                                return QString();
                            });
    ColumnReferenceUse use;
    for (int c = 0; c < dataset.columnCount(); ++c) {
        if (!byName.contains(c))
            continue;
        use.columns.append(ColumnIndex(c));
        const QString name = c < headers.size() ? headers.at(c).trimmed() : QString();
        // One later column with the same trimmed header is enough to list the name, so the search
        // stops there.
        for (int later = c + 1; later < headers.size(); ++later) {
            if (headers.at(later).trimmed() == name) {
                use.ambiguous.append(columnNameReference(name));
                break;
            }
        }
    }
    for (int c = 0; c < dataset.columnCount(); ++c) {
        // A column referenced both ways is already listed by name.
        if (byNumber.contains(c) && !byName.contains(c))
            use.columns.append(ColumnIndex(c));
    }
    return use;
}

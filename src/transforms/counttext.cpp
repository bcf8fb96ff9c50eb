/*
 * Builds the short English texts that state how many rows, columns or values an operation touched.
 * The wording rests on one singular-or-plural choice, which the row and column nouns wrap so that
 * they can be passed on as plain functions. The functions keep no state, so they can be called in
 * any order.
 */
#include "transforms/counttext.h"

#include "core/numbers.h"

#include <QStringList>

QString countNoun(qint64 count, const QString &singular, const QString &plural)
{
    // Zero takes the plural, as in "0 rows".
    return count == 1 ? singular : plural;
}

QString rowNoun(qint64 count)
{
    return countNoun(count, QStringLiteral("row"), QStringLiteral("rows"));
}

QString colNoun(qint64 count)
{
    return countNoun(count, QStringLiteral("col"), QStringLiteral("cols"));
}

QString rowsRemovedText(qint64 removed)
{
    if (removed == 0)
        return QStringLiteral("No changes");
    // Both arguments go into one arg call, so inserted text is not searched for placeholders
    // again.
    return QStringLiteral("%1 %2 removed").arg(formatInteger(removed, true), rowNoun(removed));
}

QString tooLargeLeftEmptyText(qint64 count)
{
    return QStringLiteral("%1 %2 too large to represent, left empty.")
        .arg(QString::number(count), countNoun(count, QStringLiteral("value"), QStringLiteral("values")));
}

namespace {

void appendChange(QStringList &entries, qint64 before, qint64 after, QString (*noun)(qint64))
{
    // The noun must agree with the size of the change, not with a total: 5 columns before and 4
    // after give "1 col removed".
    const qint64 difference = before > after ? before - after : after - before;
    if (difference == 0)
        return;
    const QString format = before > after ? QStringLiteral("%1 %2 removed") : QStringLiteral("%1 %2 added");
    entries.append(format.arg(formatInteger(difference, true), noun(difference)));
}

} // namespace

QString sizeChangeText(qint64 columnsBefore, qint64 columnsAfter, qint64 rowsBefore, qint64 rowsAfter)
{
    QStringList entries;
    appendChange(entries, columnsBefore, columnsAfter, colNoun);
    appendChange(entries, rowsBefore, rowsAfter, rowNoun);
    return entries.join(QStringLiteral(", "));
}

QStringList nonNumericReport(qint64 count, const QStringList &examples)
{
    if (count <= 0)
        return {};
    QStringList report {QStringLiteral("%1 non-numeric %2:")
                            .arg(QString::number(count),
                                 countNoun(count, QStringLiteral("value"), QStringLiteral("values")))};
    report += examples;
    // With a count of 5 and 3 examples, the report ends in "+ 2 others" and the empty line.
    const qint64 others = count - examples.size();
    if (others > 0)
        report.append(QStringLiteral("+ %1 %2").arg(
            QString::number(others), countNoun(others, QStringLiteral("other"), QStringLiteral("others"))));
    report.append(QString());
    return report;
}

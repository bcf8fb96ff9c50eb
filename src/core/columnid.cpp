/*
 * Turns column identities into text or variants and back, and reorders lists of them. The null
 * identity is written as an empty string or an invalid variant. Text that does not parse, or a
 * variant that is not a two-item list, reads back as the null identity, so callers test isNull().
 */
#include "columnid.h"

#include <QVariantList>

QString ColumnId::toString() const
{
    if (isNull())
        return QString();
    return QStringLiteral("%1*%2").arg(m_index).arg(m_id);
}

ColumnId ColumnId::fromString(const QString &text)
{
    if (text.isEmpty())
        return null();
    // "4*2" gives node 4 and serial 2; pieces after the second are ignored.
    const QStringList pieces = text.split(QLatin1Char('*'));
    if (pieces.size() < 2)
        return null();
    bool indexOk = false;
    bool idOk = false;
    const int index = pieces.at(0).toInt(&indexOk);
    const uint id = pieces.at(1).toUInt(&idOk);
    if (!indexOk || !idOk)
        return null();
    return ColumnId(index, id);
}

QVariant ColumnId::toVariant() const
{
    if (isNull())
        return QVariant();
    return QVariantList {QVariant(m_index), QVariant(m_id)};
}

ColumnId ColumnId::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return null();
    const QVariantList items = value.toList();
    if (items.size() != 2)
        return null();
    return ColumnId(items.at(0).toInt(), items.at(1).toUInt());
}

QVariant ColumnId::listToVariant(const QList<ColumnId> &ids)
{
    QVariantList items;
    items.reserve(ids.size());
    // A null identity stays in the list as an invalid item, so positions survive the round trip.
    for (const ColumnId &id : ids)
        items.append(id.toVariant());
    return items;
}

QList<ColumnId> ColumnId::listFromVariant(const QVariant &value)
{
    const QVariantList items = value.toList();
    QList<ColumnId> ids;
    ids.reserve(items.size());
    for (const QVariant &item : items)
        ids.append(fromVariant(item));
    return ids;
}

QList<ColumnId> ColumnId::reorder(const QList<ColumnId> &columns, const QList<ColumnId> &order)
{
    QList<ColumnId> rest = columns;
    QList<ColumnId> result;
    result.reserve(columns.size());
    // Columns A, B, C with order C, X, A give C, A, B: X is unknown and B is left in rest.
    for (const ColumnId &id : order) {
        if (columns.contains(id)) {
            result.append(id);
            rest.removeAll(id);
        }
    }
    result.append(rest);
    return result;
}

#pragma once

#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

// The identity of a column that survives upstream columns being inserted, removed
// or reordered: the id of the node that first produced the column and the column's
// serial number within that node (from 1). The null identity is (-1, 0).
class ColumnId
{
public:
    constexpr ColumnId() = default;
    constexpr ColumnId(int index, uint id)
        : m_index(index)
        , m_id(id)
    { }

    static constexpr ColumnId null() { return ColumnId(); }

    constexpr bool isNull() const { return m_index == -1 && m_id == 0; }
    // The producing node's id; not a column position.
    constexpr int index() const { return m_index; }
    constexpr uint id() const { return m_id; }

    friend constexpr bool operator==(ColumnId a, ColumnId b)
    {
        return a.m_index == b.m_index && a.m_id == b.m_id;
    }
    friend constexpr bool operator!=(ColumnId a, ColumnId b) { return !(a == b); }

    // "index*id", empty for the null identity.
    QString toString() const;
    static ColumnId fromString(const QString &text);

    // A two-item list [int index, uint id]; an invalid variant for the null identity.
    QVariant toVariant() const;
    static ColumnId fromVariant(const QVariant &value);
    static QVariant listToVariant(const QList<ColumnId> &ids);
    static QList<ColumnId> listFromVariant(const QVariant &value);

    // The entries of order that occur in columns, in the order given, then the rest
    // of columns in their own order.
    static QList<ColumnId> reorder(const QList<ColumnId> &columns, const QList<ColumnId> &order);

private:
    int m_index = -1;
    uint m_id = 0;
};

// Hashed by the serial alone: identities of different nodes share a bucket.
inline uint qHash(ColumnId columnId, uint seed = 0) noexcept
{
    return columnId.id() ^ seed;
}

Q_DECLARE_TYPEINFO(ColumnId, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(ColumnId)

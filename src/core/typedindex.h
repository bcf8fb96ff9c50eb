#pragma once

#include <QHashFunctions>
#include <QtGlobal>

// A row or column position. RowIndex and ColumnIndex are distinct types so that
// a row can never be passed where a column is meant; any negative value is invalid.
template<typename Tag>
class TypedIndex
{
public:
    constexpr TypedIndex() = default;
    constexpr explicit TypedIndex(int value)
        : m_value(value)
    { }

    static constexpr TypedIndex invalid() { return TypedIndex(-1); }

    constexpr bool isValid() const { return m_value >= 0; }
    constexpr int value() const { return m_value; }
    constexpr TypedIndex next() const { return TypedIndex(m_value + 1); }
    constexpr TypedIndex previous() const { return TypedIndex(m_value - 1); }

    friend constexpr bool operator==(TypedIndex a, TypedIndex b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(TypedIndex a, TypedIndex b) { return a.m_value != b.m_value; }
    friend constexpr bool operator<(TypedIndex a, TypedIndex b) { return a.m_value < b.m_value; }
    friend inline uint qHash(TypedIndex index, uint seed = 0) noexcept
    {
        return ::qHash(index.m_value, seed);
    }

private:
    int m_value = -1;
};

struct RowIndexTag;
struct ColumnIndexTag;

using RowIndex = TypedIndex<RowIndexTag>;
using ColumnIndex = TypedIndex<ColumnIndexTag>;

Q_DECLARE_TYPEINFO(RowIndex, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(ColumnIndex, Q_PRIMITIVE_TYPE);

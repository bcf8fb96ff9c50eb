/*
 * Keeps the few typed texts in a sparse list beside the doubles, found again by binary search.
 */
#include "numberlist.h"

#include "decimalsum.h"

#include <algorithm>

void NumberList::append(double value, QStringView text)
{
    if (DecimalSum::takesTypedDigits(value, text)) {
        // Taken before the value is appended, when the size is still the new number's index.
        m_textIndexes.append(m_values.size());
        m_texts.append(text.toString());
    }
    m_values.append(value);
}

void NumberList::append(const NumberList &later)
{
    // Must be read before the values are joined: after 5 numbers, index 2 of later becomes 7, and
    // the indexes stay ascending.
    const int offset = m_values.size();
    for (const int index : later.m_textIndexes)
        m_textIndexes.append(offset + index);
    m_texts += later.m_texts;
    m_values += later.m_values;
}

QStringView NumberList::textAt(int index) const
{
    if (m_textIndexes.isEmpty())
        return {};
    const auto found = std::lower_bound(m_textIndexes.cbegin(), m_textIndexes.cend(), index);
    if (found == m_textIndexes.cend() || *found != index)
        return {};
    return m_texts.at(int(found - m_textIndexes.cbegin()));
}

/*
 * Sorts characters into classes and counts them per column of a dataset. The category and code of
 * a character give a short class list, which is returned as it stands or folded into a bit mask.
 * characterClassCounts walks the cells of the chosen rows, adds the bits that depend on a space's
 * position, and passes each set bit to CharClassCounts::add. That object then answers queries for
 * totals, counts per column and example rows.
 */
#include "charclass.h"

#include "dataset.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace {

// At most two classes come from the category, one from the code and AllCharacters.
struct ClassList
{
    // Only the first size entries hold a value. An en space fills all four: Whitespace, Space,
    // NonAscii and AllCharacters. append does not check the bound, so a category that gives a
    // third class needs a larger array.
    std::array<CharClass, 4> items;
    int size = 0;

    void append(CharClass c) { items[size++] = c; }
};

void addCategoryClasses(QChar c, ClassList &list)
{
    switch (c.category()) {
    case QChar::Number_DecimalDigit:
        list.append(CharClass::Digit);
        break;
    // The no-break space belongs to this category as well, so it counts as Space like the ordinary
    // one.
    case QChar::Separator_Space:
        list.append(CharClass::Whitespace);
        list.append(CharClass::Space);
        break;
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        list.append(CharClass::Whitespace);
        break;
    case QChar::Other_Control:
        if (c == QLatin1Char('\t')) {
            list.append(CharClass::Whitespace);
            list.append(CharClass::Tab);
        } else if (c == QLatin1Char('\n')) {
            list.append(CharClass::Whitespace);
            list.append(CharClass::LineFeed);
        } else if (c == QLatin1Char('\r')) {
            list.append(CharClass::Whitespace);
            list.append(CharClass::CarriageReturn);
        } else if (c.isSpace()) {
            list.append(CharClass::Whitespace);
        } else {
            list.append(CharClass::Other);
        }
        break;
    case QChar::Letter_Uppercase:
        list.append(CharClass::Uppercase);
        break;
    case QChar::Letter_Lowercase:
        list.append(CharClass::Lowercase);
        break;
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
        list.append(CharClass::Punctuation);
        break;
    case QChar::Punctuation_Dash:
        list.append(CharClass::Punctuation);
        list.append(CharClass::Dash);
        break;
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
        list.append(CharClass::Punctuation);
        list.append(CharClass::Quote);
        break;
    // Marks without a case below, such as "!" or "%", are plain Punctuation.
    case QChar::Punctuation_Other:
        list.append(CharClass::Punctuation);
        switch (c.unicode()) {
        case '"':
            list.append(CharClass::Quote);
            break;
        case '\'':
            list.append(CharClass::Apostrophe);
            break;
        case ',':
            list.append(CharClass::Comma);
            break;
        case '.':
            list.append(CharClass::Dot);
            break;
        case '/':
            list.append(CharClass::ForwardSlash);
            break;
        case ':':
            list.append(CharClass::Colon);
            break;
        case ';':
            list.append(CharClass::Semicolon);
            break;
        case '\\':
            list.append(CharClass::BackSlash);
            break;
        default:
            break;
        }
        break;
    case QChar::Symbol_Math:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        list.append(CharClass::Symbol);
        break;
    case QChar::Symbol_Currency:
        list.append(CharClass::Symbol);
        list.append(CharClass::Currency);
        break;
    // Takes in letters without case (Chinese, for example), combining marks, non-decimal numbers
    // and surrogates. A character outside the basic plane is two code units and so counts twice
    // here.
    default:
        list.append(CharClass::Other);
        break;
    }
}

// The order of the steps is the order charClassesOf promises its callers. NUL gives Other, Null,
// AllCharacters.
ClassList classesOf(QChar c)
{
    ClassList list;
    addCategoryClasses(c, list);
    if (c.unicode() > 255)
        list.append(CharClass::NonAscii);
    else if (c.unicode() == 0)
        list.append(CharClass::Null);
    list.append(AllCharacters);
    return list;
}

// Every class value has to be below 32 to fit the mask; the highest key here, AllCharacters, is
// bit 26.
quint32 maskOf(const ClassList &list)
{
    quint32 mask = 0;
    for (int i = 0; i < list.size; ++i)
        mask |= quint32(1) << int(list.items[i]);
    return mask;
}

} // namespace

// The tables are sized from m_columnCount, which works because that member is declared before
// them. A negative column count becomes 0, after which isKnown turns down every column.
CharClassCounts::CharClassCounts(int columnCount, int maxExampleRows)
    : m_maxExampleRows(maxExampleRows)
    , m_columnCount(qMax(0, columnCount))
    , m_columnCounts(size_t(m_columnCount) * KeyCount, 0)
    , m_totals(KeyCount, 0)
    , m_columnRows(size_t(m_columnCount) * KeyCount)
{ }

// Guards the flat tables: with a class out of range, slot() would land in a neighbouring column's
// entries. Column 2 with class 5 is slot 2 * 27 + 5 = 59.
bool CharClassCounts::isKnown(int column, CharClass charClass) const
{
    return column >= 0 && column < m_columnCount && int(charClass) >= 0 && int(charClass) < KeyCount;
}

// Counts characters, not rows: repeated calls for one row raise both counters each time but list
// the row once. Unknown columns or classes are ignored.
void CharClassCounts::add(RowIndex row, int column, CharClass charClass)
{
    if (!isKnown(column, charClass))
        return;
    const int at = slot(column, charClass);
    ++m_columnCounts[size_t(at)];
    ++m_totals[size_t(charClass)];
    QList<RowIndex> &rows = m_columnRows[size_t(at)];
    // Only the example list is limited. The counters above have already been raised, so they stay
    // exact when the list is full, and the search below never passes more than m_maxExampleRows
    // entries.
    if (rows.size() >= m_maxExampleRows)
        return;
    for (const RowIndex &known : qAsConst(rows)) {
        if (known.value() == row.value())
            return;
    }
    rows.append(row);
}

// The sum over all columns, kept up by add, so no column has to be visited.
int CharClassCounts::total(CharClass charClass) const
{
    if (int(charClass) < 0 || int(charClass) >= KeyCount)
        return 0;
    return m_totals[size_t(charClass)];
}

int CharClassCounts::count(int column, CharClass charClass) const
{
    return isKnown(column, charClass) ? m_columnCounts[size_t(slot(column, charClass))] : 0;
}

QList<RowIndex> CharClassCounts::rowsWith(int column, CharClass charClass) const
{
    return isKnown(column, charClass) ? m_columnRows[size_t(slot(column, charClass))] : QList<RowIndex>();
}

QList<CharClass> charClassesOf(QChar c)
{
    const ClassList list = classesOf(c);
    QList<CharClass> result;
    result.reserve(list.size);
    for (int i = 0; i < list.size; ++i)
        result.append(list.items[i]);
    return result;
}

quint32 charClassMask(QChar c)
{
    // Nearly every character met in data is Latin-1: look those up.
    static const std::array<quint32, 256> latin1 = [] {
        std::array<quint32, 256> table {};
        for (int code = 0; code < 256; ++code)
            table[size_t(code)] = maskOf(classesOf(QChar(code)));
        return table;
    }();
    if (c.unicode() < 256)
        return latin1[c.unicode()];
    return maskOf(classesOf(c));
}

// A row listed twice in rows has its characters counted twice.
CharClassCounts characterClassCounts(const Dataset &dataset, const QList<RowIndex> &rows)
{
    constexpr int ExampleRows = 3;
    constexpr quint32 SpaceBit = quint32(1) << int(CharClass::Space);
    constexpr quint32 LeadingBit = quint32(1) << int(CharClass::LeadingSpace);
    constexpr quint32 TrailingBit = quint32(1) << int(CharClass::TrailingSpace);
    constexpr quint32 DoubleBit = quint32(1) << int(CharClass::DoubleSpace);

    CharClassCounts counts(dataset.columnCount(), ExampleRows);
    for (const RowIndex row : rows) {
        if (row.value() < 0 || row.value() >= dataset.rowCount())
            continue;
        const Dataset::RowView values = dataset.rowTexts(row);
        for (int c = 0; c < values.size(); ++c) {
            const QStringView value = values.at(c);
            const QChar *chars = value.data();
            const int n = int(value.size());
            bool previousIsSpace = false;
            for (int i = 0; i < n; ++i) {
                quint32 mask = charClassMask(chars[i]);
                // Tabs and line breaks lack the Space bit, so they are neither leading, trailing
                // nor double.
                const bool isSpace = mask & SpaceBit;
                if (isSpace) {
                    // A cell of one space is leading only. Two spaces give one leading, then one
                    // that is both trailing and double; "a   b" with three spaces counts two
                    // doubles.
                    if (i == 0) {
                        mask |= LeadingBit;
                    } else {
                        if (i == n - 1)
                            mask |= TrailingBit;
                        if (previousIsSpace)
                            mask |= DoubleBit;
                    }
                }
                previousIsSpace = isSpace;
                while (mask) {
                    const int key = qCountTrailingZeroBits(mask);
                    // Clears the lowest set bit, so the loop runs once per class: a mask of binary
                    // 1010 gives key 1, then key 3.
                    mask &= mask - 1;
                    counts.add(row, c, static_cast<CharClass>(key));
                }
            }
        }
    }
    return counts;
}

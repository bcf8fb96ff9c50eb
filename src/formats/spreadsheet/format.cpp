/*
 * Keeps the properties of one cell format and ties each modification to the owning book. Setters
 * store the value and finish in changed(), so that the record read from a file is no longer reused
 * and the book knows its styles differ. Copying and comparing work on the properties alone; the
 * font is handled apart from them, since it belongs to a book.
 */
#include "format.h"

#include "book.h"
#include "font.h"

namespace Spreadsheet {

Format::Format(Book *book)
    : m_book(book)
{ }

void Format::changed()
{
    m_sourceRecord.clear();
    if (m_book)
        m_book->markStylesChanged();
}

// The format holds a bare pointer to a font that its book owns, so a font of another book is
// refused and the format stays as it was, source record included. Null is accepted and clears the
// font.
bool Format::setFont(Font *font)
{
    if (font && font->book() != m_book)
        return false;
    m_font = font;
    changed();
    return true;
}

void Format::setNumFormat(int numFormat)
{
    m_numFormat = numFormat;
    changed();
}

void Format::setAlignH(HorizontalAlignment align)
{
    m_alignH = align;
    changed();
}

void Format::setAlignV(VerticalAlignment align)
{
    m_alignV = align;
    changed();
}

void Format::setWrap(bool wrap)
{
    m_wrap = wrap;
    changed();
}

void Format::setRotation(int rotation)
{
    m_rotation = rotation;
    changed();
}

void Format::setIndent(int indent)
{
    m_indent = indent;
    changed();
}

void Format::setShrinkToFit(bool shrink)
{
    m_shrinkToFit = shrink;
    changed();
}

void Format::setBorder(const Border &border)
{
    m_border = border;
    changed();
}

void Format::setFill(const Fill &fill)
{
    m_fill = fill;
    changed();
}

void Format::setLocked(bool locked)
{
    m_locked = locked;
    changed();
}

void Format::setHidden(bool hidden)
{
    m_hidden = hidden;
    changed();
}

void Format::setStyleFormat(bool styleFormat)
{
    m_styleFormat = styleFormat;
    changed();
}

// Custom number-format numbers and font pointers have meaning only within one book, so a caller
// comparing formats must check those two itself. The style-format flag is not compared either.
bool Format::sameProperties(const Format &other) const
{
    return m_alignH == other.m_alignH && m_alignV == other.m_alignV && m_wrap == other.m_wrap
        && m_rotation == other.m_rotation && m_indent == other.m_indent
        && m_shrinkToFit == other.m_shrinkToFit && m_border == other.m_border && m_fill == other.m_fill
        && m_locked == other.m_locked && m_hidden == other.m_hidden;
}

// The number format is copied as a bare number; between books, a custom one needs its code
// registered in this book and the number set anew. The style-format flag keeps its value.
void Format::copyPropertiesFrom(const Format &other)
{
    m_numFormat = other.m_numFormat;
    m_alignH = other.m_alignH;
    m_alignV = other.m_alignV;
    m_wrap = other.m_wrap;
    m_rotation = other.m_rotation;
    m_indent = other.m_indent;
    m_shrinkToFit = other.m_shrinkToFit;
    m_border = other.m_border;
    m_fill = other.m_fill;
    m_locked = other.m_locked;
    m_hidden = other.m_hidden;
    changed();
}

} // namespace Spreadsheet

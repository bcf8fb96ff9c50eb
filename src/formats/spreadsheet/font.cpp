/*
 * Keeps the look of one font and tells its book about modifications: the setters and copyFrom()
 * store their values and then go through changed().
 */
#include "font.h"

#include "book.h"

namespace Spreadsheet {

Font::Font(Book *book)
    : m_book(book)
{ }

// Runs even when a setter is given the value already held. It drops the source record, so a loader
// must call setSourceRecord() after filling in the properties, not before.
void Font::changed()
{
    m_sourceRecord.clear();
    if (m_book)
        m_book->markStylesChanged();
}

void Font::setName(const QString &name)
{
    m_name = name;
    changed();
}

void Font::setSize(double points)
{
    m_size = points;
    changed();
}

void Font::setBold(bool bold)
{
    m_bold = bold;
    changed();
}

void Font::setItalic(bool italic)
{
    m_italic = italic;
    changed();
}

void Font::setStrikeOut(bool strikeOut)
{
    m_strikeOut = strikeOut;
    changed();
}

void Font::setUnderline(int underline)
{
    m_underline = underline;
    changed();
}

void Font::setColor(const Color &color)
{
    m_color = color;
    changed();
}

void Font::copyFrom(const Font &other)
{
    m_name = other.m_name;
    m_size = other.m_size;
    m_bold = other.m_bold;
    m_italic = other.m_italic;
    m_strikeOut = other.m_strikeOut;
    m_underline = other.m_underline;
    m_color = other.m_color;
    changed();
}

// Colours compare by kind too, so palette index 12 and an explicit RGB blue are different looks.
bool Font::sameLook(const Font &other) const
{
    return m_name == other.m_name && m_size == other.m_size && m_bold == other.m_bold
        && m_italic == other.m_italic && m_strikeOut == other.m_strikeOut && m_underline == other.m_underline
        && m_color == other.m_color;
}

} // namespace Spreadsheet

#pragma once

#include "color.h"

#include <QString>

namespace Spreadsheet {

class Book;

// A font of a book. Fonts are made and owned by their book (Book::addFont).
class Font
{
public:
    explicit Font(Book *book);

    Book *book() const { return m_book; }
    int index() const { return m_index; }

    QString name() const { return m_name; }
    void setName(const QString &name);
    double size() const { return m_size; }
    void setSize(double points);
    bool bold() const { return m_bold; }
    void setBold(bool bold);
    bool italic() const { return m_italic; }
    void setItalic(bool italic);
    bool strikeOut() const { return m_strikeOut; }
    void setStrikeOut(bool strikeOut);
    // 0 none, 1 single, 2 double, 3 single accounting, 4 double accounting.
    int underline() const { return m_underline; }
    void setUnderline(int underline);
    Color color() const { return m_color; }
    void setColor(const Color &color);
    // A palette index (12 is blue).
    void setColor(int paletteIndex) { setColor(Color::indexed(paletteIndex)); }

    // Every visible property but the owning book.
    void copyFrom(const Font &other);
    bool sameLook(const Font &other) const;

    // The record as the back end read it, written back unchanged while the font is not
    // modified; empty once it is.
    QString sourceRecord() const { return m_sourceRecord; }
    void setSourceRecord(const QString &record) { m_sourceRecord = record; }

private:
    friend class Book;
    void changed();

    Book *m_book;
    int m_index = -1;
    QString m_name;
    double m_size = 11;
    bool m_bold = false;
    bool m_italic = false;
    bool m_strikeOut = false;
    int m_underline = 0;
    Color m_color;
    QString m_sourceRecord;
};

} // namespace Spreadsheet

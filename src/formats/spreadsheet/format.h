#pragma once

#include "color.h"

#include <QString>

namespace Spreadsheet {

class Book;
class Font;

struct BorderSide
{
    // 0 none; 1 thin, 2 medium, 3 dashed, 4 dotted, 5 thick, 6 double, 7 hair, 8 medium dashed,
    // 9 dash-dot, 10 medium dash-dot, 11 dash-dot-dot, 12 medium dash-dot-dot, 13 slanted dash-dot.
    int style = 0;
    Color color;

    bool operator==(const BorderSide &other) const { return style == other.style && color == other.color; }
    bool operator!=(const BorderSide &other) const { return !(*this == other); }
};

struct Border
{
    BorderSide left, right, top, bottom;

    bool operator==(const Border &other) const
    {
        return left == other.left && right == other.right && top == other.top && bottom == other.bottom;
    }
};

struct Fill
{
    // 0 none, 1 solid, 2 to 18 the hatch patterns, in the order workbooks number them.
    int pattern = 0;
    Color foreground;
    Color background;

    bool operator==(const Fill &other) const
    {
        return pattern == other.pattern && foreground == other.foreground && background == other.background;
    }
};

// A cell format of a book: number format, font, alignment, border, fill and protection.
// Formats are made and owned by their book (Book::addFormat).
class Format
{
public:
    enum HorizontalAlignment {
        AlignGeneral,
        AlignLeft,
        AlignCenter,
        AlignRight,
        AlignFill,
        AlignJustify,
        AlignCenterAcross,
        AlignDistributed
    };
    enum VerticalAlignment { AlignTop, AlignVCenter, AlignBottom, AlignVJustify, AlignVDistributed };

    explicit Format(Book *book);

    Book *book() const { return m_book; }
    int index() const { return m_index; }

    Font *font() const { return m_font; }
    // A font of the same book.
    bool setFont(Font *font);
    // A built-in number (0 General, 14 date, 21 time, 49 text...) or one of Book::addCustomNumFormat.
    int numFormat() const { return m_numFormat; }
    void setNumFormat(int numFormat);

    HorizontalAlignment alignH() const { return m_alignH; }
    void setAlignH(HorizontalAlignment align);
    VerticalAlignment alignV() const { return m_alignV; }
    void setAlignV(VerticalAlignment align);
    bool wrap() const { return m_wrap; }
    void setWrap(bool wrap);
    // 0 to 90 counter-clockwise, 91 to 180 clockwise (minus 90), 255 stacked.
    int rotation() const { return m_rotation; }
    void setRotation(int rotation);
    int indent() const { return m_indent; }
    void setIndent(int indent);
    bool shrinkToFit() const { return m_shrinkToFit; }
    void setShrinkToFit(bool shrink);
    Border border() const { return m_border; }
    void setBorder(const Border &border);
    Fill fill() const { return m_fill; }
    void setFill(const Fill &fill);
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden);

    // A format of a named style, which binary workbooks list among the cell formats; cells never
    // take one.
    bool isStyleFormat() const { return m_styleFormat; }
    void setStyleFormat(bool styleFormat);

    // Every property but the font and the owning book.
    void copyPropertiesFrom(const Format &other);
    // Whether every property but the font, the number format and the owning book is equal.
    bool sameProperties(const Format &other) const;

    // The record as the back end read it, written back unchanged while the format is not
    // modified; empty once it is.
    QString sourceRecord() const { return m_sourceRecord; }
    void setSourceRecord(const QString &record) { m_sourceRecord = record; }

private:
    friend class Book;
    void changed();

    Book *m_book;
    int m_index = -1;
    Font *m_font = nullptr;
    int m_numFormat = 0;
    HorizontalAlignment m_alignH = AlignGeneral;
    VerticalAlignment m_alignV = AlignBottom;
    bool m_wrap = false;
    int m_rotation = 0;
    int m_indent = 0;
    bool m_shrinkToFit = false;
    Border m_border;
    Fill m_fill;
    bool m_locked = true;
    bool m_hidden = false;
    bool m_styleFormat = false;
    QString m_sourceRecord;
};

} // namespace Spreadsheet

/*
 * Translates between the model's numbered style properties and the names .xlsx uses for them, and
 * reads and writes colours as XML attributes. Each property has one name table in which a name's
 * position is its number, so both directions share the same table. Two templates do the lookups,
 * and the public functions pick the table and the fallback. Nothing here reports an error: unknown
 * names and numbers outside a table turn into a default.
 */
#include "xlsxstyles.h"

#include <QXmlStreamWriter>

namespace Spreadsheet {

namespace {

// The order is the mapping: "gray125" at position 17 is pattern 17. Moving or inserting an entry
// changes the meaning of the numbers after it.
const char *const fillPatterns[]
    = {"none",           "solid",           "mediumGray",    "darkGray",  "lightGray",
       "darkHorizontal", "darkVertical",    "darkDown",      "darkUp",    "darkGrid",
       "darkTrellis",    "lightHorizontal", "lightVertical", "lightDown", "lightUp",
       "lightGrid",      "lightTrellis",    "gray125",       "gray0625"};

const char *const borderStyles[] = {"none",
                                    "thin",
                                    "medium",
                                    "dashed",
                                    "dotted",
                                    "thick",
                                    "double",
                                    "hair",
                                    "mediumDashed",
                                    "dashDot",
                                    "mediumDashDot",
                                    "dashDotDot",
                                    "mediumDashDotDot",
                                    "slantDashDot"};

// Positions must match the values of Format::HorizontalAlignment, since the functions below
// convert between the two without a check.
const char *const horizontalAlignments[]
    = {"general", "left", "center", "right", "fill", "justify", "centerContinuous", "distributed"};

const char *const verticalAlignments[] = {"top", "center", "bottom", "justify", "distributed"};

// N is deduced from the table, so a longer table needs no change here. The comparison is
// case-sensitive, and an empty or missing name gives the fallback.
template<size_t N>
int indexOfName(const char *const (&names)[N], const QStringRef &name, int fallback)
{
    for (size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return int(i);
    }
    return fallback;
}

template<size_t N>
QString nameAt(const char *const (&names)[N], int index)
{
    // An index outside the table takes the first name: with the 19 fill patterns, both -1 and 19
    // give "none".
    return QString::fromLatin1(names[index >= 0 && size_t(index) < N ? size_t(index) : 0]);
}

} // namespace

QString fillPatternName(int pattern)
{
    return nameAt(fillPatterns, pattern);
}

int fillPatternFromName(const QStringRef &name)
{
    return indexOfName(fillPatterns, name, 0);
}

QString borderStyleName(int style)
{
    return nameAt(borderStyles, style);
}

int borderStyleFromName(const QStringRef &name)
{
    return indexOfName(borderStyles, name, 0);
}

QString horizontalAlignmentName(Format::HorizontalAlignment align)
{
    return nameAt(horizontalAlignments, align);
}

Format::HorizontalAlignment horizontalAlignmentFromName(const QStringRef &name)
{
    return Format::HorizontalAlignment(indexOfName(horizontalAlignments, name, 0));
}

QString verticalAlignmentName(Format::VerticalAlignment align)
{
    return nameAt(verticalAlignments, align);
}

Format::VerticalAlignment verticalAlignmentFromName(const QStringRef &name)
{
    // Unlike the other lookups, an unknown or absent name falls back to the bottom alignment, not
    // to entry 0, which is "top".
    return Format::VerticalAlignment(indexOfName(verticalAlignments, name, Format::AlignBottom));
}

Color readColor(const QXmlStreamAttributes &attributes)
{
    Color color;
    // The first attribute present decides the kind, in the order rgb, indexed, theme. With none of
    // them, the colour keeps its default kind. Text that is no number reads as 0.
    if (attributes.hasAttribute(QLatin1String("rgb"))) {
        color.kind = Color::Rgb;
        color.argb = attributes.value(QLatin1String("rgb")).toUInt(nullptr, 16);
    } else if (attributes.hasAttribute(QLatin1String("indexed"))) {
        color.kind = Color::Indexed;
        color.index = attributes.value(QLatin1String("indexed")).toInt();
    } else if (attributes.hasAttribute(QLatin1String("theme"))) {
        color.kind = Color::Theme;
        color.index = attributes.value(QLatin1String("theme")).toInt();
    }
    // Tint is read apart from the kind, so it can go with any of them.
    if (attributes.hasAttribute(QLatin1String("tint")))
        color.tint = attributes.value(QLatin1String("tint")).toDouble();
    return color;
}

void writeColor(QXmlStreamWriter &xml, const QString &element, const Color &color)
{
    xml.writeStartElement(element);
    switch (color.kind) {
    case Color::Automatic:
        xml.writeAttribute(QStringLiteral("auto"), QStringLiteral("1"));
        break;
    case Color::Indexed:
        xml.writeAttribute(QStringLiteral("indexed"), QString::number(color.index));
        break;
    case Color::Rgb:
        // Padded to eight hex digits so that a zero alpha byte keeps its place: 0xFF8000 becomes
        // "00FF8000".
        xml.writeAttribute(QStringLiteral("rgb"),
                           QStringLiteral("%1").arg(color.argb, 8, 16, QLatin1Char('0')).toUpper());
        break;
    case Color::Theme:
        xml.writeAttribute(QStringLiteral("theme"), QString::number(color.index));
        break;
    }
    // Seventeen significant digits let a double survive being written and read back unchanged.
    if (color.tint != 0)
        xml.writeAttribute(QStringLiteral("tint"), QString::number(color.tint, 'g', 17));
    xml.writeEndElement();
}

} // namespace Spreadsheet

/*
 * Converts typed values to and from the attribute text of a QDom document. Writers turn a value
 * into text, usually percent-encode it and set it on the element; readers go the other way and
 * fall back to a caller's default. Settings kept as child elements with a value attribute go
 * through the same attribute readers. No state is shared, and nothing reports an error: unusable
 * text ends as a default, a zero or a dropped item.
 */
#include "documentvalues.h"

#include "core/textutil.h"

#include <cmath>

namespace {

const QString valueAttribute = QStringLiteral("value");

// Leaves *value alone on failure, which lets callers preload a fallback. Text beyond the int range
// fails too, such as 2147483648.
bool parseInt(const QString &text, int *value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok)
        *value = number;
    return ok;
}

// A finite number in the C locale's form.
bool parseReal(const QString &text, double *value)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

} // namespace

// Text written with encode false must be read back with readRawAttribute, because
// readStringAttribute would decode it.
void writeStringAttribute(QDomElement &element, const QString &name, const QString &text, bool skipEmpty,
                          bool encode)
{
    if (skipEmpty && text.isEmpty())
        return;
    element.setAttribute(name, encode ? percentEncode(text) : text);
}

void writeIntAttribute(QDomElement &element, const QString &name, int value)
{
    element.setAttribute(name, percentEncode(QString::number(value)));
}

void writeBoolAttribute(QDomElement &element, const QString &name, bool value)
{
    writeIntAttribute(element, name, value ? 1 : 0);
}

void writeListAttribute(QDomElement &element, const QString &name, const QStringList &list)
{
    // Items are encoded before they are joined, matching readListAttribute, which splits before it
    // decodes.
    const QString text = joinList(percentEncodeList(list));
    if (!text.isEmpty())
        element.setAttribute(name, text);
}

void writeIntListAttribute(QDomElement &element, const QString &name, const QList<int> &list)
{
    QStringList texts;
    texts.reserve(list.size());
    for (const int value : list)
        texts.append(QString::number(value));
    writeListAttribute(element, name, texts);
}

void writeColorAttribute(QDomElement &element, const QString &name, const QColor &color)
{
    const QString text = colorToText(color);
    if (!text.isEmpty())
        element.setAttribute(name, percentEncode(text));
}

// Keeps six significant digits, not six decimals: 1234.5678 becomes 1234.57 and 1234567 becomes
// 1.23457e+06.
QString pointCoordinateText(double value)
{
    return QString::number(value, 'g', 6);
}

void writePointAttribute(QDomElement &element, const QString &name, const QPointF &point)
{
    writeListAttribute(element, name, {pointCoordinateText(point.x()), pointCoordinateText(point.y())});
}

void writeCaretPointAttribute(QDomElement &element, const QString &name, const QPointF &point)
{
    // The caret is added after encoding, so it stays a literal separator.
    const QString text = percentEncode(pointCoordinateText(point.x())) + QLatin1Char('^')
        + percentEncode(pointCoordinateText(point.y()));
    element.setAttribute(name, text);
}

// The child is appended even for empty text, but without the attribute, so readMetaString then
// returns its default.
void writeMetaString(QDomDocument &document, QDomElement &meta, const QString &name, const QString &text)
{
    QDomElement child = document.createElement(name);
    if (!text.isEmpty())
        child.setAttribute(valueAttribute, percentEncode(text));
    meta.appendChild(child);
}

void writeMetaInt(QDomDocument &document, QDomElement &meta, const QString &name, int value)
{
    writeMetaString(document, meta, name, QString::number(value));
}

QDomElement childElement(const QDomElement &parent, const QString &tag)
{
    if (parent.isNull())
        return QDomElement();
    return parent.firstChildElement(tag);
}

QString readMetaString(const QDomElement &meta, const QString &name, const QString &defaultValue)
{
    return readStringAttribute(childElement(meta, name), valueAttribute, defaultValue);
}

// The default covers a missing child or attribute; text that is present but not an integer gives
// 0.
int readMetaInt(const QDomElement &meta, const QString &name, int defaultValue)
{
    int value = 0;
    parseInt(readMetaString(meta, name, QString::number(defaultValue)), &value);
    return value;
}

// The default passes through percentDecode as well, so a percent sequence in it is decoded.
QString readStringAttribute(const QDomElement &element, const QString &name, const QString &defaultValue)
{
    return percentDecode(readRawAttribute(element, name, defaultValue));
}

// An attribute that is present but empty returns the empty string, not the default.
QString readRawAttribute(const QDomElement &element, const QString &name, const QString &defaultValue)
{
    if (element.isNull() || !element.hasAttribute(name))
        return defaultValue;
    return element.attribute(name);
}

int readIntAttribute(const QDomElement &element, const QString &name, int defaultValue)
{
    int value = defaultValue;
    if (!parseInt(readStringAttribute(element, name), &value))
        return defaultValue;
    return value;
}

// Any nonzero integer is true; a word such as "true" is no integer and yields the default.
bool readBoolAttribute(const QDomElement &element, const QString &name, bool defaultValue)
{
    return readIntAttribute(element, name, defaultValue ? 1 : 0) != 0;
}

QChar readCharAttribute(const QDomElement &element, const QString &name, QChar defaultValue)
{
    const QString text = readStringAttribute(element, name);
    return text.isEmpty() ? defaultValue : text.at(0);
}

// The default replaces only a missing attribute; other text, even unusable, is left to
// colorFromText.
QColor readColorAttribute(const QDomElement &element, const QString &name, const QColor &defaultValue)
{
    return colorFromText(readStringAttribute(element, name, colorToText(defaultValue)));
}

bool hasAttributeText(const QDomElement &element, const QString &name)
{
    return !readRawAttribute(element, name).isEmpty();
}

QStringList readListAttribute(const QDomElement &element, const QString &name)
{
    const QString raw = readRawAttribute(element, name);
    if (raw.isEmpty())
        return QStringList();
    return percentDecodeList(splitList(raw));
}

// Items that are not integers are skipped, so positions can shift: 4, x, 7 gives 4, 7.
QList<int> readIntListAttribute(const QDomElement &element, const QString &name)
{
    QList<int> values;
    for (const QString &item : readListAttribute(element, name)) {
        int value = 0;
        if (parseInt(item, &value))
            values.append(value);
    }
    return values;
}

QPointF readPointAttribute(const QDomElement &element, const QString &name, const QPointF &defaultValue)
{
    const QStringList items = readListAttribute(element, name);
    double x = 0.0;
    double y = 0.0;
    // Both coordinates must be finite numbers, or the whole default is returned, never a mix of
    // the two.
    if (items.size() != 2 || !parseReal(items.at(0), &x) || !parseReal(items.at(1), &y))
        return defaultValue;
    return QPointF(x, y);
}

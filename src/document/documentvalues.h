#pragma once

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

// The value forms of the ".transform" document, shared by its writer and its reader.
//
// Texts are percent-encoded UTF-8; the items of a list are encoded one by one and joined with
// U+001F, which stands raw in the attribute (older documents joined them with "^"). The DOM
// serialiser writes U+001F as it is and the DOM parser takes it back raw or as a character
// reference ("&#31;", "&#x1F;"), so every form below reads back exactly what it wrote.

// The format version this program writes.
constexpr int documentFormatVersion = 82;

// Writers. Each sets one attribute of element, or, for the meta writers, appends one child.

// Left out when skipEmpty and the text is empty; percent-encoded when encode.
void writeStringAttribute(QDomElement &element, const QString &name, const QString &text,
                          bool skipEmpty = true, bool encode = true);
// Always written, also when 0.
void writeIntAttribute(QDomElement &element, const QString &name, int value);
void writeBoolAttribute(QDomElement &element, const QString &name, bool value);
// Each item encoded on its own, joined with U+001F; left out when the joined text is empty.
void writeListAttribute(QDomElement &element, const QString &name, const QStringList &list);
void writeIntListAttribute(QDomElement &element, const QString &name, const QList<int> &list);
// The three components joined with U+001F, the whole text encoded; left out when invalid.
void writeColorAttribute(QDomElement &element, const QString &name, const QColor &color);
// x and y with 6 significant digits, as a list.
void writePointAttribute(QDomElement &element, const QString &name, const QPointF &point);
// The same two numbers joined with "^", the form of older documents.
void writeCaretPointAttribute(QDomElement &element, const QString &name, const QPointF &point);
// A child element named name; its "value" attribute holds the encoded text unless it is empty.
void writeMetaString(QDomDocument &document, QDomElement &meta, const QString &name, const QString &text);
void writeMetaInt(QDomDocument &document, QDomElement &meta, const QString &name, int value);

// The number text of a position coordinate.
QString pointCoordinateText(double value);

// Readers. A null element reads every attribute as absent.

// The first direct child of parent with the tag, else a null element.
QDomElement childElement(const QDomElement &parent, const QString &tag);
// The decoded "value" of the child element; the decoded default when it or the value is absent.
QString readMetaString(const QDomElement &meta, const QString &name, const QString &defaultValue);
// readMetaString of the default's text as an integer; 0 when the text is no integer.
int readMetaInt(const QDomElement &meta, const QString &name, int defaultValue);
// The decoded attribute, or the decoded default when it is absent.
QString readStringAttribute(const QDomElement &element, const QString &name,
                            const QString &defaultValue = QString());
// The attribute as it stands in the document, not decoded; the default when absent.
QString readRawAttribute(const QDomElement &element, const QString &name,
                         const QString &defaultValue = QString());
// The decoded attribute as an integer; the default when it is absent, empty or no integer.
int readIntAttribute(const QDomElement &element, const QString &name, int defaultValue);
// Any integer but 0 is true; the default when absent, empty or no integer.
bool readBoolAttribute(const QDomElement &element, const QString &name, bool defaultValue);
// The first character of the decoded text; the default when that is empty.
QChar readCharAttribute(const QDomElement &element, const QString &name, QChar defaultValue);
// The colour of the decoded text; the default when absent, invalid when malformed.
QColor readColorAttribute(const QDomElement &element, const QString &name, const QColor &defaultValue);
// Present with a non-empty value.
bool hasAttributeText(const QDomElement &element, const QString &name);
// Split on U+001F (on "^" when it holds none) before each item is decoded; empty items stay.
// Empty when the attribute is absent or empty.
QStringList readListAttribute(const QDomElement &element, const QString &name);
// The items that are integers, in order.
QList<int> readIntListAttribute(const QDomElement &element, const QString &name);
// Exactly two items that are both numbers, else the default.
QPointF readPointAttribute(const QDomElement &element, const QString &name, const QPointF &defaultValue);

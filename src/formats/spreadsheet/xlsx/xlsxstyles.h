/*
 * Declares the conversions between style numbers and .xlsx names, and between Color and XML
 * attributes. Readers get a usable value for any input, without a sign that a fallback was taken.
 */
#pragma once

#include "../format.h"

#include <QString>
#include <QXmlStreamAttributes>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace Spreadsheet {

// The names that .xlsx styles give to the model's numbered properties.
QString fillPatternName(int pattern);
int fillPatternFromName(const QStringRef &name);
QString borderStyleName(int style);
int borderStyleFromName(const QStringRef &name);
QString horizontalAlignmentName(Format::HorizontalAlignment align);
Format::HorizontalAlignment horizontalAlignmentFromName(const QStringRef &name);
QString verticalAlignmentName(Format::VerticalAlignment align);
Format::VerticalAlignment verticalAlignmentFromName(const QStringRef &name);

// Takes only the attributes, so the caller keeps control of the stream's position, whereas
// writeColor writes a whole element.
Color readColor(const QXmlStreamAttributes &attributes);
void writeColor(QXmlStreamWriter &xml, const QString &element, const Color &color);

} // namespace Spreadsheet

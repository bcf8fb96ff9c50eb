#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Workbook files put together from their parts, for cases that no producer writes: damaged,
// hostile or unusual parts.
namespace HandmadePackage {

// The parts of a one-sheet .xlsx ("xl/worksheets/sheet1.xml" named "Data"), with shared strings
// and styles; a test replaces the parts it is about.
QMap<QString, QByteArray> xlsxParts(const QByteArray &sheetData);
// Adds a second sheet "Other" with the given part.
void addSecondSheet(QMap<QString, QByteArray> *parts, const QByteArray &sheetXml);
bool writeXlsx(const QString &path, const QMap<QString, QByteArray> &parts);
// A worksheet part holding the given sheetData content.
QByteArray worksheet(const QByteArray &sheetData);

} // namespace HandmadePackage

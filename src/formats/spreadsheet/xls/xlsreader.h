#pragma once

#include "../book.h"

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

class SheetValues;

// Fills an empty book from the bytes of an .xls (BIFF8) file and keeps what an update needs.
// With a choice, only the cells of the chosen sheet are read; with cells Skip, every sheet is read
// but the chosen one, whose cells are left out and its other records read.
bool readXls(Book *book, const QByteArray &data, QString *error, const SheetChoice &choice = {},
             ChosenCells cells = ChosenCells::Read);
// The values of the sheet that choice picks, read from the file without holding its cells in a
// book: what SheetValues makes of that sheet once the book is loaded with the same choice. chosen
// is -1 when the choice names no sheet; false with the reason a load gives.
bool readXlsValues(const QString &path, const SheetChoice &choice, SheetValues *values, int *chosen,
                   QString *error);

} // namespace Spreadsheet

#pragma once

#include "../book.h"

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

class Book;

// Fills an empty book from the bytes of an .xlsx file and keeps what an update needs. With a
// choice, only the chosen sheet is read, its cells as cells says.
bool readXlsx(Book *book, const QByteArray &data, QString *error, const SheetChoice &choice = {},
              ChosenCells cells = ChosenCells::Read);

class SheetValues;

// Reads the values of the chosen sheet of the .xlsx file at path, streaming its shared strings
// and its sheet. chosen receives the chosen sheet's position, -1 for none (values then stay
// empty). The same results, and the same failures, as loading a book with the choice.
bool readXlsxValues(const QString &path, const SheetChoice &choice, SheetValues *values, int *chosen,
                    QString *error);

} // namespace Spreadsheet

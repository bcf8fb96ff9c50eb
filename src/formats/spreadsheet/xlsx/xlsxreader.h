#pragma once

#include "../book.h"

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

class Book;

// Fills an empty book from the bytes of an .xlsx file and keeps what an update needs. With a
// choice, only the cells of the chosen sheet are read.
bool readXlsx(Book *book, const QByteArray &data, QString *error, const SheetChoice &choice = {});

} // namespace Spreadsheet

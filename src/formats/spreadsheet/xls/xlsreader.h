#pragma once

#include "../book.h"

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

// Fills an empty book from the bytes of an .xls (BIFF8) file and keeps what an update needs.
// With a choice, only the cells of the chosen sheet are read.
bool readXls(Book *book, const QByteArray &data, QString *error, const SheetChoice &choice = {});

} // namespace Spreadsheet

/*
 * Reading and writing both refuse here: each sets the error to "unsupported" and returns false.
 */
#include "xlsreader.h"
#include "xlswriter.h"

namespace Spreadsheet {
bool readXls(Book *, const QByteArray &, QString *error)
{
    *error = QStringLiteral("unsupported");
    return false;
}
bool writeXls(const Book &, QByteArray *, QString *error)
{
    *error = QStringLiteral("unsupported");
    return false;
}
} // namespace Spreadsheet

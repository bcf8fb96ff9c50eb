#pragma once

#include "../book.h"
#include "../sheettextrows.h"

#include <QByteArray>
#include <QString>

class Dataset;
class ProgressSink;

namespace Spreadsheet {

class Book;

// Fills an empty book from the bytes of an .xlsx file and keeps what an update needs. With a
// choice, only the chosen sheet is read, its cells as cells says.
bool readXlsx(Book *book, const QByteArray &data, QString *error, const SheetChoice &choice = {},
              ChosenCells cells = ChosenCells::Read);
// The same from the file at path, which is held open rather than read whole: an update copies the
// entries it keeps from there.
bool readXlsxFile(Book *book, const QString &path, QString *error, const SheetChoice &choice,
                  ChosenCells cells);

class SheetValues;

// Reads the values of the chosen sheet of the .xlsx file at path, streaming its shared strings
// and its sheet. chosen receives the chosen sheet's position, -1 for none (values then stay
// empty). The same results, and the same failures, as loading a book with the choice.
bool readXlsxValues(const QString &path, const SheetChoice &choice, SheetValues *values, int *chosen,
                    QString *error);

// The chosen sheet's rows as readXlsxRows reads them into a table of text.
struct SheetRowsRead
{
    SheetTextRows::Options options;
    bool trim = false;
    bool flattenBreaks = false;
    Dataset *dataset = nullptr;
    ProgressSink *progress = nullptr;
    // Set by the read.
    int emptyRows = 0;
    int hiddenColumns = 0;
    int hiddenRows = 0;
};

// Reads the rows of the chosen sheet of the .xlsx file at path straight into read's dataset, as
// readXlsxValues and readExcelSheetValues would make them, with the same counts: the sheet is
// parsed in batches of rows on threads while it is inflated, and its rows go into blocks of text
// as they come. False when the sheet was not read so, whatever the reason, a failure included:
// the caller then reads it through readXlsxValues, which tells why.
bool readXlsxRows(const QString &path, const SheetChoice &choice, SheetRowsRead *read);

} // namespace Spreadsheet

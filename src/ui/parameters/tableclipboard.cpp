/*
 * Converts between rows of strings and comma-separated clipboard text by way of a Dataset, which
 * leaves quoting and parsing to the shared text functions.
 */
#include "ui/parameters/tableclipboard.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "core/tabletext.h"
#include "ui/appaccess.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextStream>

QString rowsToCommaText(const QList<QStringList> &rows)
{
    Dataset dataset;
    // The dataset gets the width of the longest row: rows of 2 and 5 fields make 5 columns.
    int width = 0;
    for (const QStringList &row : rows)
        width = std::max(width, int(row.size()));
    dataset.setColumnCount(width);
    for (const QStringList &row : rows)
        dataset.appendRow(row, true);
    return toDelimitedText(dataset, ClipboardFormat::Csv);
}

void copyTextToClipboard(const QString &text)
{
    auto *mimeData = new QMimeData;
    mimeData->setText(text);
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(mimeData);
}

Dataset clipboardDataset(bool skipEmptyLines)
{
    Dataset dataset;
    QString text = clipboardText(QApplication::clipboard()->mimeData());
    if (text.isEmpty())
        return dataset;
    // The stream reads from the string by pointer, so the string has to outlive it.
    QTextStream stream(&text, QIODevice::ReadOnly);
    setFromText(dataset, stream, QLatin1Char(','), 0, false, false, skipEmptyLines);
    return dataset;
}

QList<QStringList> clipboardRows()
{
    // Empty lines are kept here, and each list returned has as many fields as the dataset has
    // columns.
    const Dataset dataset = clipboardDataset(false);
    QList<QStringList> rows;
    for (int row = 0; row < dataset.rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < dataset.columnCount(); ++column)
            fields.append(dataset.cell(RowIndex(row), ColumnIndex(column)));
        rows.append(fields);
    }
    return rows;
}

#pragma once

#include <QList>
#include <QStringList>

class Dataset;

// The comma-separated text of rows of fields, lines joined by CR LF, fields quoted where needed.
QString rowsToCommaText(const QList<QStringList> &rows);
// Puts the text on the clipboard as plain text.
void copyTextToClipboard(const QString &text);
// The clipboard's text read as comma-separated rows; lines whose fields are all empty are skipped
// when asked.
Dataset clipboardDataset(bool skipEmptyLines);
// The clipboard's rows, read as comma-separated text; empty when it holds no text.
QList<QStringList> clipboardRows();

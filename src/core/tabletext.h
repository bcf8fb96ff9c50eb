#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class Dataset;
class QMimeData;
class QTextStream;

enum class ClipboardFormat : int;

// The text, HTML and clipboard forms of a table, and a table made from pasted text.

// The header (when the table has one) and the rows as lines: CSV, tab-separated or plain
// (cells run together) by format.
QString toDelimitedText(const Dataset &dataset, ClipboardFormat format);
QString toHtml(const Dataset &dataset);
// Plain text in the chosen format, an HTML table and "text/csv"; the caller owns the result.
QMimeData *toMimeData(const Dataset &dataset, ClipboardFormat format);
// Replaces dataset with the delimited rows of stream, read from its start by the quoting rules
// that files are read by, once the line end after its last row is taken off; the first
// skipLines lines are left out.
void setFromText(Dataset &dataset, QTextStream &stream, QChar delimiter, int skipLines, bool trim,
                 bool flatten, bool skipEmpty);
// Appends one parsed row, widening the table to it.
void appendParsedRow(Dataset &dataset, QStringList &values, bool trim, bool flatten, bool skipEmpty);

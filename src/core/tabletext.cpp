/*
 * Turns a Dataset into delimited text, HTML and clipboard data, and fills one from pasted text.
 * The text writers gather one string per row and join them at the end, while the HTML writer
 * appends rows to one growing string; toMimeData puts both results into one clipboard object. In
 * the other direction, setFromText runs the whole text through QuotingGrammar, whose callbacks
 * build a field, then a row, and pass each finished row to appendParsedRow, which cleans it and
 * widens the table where needed.
 */
#include "tabletext.h"

#include "dataset.h"

#include "casing.h"
#include "enums.h"
#include "quoting.h"
#include "quotinggrammar.h"

#include <QMimeData>
#include <QTextStream>

namespace {

// The line end goes between lines and not after the last, so a single line comes back unchanged
// and an empty list gives an empty text.
QString joinLines(const QStringList &lines)
{
    return lines.join(lineEndingText(LineEnding::Automatic));
}

// content goes in as it stands, so the caller must have escaped it already.
void appendElement(QString &html, QLatin1String tag, const QString &content)
{
    html += QLatin1Char('<');
    html += tag;
    html += QLatin1Char('>');
    html += content;
    html += QLatin1String("</");
    html += tag;
    html += QLatin1Char('>');
}

// Values are escaped here, before appendElement: the cell a<b is written as a&lt;b and cannot open
// a tag.
void appendTableRow(QString &html, QLatin1String cellTag, const QStringList &values)
{
    html += QLatin1String("<tr>");
    for (const QString &value : values)
        appendElement(html, cellTag, value.toHtmlEscaped());
    html += QLatin1String("</tr>");
}

} // namespace

QString toDelimitedText(const Dataset &dataset, ClipboardFormat format)
{
    QStringList lines;
    lines.reserve(dataset.rowCount() + 1);
    // Plain text leaves early because it has neither delimiter nor quoting: the cells "a" and "b"
    // become the line "ab".
    if (format == ClipboardFormat::PlainText) {
        if (dataset.hasHeader())
            lines.append(dataset.headers().join(QString()));
        for (int r = 0; r < dataset.rowCount(); ++r)
            lines.append(dataset.row(RowIndex(r)).join(QString()));
        return joinLines(lines);
    }

    // Any format other than Tsv that gets this far is written with commas.
    const bool tabs = format == ClipboardFormat::Tsv;
    const QChar delimiter = tabs ? QLatin1Char('\t') : QLatin1Char(',');
    const OutputQuoting quoting = tabs ? OutputQuoting::Never : OutputQuoting::AsNeeded;
    if (dataset.hasHeader())
        lines.append(quoteDelimitedValue(dataset.headerList(), delimiter, quoting));
    for (int r = 0; r < dataset.rowCount(); ++r)
        lines.append(quoteDelimitedValue(dataset.row(RowIndex(r)), delimiter, quoting));
    return joinLines(lines);
}

QString toHtml(const Dataset &dataset)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"/></head><body><table><tbody>");
    if (dataset.hasHeader())
        appendTableRow(html, QLatin1String("th"), dataset.headerList());
    for (int r = 0; r < dataset.rowCount(); ++r)
        appendTableRow(html, QLatin1String("td"), dataset.row(RowIndex(r)));
    html += QLatin1String("</tbody></table></body></html>");
    return html;
}

QMimeData *toMimeData(const Dataset &dataset, ClipboardFormat format)
{
    auto *mimeData = new QMimeData;
    // Built whatever the format, since "text/csv" is filled in each case; the plain text reuses it
    // unless tabs or run-together cells were asked for.
    const QString csv = toDelimitedText(dataset, ClipboardFormat::Csv);
    const bool isCsv = format != ClipboardFormat::Tsv && format != ClipboardFormat::PlainText;
    mimeData->setText(isCsv ? csv : toDelimitedText(dataset, format));
    mimeData->setHtml(toHtml(dataset));
    mimeData->setData(QStringLiteral("text/csv"), csv.toUtf8());
    return mimeData;
}

// The order of the steps matters: trimming comes before the test for an empty row, so with trim
// and skipEmpty both set a row of blanks is left out. The caller's values are changed in place.
void appendParsedRow(Dataset &dataset, QStringList &values, bool trim, bool flatten, bool skipEmpty)
{
    if (trim) {
        for (QString &value : values)
            value = value.trimmed();
    }
    if (flatten) {
        for (QString &value : values)
            flattenLineBreaks(value);
    }
    if (skipEmpty && isAllEmpty(values))
        return;
    // The table only grows here: after a row of three cells, a row of two leaves three columns.
    if (values.size() > dataset.columnCount())
        dataset.setColumnCount(values.size());
    dataset.appendRow(values, true);
}

void setFromText(Dataset &dataset, QTextStream &stream, QChar delimiter, int skipLines, bool trim,
                 bool flatten, bool skipEmpty)
{
    dataset.clear();
    // The stream may have been read before, so its position is put back to the start.
    stream.seek(0);
    QString text = stream.readAll();
    // The line end that the copying program puts after the last row is no part of the table.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);

    // Read as the delimited reader reads a file.
    struct Actions
    {
        Dataset &dataset;
        const int skipLines;
        const bool trim;
        const bool flatten;
        const bool skipEmpty;
        QString field;
        QStringList row;
        // Counts every finished row, also those skipped or dropped as empty: with skipLines 2,
        // rows 0 and 1 are parsed but not stored.
        int lineCount = 0;

        void keep(const QChar *chars, qsizetype count) { field.append(chars, int(count)); }
        // Anything gathered in the field before the opening quote is discarded.
        void openQuote() { field.clear(); }
        void endField()
        {
            row.append(field);
            field.clear();
        }
        void endRow(qsizetype)
        {
            // The end of a row also ends its last field, so a row handed on has at least one cell,
            // even if that is empty.
            endField();
            if (lineCount >= skipLines)
                appendParsedRow(dataset, row, trim, flatten, skipEmpty);
            ++lineCount;
            row.clear();
        }
    } actions {dataset, skipLines, trim, flatten, skipEmpty, {}, {}};
    QuotingGrammar::State state = QuotingGrammar::Start;
    // For "a,b" and then "c" on a line of its own, the run leaves "c" in field, and the check
    // after it completes that row. An empty text leaves field and row empty, so no row is added.
    QuotingGrammar::run(state, text.constData(), 0, text.size(), delimiter, false, actions);
    // A last row without a line end, as the reader completes it.
    if (!actions.field.isEmpty() || !actions.row.isEmpty())
        actions.endRow(text.size());
}

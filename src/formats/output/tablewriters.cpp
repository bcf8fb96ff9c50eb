/*
 * Writes a dataset either as a Markdown pipe table or as an HTML document holding one table. Both
 * writers follow the same path: a WriterFrame starts the output, the text before the rows goes to
 * the frame's sink, writeRows calls back for the rows, and the frame supplies the result. Markdown
 * reads the rows twice, first to find the column widths and then to write, so measuring and
 * writing must agree on the escaped form of a cell. HTML needs no widths and makes a single pass.
 */
#include "tablewriters.h"

#include "core/dataset.h"
#include "core/textutil.h"

#include <QVector>

#include <algorithm>
#include <limits>

namespace {

// A cell as a Markdown table holds it, so that a reader shows the value as its text: a bar as \|
// and a line break (CR, LF or CR LF) as "<br>", so no value ends its cell or its row; the ASCII
// punctuation that opens inline markup or a reference escaped with a backslash; and a space or tab
// at either end as a reference, since a table trims its cells. Out takes QStringView and
// QLatin1String pieces.
template<typename Out>
void writeMarkdownCell(Out &out, QStringView cell)
{
    // An empty cell has no last character, so it must leave before end() - 1 is formed.
    if (cell.isEmpty())
        return;
    const QChar *const first = cell.begin();
    const QChar *const last = cell.end() - 1;
    const QChar *run = first;
    // Characters that need no change collect in a run starting at run, which is written in one
    // piece when a replacement, an escape or the end of the cell is reached.
    for (const QChar *ch = run; ch != cell.end(); ++ch) {
        const ushort u = ch->unicode();
        QLatin1String replacement;
        switch (u) {
        case '\\':
        case '`':
        case '*':
        case '_':
        case '[':
        case ']':
        case '<':
        case '&':
        case '~':
        case '|':
            // Leaving run on the character itself makes it the start of the next run, so it
            // follows its backslash: "a|b" goes out as "a", "\" and "|b".
            out << QStringView(run, ch) << QLatin1String("\\");
            run = ch;
            continue;
        case '\r':
        case '\n':
            replacement = QLatin1String("<br>");
            break;
        case ' ':
            // Inner spaces stay as they are. A cell of one space is first and last at once and
            // still gives a single reference.
            if (ch == first || ch == last)
                replacement = QLatin1String("&#32;");
            break;
        case '\t':
            if (ch == first || ch == last)
                replacement = QLatin1String("&#9;");
            break;
        default:
            break;
        }
        // A default QLatin1String has null data, which here means that the character stays in the
        // run.
        if (!replacement.data())
            continue;
        out << QStringView(run, ch) << replacement;
        // The LF of a CR LF pair is skipped so that the pair gives one "<br>"; the check against
        // last keeps ch[1] inside the cell.
        if (u == '\r' && ch != last && ch[1] == QLatin1Char('\n'))
            ++ch;
        run = ch + 1;
    }
    out << QStringView(run, cell.end());
}

// The length of a cell as writeMarkdownCell writes it.
int markdownCellLength(QStringView cell)
{
    // Stands in for a sink and only adds up sizes, so the length comes from the same escaping code
    // as the output: "a|b" counts 4, a lone line feed also 4. Units are UTF-16 code units, so a
    // surrogate pair counts 2.
    struct Counter
    {
        qsizetype length = 0;
        Counter &operator<<(QStringView text)
        {
            length += text.size();
            return *this;
        }
        Counter &operator<<(QLatin1String text)
        {
            length += text.size();
            return *this;
        }
    } counter;
    writeMarkdownCell(counter, cell);
    return int(std::min<qsizetype>(counter.length, std::numeric_limits<int>::max()));
}

// cells: a QStringList or a row's texts read in place. Each cell's padding and the bar after it
// go to the sink as one piece.
template<typename Cells>
void writeMarkdownLine(TextSink &out, const Cells &cells, const QVector<int> &widths, const QString &lineEnd)
{
    constexpr int shortPadding = 64;
    // 64 blanks followed by " | ", so one slice can hold both the padding and the bar. With pad 5
    // before another column, the slice starts at offset 59 and takes 8 characters; after the last
    // column it takes one less, dropping the trailing space.
    static const char padding[] = "                                                                 | ";
    static_assert(sizeof(padding) == shortPadding + 4, "the padding ends in \" | \"");
    out << QLatin1String(widths.isEmpty() ? "|" : "| ");
    for (int c = 0; c < widths.size(); ++c) {
        const QStringView cell = cells.at(c);
        writeMarkdownCell(out, cell);
        const int pad = qMax(widths.at(c) - markdownCellLength(cell), 0);
        const int bar = c + 1 < widths.size() ? 3 : 2;
        if (pad <= shortPadding) {
            out << QLatin1String(padding + shortPadding - pad, pad + bar);
        } else {
            // Padding beyond 64 does not fit in the array, so the blanks go out separately and
            // only the bar is taken from it.
            out.spaces(pad);
            out << QLatin1String(padding + shortPadding, bar);
        }
    }
    out << lineEnd;
}

// As QString::toHtmlEscaped escapes, in one pass and without a text of its own.
void writeHtmlText(TextSink &out, QStringView text, bool escape)
{
    if (!escape) {
        out << text;
        return;
    }
    out.writeReplacing(text, [](ushort u) { return markupReference(u, EscapedQuotes::Double); });
}

} // namespace

WriteResult writeMarkdown(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                          const QString &comment, LineEnding lineEnding, bool writeHeader, ProgressSink *node)
{
    WriterFrame frame(stream, node);
    if (!frame.begin(encoding, bom, lineEnding))
        return frame.result();
    TextSink &out = frame.out();
    const QString &lineEnd = frame.lineEnd();
    // Escaping turns '>' into a reference, so the comment's text cannot close the markup early.
    // The second line end leaves a blank line before the table.
    if (!comment.isEmpty())
        out << QLatin1String("<!--") << comment.toHtmlEscaped() << QLatin1String("-->") << lineEnd << lineEnd;

    const int columnCount = dataset.columnCount();
    const int rowCount = dataset.rowCount();
    const QStringList keys = writerKeyNames(dataset);
    // No column is narrower than 3. The header names count only when they are written.
    QVector<int> widths(columnCount, 3);
    if (writeHeader) {
        for (int c = 0; c < columnCount; ++c)
            widths[c] = qMax(widths.at(c), markdownCellLength(keys.at(c)));
    }
    // Every row must be measured before the first line goes out, since even the header is padded
    // to the final widths.
    for (int r = 0; r < rowCount; ++r) {
        const Dataset::RowView values = dataset.rowTexts(RowIndex(r));
        for (int c = 0; c < columnCount; ++c)
            widths[c] = qMax(widths.at(c), markdownCellLength(values.at(c)));
    }

    if (writeHeader) {
        writeMarkdownLine(out, keys, widths, lineEnd);
        // Two dashes more than the width cover the blanks on either side of a cell: width 3 gives
        // "|-----" under "| abc ".
        for (const int width : widths)
            out << QLatin1Char('|') << QString(width + 2, QLatin1Char('-'));
        out << QLatin1Char('|') << lineEnd;
    } else if (comment.isEmpty() && rowCount == 0) {
        // With no header, comment or rows, no character would follow, and a byte order mark
        // otherwise waits for the first one.
        frame.writeMarkAlone();
    }
    // The callback uses the table and sink handed to it, not dataset and out, and only reads the
    // widths.
    const bool written = frame.writeRows(
        dataset, rowCount, nullptr, [&](const Dataset &table, RowIndex row, int, TextSink &sink, RowRun &) {
            writeMarkdownLine(sink, table.rowTexts(row), widths, lineEnd);
        });
    return written ? frame.finish() : frame.result();
}

WriteResult writeHtml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                      int indentWidth, const QString &title, const QString &comment, LineEnding lineEnding,
                      bool writeHeader, bool htmlEncode, ProgressSink *node)
{
    WriterFrame frame(stream, node);
    if (!frame.begin(encoding, bom, lineEnding))
        return frame.result();
    TextSink &out = frame.out();
    const QString &lineEnd = frame.lineEnd();
    // A negative indent counts as none. Nesting levels multiply this unit: with 2, a cell at level
    // 5 starts after 10 blanks.
    const int unit = qMax(indentWidth, 0);
    const auto line = [&](int level, QLatin1String text) {
        out.spaces(level * unit);
        out << text << lineEnd;
    };

    if (!comment.isEmpty())
        out << QLatin1String("<!--") << comment.toHtmlEscaped() << QLatin1String("-->") << lineEnd;
    line(0, QLatin1String("<!DOCTYPE html>"));
    line(0, QLatin1String("<html>"));
    line(1, QLatin1String("<head>"));
    out.spaces(2 * unit);
    out << QLatin1String("<meta charset=\"") << encoding << QLatin1String("\"/>") << lineEnd;
    out.spaces(2 * unit);
    out << QLatin1String("<title>") << title.toHtmlEscaped() << QLatin1String("</title>") << lineEnd;
    line(2,
         QLatin1String("<style>table,td,th{border:1px solid black;text-align:left;vertical-align:top;"
                       "border-spacing:0px;border-color:gray;font-family:Verdana,sans-serif;}"
                       "th{background-color:#E0E0E0;}td,th{padding:5px;}</style>"));
    line(1, QLatin1String("</head>"));
    line(1, QLatin1String("<body>"));
    line(2, QLatin1String("<table>"));
    line(3, QLatin1String("<tbody>"));

    // Each row and cell written as three pieces: what opens it, its text and what closes it.
    const QString rowOpen = QString(4 * unit, QLatin1Char(' ')) + QLatin1String("<tr>") + lineEnd;
    const QString rowClose = QString(4 * unit, QLatin1Char(' ')) + QLatin1String("</tr>") + lineEnd;
    const QString cellIndent(5 * unit, QLatin1Char(' '));
    // Serves the header and the data rows alike: cells may be a string list or a row view, and
    // open and close decide between th and td.
    const auto tableRow = [&](TextSink &sink, const auto &cells, const QString &open, const QString &close) {
        sink << rowOpen;
        for (int c = 0; c < cells.size(); ++c) {
            sink << open;
            writeHtmlText(sink, cells.at(c), htmlEncode);
            sink << close;
        }
        sink << rowClose;
    };
    // The header row goes into the same tbody as the data, and its names follow htmlEncode just as
    // the values do.
    if (writeHeader)
        tableRow(out, writerColumnNames(dataset), cellIndent + QLatin1String("<th>"),
                 QLatin1String("</th>") + lineEnd);
    // Built once before the rows, so no markup is joined again for each cell.
    const QString dataOpen = cellIndent + QLatin1String("<td>");
    const QString dataClose = QLatin1String("</td>") + lineEnd;
    const bool written
        = frame.writeRows(dataset, dataset.rowCount(), nullptr,
                          [&](const Dataset &table, RowIndex row, int, TextSink &sink, RowRun &) {
                              tableRow(sink, table.rowTexts(row), dataOpen, dataClose);
                          });
    // When the rows fail, the closing tags are left out and the frame's result is returned.
    if (!written)
        return frame.result();

    line(3, QLatin1String("</tbody>"));
    line(2, QLatin1String("</table>"));
    line(1, QLatin1String("</body>"));
    line(0, QLatin1String("</html>"));
    return frame.finish();
}

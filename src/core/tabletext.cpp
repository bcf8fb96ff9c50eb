#include "tabletext.h"

#include "dataset.h"

#include "casing.h"
#include "enums.h"
#include "quoting.h"

#include <QMimeData>
#include <QTextStream>

namespace {

QString joinLines(const QStringList &lines)
{
    return lines.join(lineEndingText(LineEnding::Automatic));
}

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
    if (format == ClipboardFormat::PlainText) {
        if (dataset.hasHeader())
            lines.append(dataset.headers().join(QString()));
        for (int r = 0; r < dataset.rowCount(); ++r)
            lines.append(dataset.row(RowIndex(r)).join(QString()));
        return joinLines(lines);
    }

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
    const QString csv = toDelimitedText(dataset, ClipboardFormat::Csv);
    const bool isCsv = format != ClipboardFormat::Tsv && format != ClipboardFormat::PlainText;
    mimeData->setText(isCsv ? csv : toDelimitedText(dataset, format));
    mimeData->setHtml(toHtml(dataset));
    mimeData->setData(QStringLiteral("text/csv"), csv.toUtf8());
    return mimeData;
}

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
    if (values.size() > dataset.columnCount())
        dataset.setColumnCount(values.size());
    dataset.appendRow(values, true);
}

namespace {

enum class ParseState { Start, Unquoted, QuoteOpened, Quoted, QuoteInQuoted, AfterDelimiter, AfterLineEnd };

enum class TextSymbol { Delimiter, Quote, LineEnd, Other };

ParseState nextState(ParseState state, TextSymbol symbol)
{
    switch (state) {
    case ParseState::QuoteOpened:
    case ParseState::Quoted:
        return symbol == TextSymbol::Quote ? ParseState::QuoteInQuoted : ParseState::Quoted;
    case ParseState::QuoteInQuoted:
        switch (symbol) {
        case TextSymbol::Delimiter:
            return ParseState::AfterDelimiter;
        case TextSymbol::LineEnd:
            return ParseState::AfterLineEnd;
        default:
            return ParseState::Quoted;
        }
    case ParseState::Unquoted:
        switch (symbol) {
        case TextSymbol::Delimiter:
            return ParseState::AfterDelimiter;
        case TextSymbol::LineEnd:
            return ParseState::AfterLineEnd;
        default:
            return ParseState::Unquoted;
        }
    default: // Start, AfterDelimiter, AfterLineEnd
        switch (symbol) {
        case TextSymbol::Delimiter:
            return ParseState::AfterDelimiter;
        case TextSymbol::Quote:
            return ParseState::QuoteOpened;
        case TextSymbol::LineEnd:
            return ParseState::AfterLineEnd;
        default:
            return ParseState::Unquoted;
        }
    }
}

} // namespace

void setFromText(Dataset &dataset, QTextStream &stream, QChar delimiter, int skipLines, bool trim,
                 bool flatten, bool skipEmpty)
{
    dataset.clear();
    stream.seek(0);

    const QChar quote = QLatin1Char('"');
    const QChar lineFeed = QLatin1Char('\n');
    const QChar carriageReturn = QLatin1Char('\r');
    QString value;
    value.reserve(256);
    QStringList row;
    int lineCount = 0;
    ParseState state = ParseState::Start;

    // Values are copied at their own length; the buffer keeps its capacity.
    const auto takeValue = [&]() {
        row.append(QString(value.constData(), value.size()));
        value.resize(0);
    };

    while (!stream.atEnd()) {
        QString chunk = stream.read(2048);
        // A CR LF pair must not be split between two chunks.
        while (chunk.endsWith(carriageReturn) && !stream.atEnd())
            chunk += stream.read(1);

        const int length = chunk.size();
        for (int i = 0; i < length; ++i) {
            const QChar ch = chunk.at(i);
            TextSymbol symbol = TextSymbol::Other;
            if (ch == carriageReturn) {
                if (i + 1 < length && chunk.at(i + 1) == lineFeed)
                    continue;
                symbol = TextSymbol::LineEnd;
            } else if (ch == lineFeed) {
                symbol = TextSymbol::LineEnd;
            } else if (ch == delimiter) {
                symbol = TextSymbol::Delimiter;
            } else if (ch == quote) {
                symbol = TextSymbol::Quote;
            }

            state = nextState(state, symbol);
            switch (state) {
            case ParseState::Unquoted:
            case ParseState::Quoted:
                value += ch;
                break;
            case ParseState::QuoteOpened:
                value.resize(0);
                break;
            case ParseState::AfterDelimiter:
                takeValue();
                break;
            case ParseState::AfterLineEnd:
                takeValue();
                if (lineCount >= skipLines)
                    appendParsedRow(dataset, row, trim, flatten, skipEmpty);
                ++lineCount;
                row.clear();
                break;
            default:
                break;
            }
        }
    }

    if (!value.isEmpty())
        takeValue();
    if (!row.isEmpty() && lineCount >= skipLines)
        appendParsedRow(dataset, row, trim, flatten, skipEmpty);
}

/*
 * Builds the texts that describe nodes: table rows, tool tips, status and log lines, and short
 * counts and file facts. Values pass through makeSummaryItem, which escapes them by default, so
 * summaryTable can put them into HTML cells as they are. summaryTable joins the rows of
 * summaryItems, descriptionItems and historyItems in that order, then wraps, cuts and counts them;
 * toolTipText calls it with the limits below. The node methods only read the node's state, so what
 * they show depends on whether it has been processed and on its status.
 */
#include "nodetexts.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "core/sysinfo.h"
#include "core/textutil.h"
#include "graph/node.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {

// Short texts in the tool tip on the canvas; the detailed tip allows more.
constexpr int briefHistoryLength = 64;
constexpr int detailedHistoryLength = 128;
constexpr int toolTipWrapWidth = 128;
// Limit for one cell, applied to the key and to the value separately.
constexpr int toolTipMaxLength = 512;
// Limit for all rows together. It is compared with the size of the finished cells, so their td
// tags and escaped characters count too.
constexpr int toolTipMaxTotal = 2048;

// Only exactly 1 takes the singular, so an empty dataset reads "0 cols".
QString countWord(qint64 count, const char *one, const char *many)
{
    return QLatin1String(count == 1 ? one : many);
}

} // namespace

// The list is taken by value, so dropping lines here leaves the caller's list, such as a node's
// warnings, unchanged.
QString joinedLines(QStringList lines, bool skipEmpty)
{
    // A null string equals an empty one, so both kinds go. A line holding only spaces stays.
    if (skipEmpty)
        lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QString displaySafeText(const QString &text)
{
    // Escaping has to come first, or the inserted tags would be escaped as well. "a<b", a line
    // feed and "c" become "a&lt;b<br>c".
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

QPair<QString, QString> makeSummaryItem(const QString &key, const QString &value, bool red, bool escape)
{
    // The span is added after escaping so that its markup survives. With escape off the value must
    // already be valid HTML. The key is never escaped here.
    QString shown = escape ? displaySafeText(value) : value;
    if (red)
        shown = QStringLiteral("<span style=\"color: red;\">%1</span>").arg(shown);
    return {key, shown};
}

// The size, created and modified rows are present whether or not the file exists, so the table
// keeps its shape; only the two permission rows depend on it.
KeyValueList fileItems(const QString &path, bool readable, bool writable)
{
    KeyValueList items;
    items.append(makeSummaryItem(QStringLiteral("File location"), path));
    QFileInfo file(path);
    // Without this QFileInfo may answer from remembered values, and a file just written could show
    // its old size or time.
    file.setCaching(false);
    QString sizeText;
    QString createdText;
    QString modifiedText;
    if (file.exists()) {
        const QString yes = QStringLiteral("Yes");
        const QString no = QStringLiteral("No");
        if (readable)
            items.append(makeSummaryItem(QStringLiteral("File readable"), file.isReadable() ? yes : no));
        if (writable)
            items.append(makeSummaryItem(QStringLiteral("File writable"), file.isWritable() ? yes : no));
        // With base 1024 a file of 1536 bytes reads "1.5k bytes".
        sizeText = QStringLiteral("%1 bytes").arg(formatCountShort(file.size(), 1024));
        // Not every Linux file system keeps a birth time; the last status change stands in for it.
        const QDateTime birth = file.birthTime();
        createdText = formatDateTime(birth.isValid() ? birth : file.metadataChangeTime());
        modifiedText = formatDateTime(file.lastModified());
    } else {
        sizeText = createdText = modifiedText = QStringLiteral("File not found");
    }
    items.append(makeSummaryItem(QStringLiteral("File size"), sizeText));
    items.append(makeSummaryItem(QStringLiteral("File created"), createdText));
    items.append(makeSummaryItem(QStringLiteral("File modified"), modifiedText));
    return items;
}

QString formatCountShort(qint64 count, int base)
{
    const QLocale locale;
    // Counts below the base are shown exactly, without a suffix. Negative counts also end here,
    // whatever their size.
    if (count < base)
        return locale.toString(count);
    static const QString suffixes[] = {QStringLiteral("k"), QStringLiteral("m"), QStringLiteral("g")};
    const double unit = base;
    double value = double(count) / unit;
    // Index into suffixes. The loop stops at 2, so it stays in range and larger counts remain in
    // "g".
    int level = 0;
    // The unit is chosen after rounding to one decimal, so 999,950 reads "1m", not "1,000k".
    while (level < 2 && std::round(value * 10.0) / 10.0 >= unit) {
        value /= unit;
        ++level;
    }
    // For 999,950 and base 1000 the value starts at 999.95, which rounds to 1000.0, so the loop
    // divides once more. The text is then "1.0", and the result "1m".
    QString text = locale.toString(value, 'f', 1);
    const QString point = locale.decimalPoint();
    const int pointAt = text.indexOf(point);
    // More than four characters means at least three digits before the point, so the decimal is
    // cut off, not rounded: 123,900 gives "123.9" and then "123k". Shorter texts lose only a zero
    // decimal: "2.0" becomes "2", while "99.5" stays.
    if (pointAt >= 0 && text.size() > 4)
        text.truncate(pointAt);
    else if (text.endsWith(point + locale.zeroDigit()))
        text.chop(point.size() + 1);
    return text + suffixes[level];
}

QString nodeTypeMenuText(int itemType, bool withAccelerator)
{
    QString word;
    switch (itemType) {
    case InputNodeType:
        word = QStringLiteral("Input");
        break;
    case TransformNodeType:
        word = QStringLiteral("Transform");
        break;
    case OutputNodeType:
        word = QStringLiteral("Output");
        break;
    case NoteNodeType:
        word = QStringLiteral("Note");
        break;
    default:
        break;
    }
    return withAccelerator ? QLatin1Char('&') + word : word;
}

QString createdByText()
{
    // The clock is read once, so the date and the time belong to the same moment even around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("File created by %1 %2 at %3 %4.")
        .arg(QStringLiteral("Morvane"), versionText(), now.toString(QStringLiteral("yyyy-MM-dd")),
             now.toString(QStringLiteral("HH:mm:ss")));
}

QString Node::typeName() const
{
    return nodeTypeMenuText(type(), false);
}

// Gives for example "1 col x 2 rows". The counts come from the node's own dataset.
QString Node::sizeText() const
{
    const qint64 columns = constDataset().columnCount();
    const qint64 rows = constDataset().rowCount();
    return QStringLiteral("%1 %2 x %3 %4")
        .arg(formatInteger(columns, true), countWord(columns, "col", "cols"), formatInteger(rows, true),
             countWord(rows, "row", "rows"));
}

QString Node::statusText() const
{
    if (type() == NoteNodeType)
        return QString();
    // A node in error skips this test, so its result text is shown even though it has no columns.
    if (status() != NodeStatus::Error && constDataset().columnCount() == 0)
        return QStringLiteral("No data");
    return resultText();
}

QString Node::processingLogLine() const
{
    // All seven values go into one arg call, which fills the places in a single pass. With chained
    // calls, a name containing "%3" would be taken for a place to fill.
    QString line = QStringLiteral("  Processed %1 '%2' Id=%3 (%4) in %5 [%6], %7")
                       .arg(typeName(), longName(), QString::number(id()), sizeLabel(),
                            durationText(processingTime()), statusText(), nodeStatusName(status()));
    if (hasWarnings())
        line += QStringLiteral(" - has warnings");
    return line;
}

QString Node::warningsText(bool skipEmpty) const
{
    return joinedLines(m_warnings, skipEmpty);
}

// Empty without warnings. Several warnings stay on separate lines, with the prefix before the
// first only.
QString Node::warningsReportLine() const
{
    return hasWarnings() ? QStringLiteral("  Warning: %1").arg(warningsText(false)) : QString();
}

QString Node::infoText(bool skipEmpty) const
{
    return joinedLines(m_info, skipEmpty);
}

// Keeps the order of optionItems and drops the keys. Values built by makeSummaryItem arrive here
// already escaped.
QStringList Node::optionsText(bool compact) const
{
    QStringList values;
    for (const QPair<QString, QString> &item : optionItems(compact))
        values.append(item.second);
    return values;
}

KeyValueList Node::summaryItems(bool compact) const
{
    KeyValueList items;
    if (!compact)
        items.append(makeSummaryItem(QStringLiteral("Type"), typeName()));
    items.append(makeSummaryItem(QStringLiteral("Name"), name()));
    items.append(makeSummaryItem(QStringLiteral("Id"), QString::number(id())));
    items.append(makeSummaryItem(QStringLiteral("Status"), nodeStatusName(status())));
    // Before processing there is no result to measure, so the size rows are left out.
    if (!isProcessed())
        return items;
    if (compact) {
        items.append(makeSummaryItem(QStringLiteral("Size"), sizeLabel()));
    } else {
        const qint64 columns = columnCount();
        const qint64 rows = rowCount();
        items.append(makeSummaryItem(QStringLiteral("Dataset columns"), formatInteger(columns, true)));
        items.append(makeSummaryItem(QStringLiteral("Dataset rows"), formatInteger(rows, true)));
        // Both counts are held as 64-bit values because the product can outgrow 32 bits: 2,000
        // columns by 3,000,000 rows make 6,000,000,000 values.
        items.append(makeSummaryItem(QStringLiteral("Dataset values"), formatInteger(columns * rows, true)));
    }
    return items;
}

// The compact form shows comment, warnings and info; the full form shows the time of the last run
// instead. Both end with the processing time if the node is up to date.
KeyValueList Node::historyItems(bool compact, bool detailed) const
{
    KeyValueList items;
    const int length = detailed ? detailedHistoryLength : briefHistoryLength;
    // Cutting happens on the plain text, before makeSummaryItem escapes it, so this cut cannot
    // split an entity such as "&amp;". Trimming afterwards removes a blank left at the cut.
    const auto shortened = [length](const QString &text) { return truncateText(text, length).trimmed(); };
    if (compact) {
        if (!comment().isEmpty())
            items.append(makeSummaryItem(QStringLiteral("Comment"), shortened(comment())));
        if (isProcessed()) {
            if (hasWarnings())
                items.append(
                    makeSummaryItem(QStringLiteral("Warnings"), shortened(warningsText(true)), true));
            if (hasInfo())
                items.append(makeSummaryItem(QStringLiteral("Info"), shortened(infoText(true))));
        }
    } else if (status() == NodeStatus::UpToDate && lastProcessed().isValid()) {
        items.append(makeSummaryItem(QStringLiteral("Last processed"), formatDateTime(lastProcessed())));
    }
    if (status() == NodeStatus::UpToDate)
        items.append(makeSummaryItem(QStringLiteral("Processing time"), durationText(processingTime())));
    return items;
}

KeyValueList Node::fileItems(const QString &path, bool readable, bool writable) const
{
    // The leading colons are needed: this method hides the free function of the same name, and
    // without them it would call itself.
    return ::fileItems(path, readable, writable);
}

// A negative maxTotal switches the overall limit off. Without any rows the result is empty, not an
// empty table.
QString Node::summaryTable(bool compact, bool detailed, int wrapWidth, int maxLength, int maxTotal) const
{
    const auto cell = [&](const QString &text) {
        // The text is wrapped before it is cut, so whatever wrapping adds counts towards
        // maxLength.
        return xmlElement(QStringLiteral("td"), truncateText(wrapText(text, wrapWidth), maxLength));
    };
    const KeyValueList items
        = summaryItems(compact) + descriptionItems(compact, detailed) + historyItems(compact, detailed);
    QString rows;
    int total = 0;
    for (const QPair<QString, QString> &item : items) {
        QString key = item.first.trimmed();
        // The emptiness test guards the access to the first character.
        if (!key.isEmpty() && key.at(0).isLetter())
            key[0] = key.at(0).toUpper();
        const QString keyCell
            = xmlElement(QStringLiteral("td"),
                         QStringLiteral("%1: ").arg(truncateText(wrapText(key, wrapWidth), maxLength)));
        const QString valueCell = cell(item.second);
        total += keyCell.size() + valueCell.size();
        // The row is counted before it is added. If 2,000 characters are used and the next row
        // needs 60, the sum passes 2,048, so that row and the rest give way to one row of
        // ellipses.
        if (maxTotal >= 0 && total > maxTotal) {
            const QString ellipsis = xmlElement(QStringLiteral("td"), QString(QChar(0x2026)));
            rows += xmlElement(QStringLiteral("tr"), ellipsis + ellipsis);
            break;
        }
        rows += xmlElement(QStringLiteral("tr"), keyCell + valueCell);
    }
    return rows.isEmpty() ? QString() : xmlElement(QStringLiteral("table"), rows);
}

// Always uses the compact rows; detailed adds to them and allows longer history texts. Sample
// nodes have no tip.
QString Node::toolTipText(bool detailed) const
{
    if (isSample())
        return QString();
    return summaryTable(true, detailed, toolTipWrapWidth, toolTipMaxLength, toolTipMaxTotal);
}

#include "nodetexts.h"

#include "core/dates.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

QString displaySafeText(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

QPair<QString, QString> makeSummaryItem(const QString &key, const QString &value, bool red, bool escape)
{
    QString shown = escape ? displaySafeText(value) : value;
    if (red)
        shown = QStringLiteral("<span style=\"color: red;\">%1</span>").arg(shown);
    return {key, shown};
}

KeyValueList fileItems(const QString &path, bool readable, bool writable)
{
    KeyValueList items;
    items.append(makeSummaryItem(QStringLiteral("File location"), path));
    QFileInfo file(path);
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
    const double unit = base;
    const double square = unit * unit;
    QString text;
    QString suffix;
    if (double(count) >= square * unit) {
        text = locale.toString(double(count) / (square * unit), 'f', 1);
        suffix = QStringLiteral("g");
    } else if (count < base) {
        return locale.toString(count);
    } else if (double(count) < square) {
        text = locale.toString(double(count) / unit, 'f', 1);
        suffix = QStringLiteral("k");
    } else {
        text = locale.toString(double(count) / square, 'f', 1);
        suffix = QStringLiteral("m");
    }
    const QString point = locale.decimalPoint();
    const int pointAt = text.indexOf(point);
    if (pointAt >= 0 && text.size() > 4)
        text.truncate(pointAt);
    else if (text.endsWith(point + locale.zeroDigit()))
        text.chop(point.size() + 1);
    return text + suffix;
}

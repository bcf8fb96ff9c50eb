#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Rows of a summary, in display order: (key, value). Items describe themselves with them in
// tool tips, summaries and comparison views.
using KeyValueList = QList<QPair<QString, QString>>;

// The lines joined by line feeds; skipEmpty drops empty lines first.
QString joinedLines(QStringList lines, bool skipEmpty);

// A value made display-safe: HTML-escaped, then every line feed turned into "<br>".
QString displaySafeText(const QString &text);

// With escape the value is made display-safe, else taken as it is; with red it is then
// wrapped in a red span.
QPair<QString, QString> makeSummaryItem(const QString &key, const QString &value, bool red = false,
                                        bool escape = true);

// Location, size and times of a file, looked at afresh; "File readable" and "File writable"
// only when asked for and the file exists.
KeyValueList fileItems(const QString &path, bool readable, bool writable);

// A count in at most four characters and a suffix: "999", "1k", "1.1k", "100k", "2.5m", "1g".
// Base 1000 for counts, 1024 for file sizes.
QString formatCountShort(qint64 count, int base);

// "Input", "Transform", "Output" or "Note" for the item types of the node kinds, with "&" in
// front for menus; an unknown type gives an empty text, or "&" alone.
QString nodeTypeMenuText(int itemType, bool withAccelerator);

// "File created by Morvane v1.2.3 at 2026-12-14 10:35:42.", the comment of a file the program
// saves.
QString createdByText();

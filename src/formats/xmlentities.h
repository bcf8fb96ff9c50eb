#pragma once

#include <QByteArray>
#include <QString>

// Documents may declare entities in their own type declaration; a few bytes of such
// declarations can stand for gigabytes of text. Readers refuse a document whose entity
// references would produce more than this many characters.
const qint64 maxXmlEntityExpansion = 10'000'000;

// The number of characters that the references to entities declared inside the document
// produce, counted without expanding them (references inside other entities included).
// Counting stops above limit: the result is then limit + 1. Text with no entity declaration
// gives 0 at the cost of one search.
qint64 xmlEntityExpansion(const QString &text, qint64 limit = maxXmlEntityExpansion);
// The same for undecoded bytes in UTF-8 or UTF-16.
qint64 xmlEntityExpansion(const QByteArray &data, qint64 limit = maxXmlEntityExpansion);

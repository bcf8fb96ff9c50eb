/*
 * Turns the parser's error text into a clause and fills an empty pair of quotes with the code of
 * the offending character.
 */
#include "xmlerrorreason.h"

#include <QXmlStreamReader>

QString xmlErrorReason(const QXmlStreamReader &xml, QStringView text, qint64 textStart)
{
    QString reason = xml.errorString();
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    // The parser has read the character it stopped at.
    const qint64 at = xml.characterOffset() - 1 - textStart;
    const QLatin1String nothing("''");
    if (reason.contains(nothing) && at >= 0 && at < text.size()) {
        // Code 0x0B becomes "byte 0x0B" and 0xFFFE becomes "character U+FFFE"; the padding keeps
        // at least two or four digits.
        const ushort code = text.at(int(at)).unicode();
        const QString hex = QString::number(code, 16).toUpper();
        reason.replace(nothing,
                       code < 0x80
                           ? QStringLiteral("byte 0x") + hex.rightJustified(2, QLatin1Char('0'))
                           : QStringLiteral("character U+") + hex.rightJustified(4, QLatin1Char('0')));
    }
    return reason;
}

#include "xmlrecordbatch.h"

#include "formats/input/delimitedparser.h"
#include "services/memoryguard.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace {

bool isXmlBlank(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isPlainNameStart(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Names of these characters alone read the same in every parser; any other is left to the
// general one.
bool isPlainNameCharacter(char16_t c)
{
    return isPlainNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The end of the bare name that starts at from, or from where there is none.
qsizetype plainNameEnd(const char16_t *chars, qsizetype from, qsizetype size)
{
    if (from >= size || !isPlainNameStart(chars[from]))
        return from;
    qsizetype end = from + 1;
    while (end < size && isPlainNameCharacter(chars[end]))
        ++end;
    return end;
}

int digitValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// The character that the reference at the start of text (past its '&') stands for, its length
// taken from text; 0 for a reference to a declared entity, to white space or a control, or
// one that is not well formed, which the general parser tells apart.
char32_t plainReference(QStringView text, qsizetype &length)
{
    static const struct
    {
        QLatin1String name;
        char16_t character;
    } predefined[] = {{QLatin1String("amp;"), '&'},
                      {QLatin1String("lt;"), '<'},
                      {QLatin1String("gt;"), '>'},
                      {QLatin1String("quot;"), '"'},
                      {QLatin1String("apos;"), '\''}};
    if (!text.startsWith(QLatin1Char('#'))) {
        for (const auto &entity : predefined) {
            if (text.startsWith(entity.name)) {
                length = entity.name.size();
                return entity.character;
            }
        }
        return 0;
    }
    const int base = text.size() > 1 && text[1] == QLatin1Char('x') ? 16 : 10;
    qsizetype i = base == 16 ? 2 : 1;
    const qsizetype digits = i;
    char32_t value = 0;
    for (; i < text.size() && text[i] != QLatin1Char(';'); ++i) {
        const int digit = digitValue(text[i].unicode());
        if (digit >= base)
            return 0;
        value = value * char32_t(base) + char32_t(digit);
        if (value > 0x10FFFF)
            return 0;
    }
    if (i == digits || i >= text.size())
        return 0;
    length = i + 1;
    const bool valid = (value > 0x20 && value < 0xD800) || (value >= 0xE000 && value < 0xFFFE) || value >= 0x10000;
    return valid ? value : 0;
}

// Decodes text as the general parser reads a text node: a carriage return, alone or before a line
// feed, is a line feed, and references are the characters they stand for; false for a reference
// it should read.
bool decodeXmlText(QStringView text, QString &decoded)
{
    decoded.resize(0);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            decoded += QLatin1Char('\n');
            if (i + 1 < size && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('&')) {
            qsizetype length = 0;
            const char32_t character = plainReference(text.mid(i + 1), length);
            if (character == 0)
                return false;
            if (character >= 0x10000) {
                decoded += QChar(QChar::highSurrogate(character));
                decoded += QChar(QChar::lowSurrogate(character));
            } else {
                decoded += QChar(char16_t(character));
            }
            i += length;
        } else {
            decoded += c;
        }
    }
    return true;
}

} // namespace

void XmlRecordBatch::clear()
{
    m_recordEnds.clear();
    m_recordTextEnds.clear();
    m_members.clear();
    m_rows.clear();
    m_inNameOrder = true;
    m_hasBlankRecord = false;
    m_widestRecord = 0;
}

void XmlRecordBatch::parse(bool trim, bool simplify)
{
    clear();
    // Room enough that the texts are not moved as they grow; what is left over goes after.
    m_rows.reserve(int(text.size() / 2), 0, 0);
    m_parsedPlainly = parsePlainRecords(trim, simplify);
    m_flat = m_parsedPlainly;
    if (!m_flat) {
        clear();
        m_flat = parseRecords(trim, simplify);
    }
    if (!m_flat)
        clear();
    // Rows that may go to the table as they are go for its life, in no more room than they take,
    // copied here on the thread.
    m_rowsToTake = TextBlock();
    if (m_flat && m_inNameOrder) {
        m_rowsToTake = m_rows;
        m_rowsToTake.trimSpare();
    }
}

void XmlRecordBatch::parseGenerally(bool trim, bool simplify)
{
    clear();
    m_parsedPlainly = false;
    m_flat = parseRecords(trim, simplify);
    if (!m_flat)
        clear();
    m_rowsToTake = m_flat && m_inNameOrder ? m_rows : TextBlock();
}

void XmlRecordBatch::startRecord()
{
    m_recordStart = m_members.size();
    m_rowStart = m_rows.cellCount();
    m_recordHasText = false;
}

void XmlRecordBatch::startMember(QStringView qualifiedName)
{
    const int name = nameNumber(qualifiedName, m_members.size() - m_recordStart, m_recordStart);
    // Names in order leave a gap of empty cells for the names the record lacks.
    const int rowCells = m_rows.cellCount() - m_rowStart;
    if (m_inNameOrder && name >= rowCells) {
        for (int gap = rowCells; gap < name; ++gap)
            m_rows.appendCell(QStringView());
    } else {
        m_inNameOrder = false;
    }
    m_members.push_back({name, m_rows.cellCount()});
}

void XmlRecordBatch::endMember(QStringView text)
{
    m_recordHasText = m_recordHasText || !text.isEmpty();
    m_rows.appendCell(text);
}

void XmlRecordBatch::endRecord(qsizetype textEnd)
{
    m_widestRecord = std::max(m_widestRecord, m_rows.cellCount() - m_rowStart);
    m_hasBlankRecord = m_hasBlankRecord || !m_recordHasText;
    m_rows.endRow();
    m_recordEnds.push_back(m_members.size());
    m_recordTextEnds.push_back(textEnd);
}

bool XmlRecordBatch::parsePlainRecords(bool trim, bool simplify)
{
    const auto *chars = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    QString scratch;
    // The records are the children of the document element: depth 2, their members depth 3.
    int depth = 1;
    // The names of the open record and member.
    QStringView openNames[4];
    QStringView memberText;
    qsizetype at = 0;
    for (;;) {
        // The text up to the next tag, scanned in one run: white space alone is left out, as
        // the general parser tells it apart; line ends and references make it decoded.
        const qsizetype start = at;
        bool blank = true;
        bool asWritten = true;
        for (; at < size; ++at) {
            const char16_t c = chars[at];
            if (c == '<')
                break;
            if (c < 0x20) {
                if (c == '\r')
                    asWritten = false;
                else if (c != '\t' && c != '\n')
                    return false;
            } else if (c != ' ') {
                blank = false;
                if (c == '&') {
                    asWritten = false;
                } else if (c == ']') {
                    if (at + 2 < size && chars[at + 1] == ']' && chars[at + 2] == '>')
                        return false;
                } else if (c >= 0xD800 && c < 0xE000) {
                    // Halves of a pair come together; a half alone is left to the general parser.
                    if (c >= 0xDC00 || at + 1 >= size || chars[at + 1] < 0xDC00 || chars[at + 1] >= 0xE000)
                        return false;
                    ++at;
                } else if (c >= 0xFFFE) {
                    return false;
                }
            }
        }
        if (!blank) {
            if (depth != 3)
                return false;
            QStringView written(chars + start, at - start);
            if (!asWritten) {
                if (!decodeXmlText(written, m_memberText))
                    return false;
                written = m_memberText;
            }
            memberText = DelimitedParser::cleanedCell(written, trim, simplify, scratch);
        }
        if (at >= size)
            return depth == 1;

        // A tag: a bare name, white space and '>' or "/>".
        const bool endTag = at + 1 < size && chars[at + 1] == '/';
        const qsizetype nameStart = at + (endTag ? 2 : 1);
        const qsizetype nameEnd = plainNameEnd(chars, nameStart, size);
        qsizetype close = nameEnd;
        while (close < size && isXmlBlank(chars[close]))
            ++close;
        if (nameEnd == nameStart || close >= size)
            return false;
        const QStringView name(chars + nameStart, nameEnd - nameStart);
        bool ends = endTag;
        if (endTag) {
            if (chars[close] != '>' || depth < 2 || name != openNames[depth])
                return false;
        } else {
            if (chars[close] == '/') {
                if (++close >= size || chars[close] != '>')
                    return false;
                ends = true;
            } else if (chars[close] != '>') {
                return false;
            }
            if (++depth > 3)
                return false;
            MemoryGuard::check();
            openNames[depth] = name;
            if (depth == 2)
                startRecord();
            else
                startMember(name);
        }
        at = close + 1;
        if (ends) {
            if (depth == 3)
                endMember(std::exchange(memberText, QStringView()));
            else
                endRecord(at);
            --depth;
        }
    }
}

bool XmlRecordBatch::parseRecords(bool trim, bool simplify)
{
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    // The records go under an element of their own: they are its children, as they are the
    // document element's in the whole text.
    const QString open = QStringLiteral("<r>");
    size_t piece = 0;
    qsizetype fed = 0;
    bool closed = false;
    bool first = true;
    const auto feed = [&] {
        const qsizetype end = piece < pieceEnds.size() ? pieceEnds[piece++] : text.size();
        QString data = QStringView(text).mid(fed, end - fed).toString();
        if (first)
            data.prepend(open);
        first = false;
        fed = end;
        xml.addData(data);
    };
    feed();
    int depth = 0;
    QString scratch;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        switch (token) {
        case QXmlStreamReader::Invalid:
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                return false;
            if (fed < text.size()) {
                feed();
            } else if (!closed) {
                xml.addData(QStringLiteral("</r>"));
                closed = true;
            } else {
                return false;
            }
            break;
        case QXmlStreamReader::StartDocument:
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > 3 || (depth > 1 && !xml.attributes().isEmpty()))
                return false;
            MemoryGuard::check();
            if (depth == 2) {
                startRecord();
            } else if (depth == 3) {
                startMember(xml.qualifiedName());
                m_memberText.resize(0);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 3)
                endMember(m_memberText);
            else if (depth == 2)
                endRecord(qsizetype(xml.characterOffset()) - open.size());
            if (--depth == 0)
                return true;
            break;
        case QXmlStreamReader::Characters:
            if (xml.isCDATA())
                return false;
            if (xml.isWhitespace())
                break;
            if (depth != 3)
                return false;
            {
                const QStringView cleaned = DelimitedParser::cleanedCell(xml.text(), trim, simplify, scratch);
                m_memberText.append(cleaned.data(), int(cleaned.size()));
            }
            break;
        default:
            return false;
        }
    }
}

int XmlRecordBatch::nameNumber(QStringView qualifiedName, size_t position, size_t recordStart)
{
    int likely = -1;
    if (!m_recordEnds.empty()) {
        const size_t previousStart = m_recordEnds.size() > 1 ? m_recordEnds[m_recordEnds.size() - 2] : 0;
        if (previousStart + position < recordStart)
            likely = m_members[previousStart + position].name;
    }
    return m_names.addCopied(qualifiedName, likely);
}

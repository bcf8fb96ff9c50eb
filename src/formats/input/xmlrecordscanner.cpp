/*
 * Follows the tags of an XML document while its text arrives in pieces, and notes where the last
 * whole record ends, so that records can be cut off there and parsed elsewhere. Each scan goes on
 * from the state and position the last one left, and may pass from prologue through records to the
 * trailing white space in one call. Markup cut short by the end of the text keeps the position at
 * its '<', to be read again with more text behind it. Positions count from the front of the
 * caller's text, so dropped must follow a cut there before the next scan. NotPlain is final.
 */
#include "xmlrecordscanner.h"

namespace {

// The four characters XML counts as white space; QChar::isSpace would also take others, such as
// the no-break space, which are text here.
bool isXmlSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r';
}

// The tag name that starts at from.
QStringView scannedTagName(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && !isXmlSpace(text[end]) && text[end] != QLatin1Char('/')
           && text[end] != QLatin1Char('>'))
        ++end;
    return text.mid(from, end - from);
}

// An unfinished tag, comment or instruction is scanned again from its start with each piece of
// text; one longer than this is not worth it.
constexpr qsizetype longestScannedMarkup = qsizetype(1) << 20;

} // namespace

// A '>' inside a quoted value does not end the tag: from the start of a b="x>y"> the result is 10,
// not 7. A quote still open at the end of the text gives -1.
qsizetype XmlRecordScanner::tagEnd(QStringView text, qsizetype from)
{
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.data());
    const qsizetype size = text.size();
    for (qsizetype i = from; i < size; ++i) {
        const char16_t c = chars[i];
        if (c == '>')
            return i + 1;
        if (c == '"' || c == '\'') {
            ++i;
            while (i < size && chars[i] != c)
                ++i;
            if (i >= size)
                return -1;
        }
    }
    return -1;
}

void XmlRecordScanner::scan(QStringView text)
{
    if (m_state == State::Prologue)
        scanPrologue(text);
    if (m_state == State::Records)
        scanRecords(text);
    if (m_state == State::Ended) {
        // The position moves along, so white space already checked is not read again by later
        // scans.
        for (; m_position < text.size(); ++m_position) {
            if (!isXmlSpace(text[m_position])) {
                m_state = State::NotPlain;
                return;
            }
        }
    }
}

void XmlRecordScanner::finish()
{
    if (m_state != State::Ended)
        m_state = State::NotPlain;
}

void XmlRecordScanner::dropped(qsizetype count)
{
    // With the position at 120 and the last record's end at 100, dropping 100 leaves 20 and 0. The
    // position is never before that end, so it cannot turn negative, but the prologue's end does
    // once more than the prologue is gone.
    m_position -= count;
    m_lastRecordEnd -= count;
    m_prologueEnd -= count;
}

void XmlRecordScanner::scanPrologue(QStringView text)
{
    while (m_position < text.size()) {
        const QChar c = text[m_position];
        if (isXmlSpace(c)) {
            ++m_position;
            continue;
        }
        if (c != QLatin1Char('<')) {
            m_state = State::NotPlain;
            return;
        }
        const QStringView rest = text.mid(m_position);
        // It takes four characters to tell a comment from a document type.
        if (rest.size() < 4)
            return;
        if (rest.size() > longestScannedMarkup) {
            m_state = State::NotPlain;
            return;
        }
        qsizetype end = -1;
        if (rest.startsWith(QLatin1String("<?"))) {
            end = rest.indexOf(QLatin1String("?>"), 2);
            if (end < 0)
                return;
            end += 2;
        } else if (rest.startsWith(QLatin1String("<!--"))) {
            // Searched from past the opening, whose own dashes could otherwise pass for the
            // closing ones.
            end = rest.indexOf(QLatin1String("-->"), 4);
            if (end < 0)
                return;
            end += 3;
        } else if (rest[1] == QLatin1Char('!') || rest[1] == QLatin1Char('/')) {
            // A document type, which may declare entities and defaults, or no element at all.
            m_state = State::NotPlain;
            return;
        } else {
            end = tagEnd(rest, 1);
            if (end < 0)
                return;
            // A document element without records is not worth threads.
            if (rest[end - 2] == QLatin1Char('/')) {
                m_state = State::NotPlain;
                return;
            }
            // Copied, as the end tag it is compared with may come many scans later.
            m_rootName = scannedTagName(rest, 1).toString();
            m_position += end;
            m_prologueEnd = m_lastRecordEnd = m_position;
            m_depth = 1;
            m_state = State::Records;
            return;
        }
        m_position += end;
    }
}

void XmlRecordScanner::scanRecords(QStringView text)
{
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.data());
    const qsizetype size = text.size();
    while (m_position < size) {
        // Depth 1 is between records, 2 inside a record and 3 inside a member; a start tag leading
        // to 4 is not plain.
        if (m_depth == 1) {
            // Between records only white space: other text would be a record of its own.
            while (m_position < size && isXmlSpace(text[m_position]))
                ++m_position;
            if (m_position >= size)
                return;
            if (chars[m_position] != '<') {
                m_state = State::NotPlain;
                return;
            }
        } else {
            // Texts are most of a document: the search for their end runs on many characters at once.
            const qsizetype next = text.indexOf(QLatin1Char('<'), m_position);
            if (next < 0) {
                m_position = size;
                return;
            }
            m_position = next;
        }
        if (m_position + 1 >= size)
            return;
        const char16_t next = chars[m_position + 1];
        // Comments, sections and instructions make a record, or the records, other than flat.
        if (next == '!' || next == '?') {
            m_state = State::NotPlain;
            return;
        }
        const qsizetype end = tagEnd(text, m_position + 1);
        if (end < 0) {
            if (size - m_position > longestScannedMarkup)
                m_state = State::NotPlain;
            return;
        }
        if (next == '/') {
            if (--m_depth == 0) {
                // For an end tag of root with a space before its '>', end is 8 and the name is cut
                // from five characters to four. Other end tags only lower the depth, their names
                // unchecked.
                QStringView name = text.mid(m_position + 2, end - 1 - (m_position + 2));
                while (!name.isEmpty() && isXmlSpace(name.back()))
                    name.chop(1);
                m_position = end;
                m_state = name == m_rootName ? State::Ended : State::NotPlain;
                return;
            }
            if (m_depth == 1)
                m_lastRecordEnd = end;
        } else if (chars[end - 2] == '/') {
            // An element closed in its own tag leaves the depth alone; between records it is a
            // whole record.
            if (m_depth == 1)
                m_lastRecordEnd = end;
        } else if (++m_depth > 3) {
            m_state = State::NotPlain;
            return;
        }
        m_position = end;
    }
}

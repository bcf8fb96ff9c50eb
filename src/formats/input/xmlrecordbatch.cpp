#include "xmlrecordbatch.h"

#include "formats/input/delimitedparser.h"
#include "services/memoryguard.h"

#include <QXmlStreamReader>

void XmlRecordBatch::parse(bool trim, bool simplify)
{
    m_recordEnds.clear();
    m_recordTextEnds.clear();
    m_members.clear();
    m_values.clear();
    m_flat = parseRecords(trim, simplify);
    if (!m_flat) {
        m_recordEnds.clear();
        m_recordTextEnds.clear();
        m_members.clear();
        m_values.clear();
    }
}

bool XmlRecordBatch::parseRecords(bool trim, bool simplify)
{
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    m_values.reserve(int(text.size() / 2));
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
    size_t recordStart = 0;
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
                recordStart = m_members.size();
            } else if (depth == 3) {
                m_members.push_back({nameNumber(xml.qualifiedName(), m_members.size() - recordStart, recordStart),
                                     m_values.size(), 0});
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2) {
                m_recordEnds.push_back(m_members.size());
                m_recordTextEnds.push_back(qsizetype(xml.characterOffset()) - open.size());
            }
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
                m_values.append(cleaned.data(), int(cleaned.size()));
                m_members.back().length += int(cleaned.size());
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
    return m_names.number(qualifiedName, likely);
}

#include "xmlrecordbatch.h"

#include "formats/input/delimitedparser.h"
#include "services/memoryguard.h"

#include <QXmlStreamReader>

#include <algorithm>

void XmlRecordBatch::parse(bool trim, bool simplify)
{
    const auto clear = [this] {
        m_recordEnds.clear();
        m_recordTextEnds.clear();
        m_members.clear();
        m_rows.clear();
        m_inNameOrder = true;
        m_hasBlankRecord = false;
        m_widestRecord = 0;
    };
    clear();
    m_flat = parseRecords(trim, simplify);
    if (!m_flat)
        clear();
    // The rows may go to the table as they are, for its life.
    m_rows.trimSpare();
}

bool XmlRecordBatch::parseRecords(bool trim, bool simplify)
{
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    // Room enough that the texts are not moved as they grow; what is left over goes after.
    m_rows.reserve(int(text.size() / 2), 0, 0);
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
    int rowStart = 0;
    bool recordHasText = false;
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
                rowStart = m_rows.cellCount();
                recordHasText = false;
            } else if (depth == 3) {
                const int name = nameNumber(xml.qualifiedName(), m_members.size() - recordStart, recordStart);
                // Names in order leave a gap of empty cells for the names the record lacks.
                const int rowCells = m_rows.cellCount() - rowStart;
                if (m_inNameOrder && name >= rowCells) {
                    for (int gap = rowCells; gap < name; ++gap)
                        m_rows.appendCell(QStringView());
                } else {
                    m_inNameOrder = false;
                }
                m_members.push_back({name, m_rows.cellCount()});
                m_memberText.resize(0);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 3) {
                recordHasText = recordHasText || !m_memberText.isEmpty();
                m_rows.appendCell(m_memberText);
            } else if (depth == 2) {
                m_widestRecord = std::max(m_widestRecord, m_rows.cellCount() - rowStart);
                m_hasBlankRecord = m_hasBlankRecord || !recordHasText;
                m_rows.endRow();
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
    return m_names.number(qualifiedName, likely);
}

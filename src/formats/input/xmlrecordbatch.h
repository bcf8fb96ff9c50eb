#pragma once

#include "formats/input/xmlnamenumbers.h"

#include <QString>
#include <QStringView>

#include <vector>

// Whole flat records of an XML document's text, parsed apart from the rest of the document:
// each record's members, their element names and their texts, cleaned piece by piece as the
// reading of the whole document cleans them. A batch that holds anything but flat records, or
// text that does not parse, is not flat, and what it parsed is of no use.
class XmlRecordBatch
{
public:
    struct Member
    {
        int name;
        int start;
        int length;
    };

    // The records' text, which starts at offset of the document's text; pieceEnds are where the
    // pieces the document is handed to its parser in end within it, up to its end, so that its
    // texts come in the same pieces.
    QString text;
    qint64 offset = 0;
    std::vector<qsizetype> pieceEnds;

    // Parses text; a record's members follow the previous record's.
    void parse(bool trim, bool simplify);

    bool isFlat() const { return m_flat; }
    // The end of each record in members().
    const std::vector<size_t> &recordEnds() const { return m_recordEnds; }
    // Where record number record ends in text, just past its end tag.
    qsizetype recordTextEnd(size_t record) const { return m_recordTextEnds[record]; }
    const std::vector<Member> &members() const { return m_members; }
    // Element names as written, by number.
    const XmlNameNumbers &names() const { return m_names; }
    QStringView valueText(size_t member) const
    {
        const Member &m = m_members[member];
        return QStringView(m_values).mid(m.start, m.length);
    }

private:
    bool parseRecords(bool trim, bool simplify);
    int nameNumber(QStringView qualifiedName, size_t position, size_t recordStart);

    bool m_flat = false;
    std::vector<size_t> m_recordEnds;
    std::vector<qsizetype> m_recordTextEnds;
    std::vector<Member> m_members;
    QString m_values;
    XmlNameNumbers m_names;
};

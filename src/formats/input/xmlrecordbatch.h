#pragma once

#include "core/textblock.h"
#include "core/textnumbers.h"

#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

// Whole flat records of an XML document's text, parsed apart from the rest of the document:
// each record's members, their element names and their texts, cleaned piece by piece as the
// reading of the whole document cleans them. The texts are kept as rows, each member in the cell
// of its name's number while a record's names come in the order of their numbers, so that records
// whose names are the table's columns in that order go to it as they are. A batch that holds anything but flat records, or
// text that does not parse, is not flat, and what it parsed is of no use.
class XmlRecordBatch
{
public:
    struct Member
    {
        int name;
        // Where its text is in rows.
        int cell;
    };

    // The records' text, which starts at offset of the document's text; pieceEnds are where the
    // pieces the document is handed to its parser in end within it, up to its end, so that its
    // texts come in the same pieces.
    QString text;
    qint64 offset = 0;
    std::vector<qsizetype> pieceEnds;

    // Parses text; a record's members follow the previous record's.
    void parse(bool trim, bool simplify);
    // The same with the general parser alone, and whether the last parse read the text without
    // it; for tests that hold the two ways to the same results.
    void parseGenerally(bool trim, bool simplify);
    bool parsedPlainly() const { return m_parsedPlainly; }

    bool isFlat() const { return m_flat; }
    // The end of each record in members().
    const std::vector<size_t> &recordEnds() const { return m_recordEnds; }
    // Where record number record ends in text, just past its end tag.
    qsizetype recordTextEnd(size_t record) const { return m_recordTextEnds[record]; }
    const std::vector<Member> &members() const { return m_members; }
    // Element names as written, by number.
    const TextNumbers &names() const { return m_names; }
    QStringView valueText(size_t member) const { return m_rows.cell(m_members[member].cell); }

    // Whether the names of every record come in the order of their numbers: each record's row
    // then holds its member of name n in cell n, and empty cells where it has no such member.
    bool inNameOrder() const { return m_inNameOrder; }
    // Whether a record has no members or only empty texts.
    bool hasBlankRecord() const { return m_hasBlankRecord; }
    // The most cells of a row, and the cells of the row of record number record.
    int widestRecord() const { return m_widestRecord; }
    int rowWidth(size_t record) const { return m_rows.width(int(record)); }
    // The records as rows, in storage of their own, where they are in name order.
    TextBlock takeRows() { return std::exchange(m_rowsToTake, TextBlock()); }

private:
    void clear();
    bool parseRecords(bool trim, bool simplify);
    // Reads records whose tags are bare names and whose texts hold nothing but characters, line
    // ends and references to characters, as the general parser would; false, with what was read
    // of no use, where the text holds anything else, which is left to it.
    bool parsePlainRecords(bool trim, bool simplify);
    // The start and end of a member and a record, shared by the two ways to parse.
    void startRecord();
    void startMember(QStringView qualifiedName);
    void endMember(QStringView text);
    void endRecord(qsizetype textEnd);
    int nameNumber(QStringView qualifiedName, size_t position, size_t recordStart);

    bool m_flat = false;
    bool m_parsedPlainly = false;
    std::vector<size_t> m_recordEnds;
    std::vector<qsizetype> m_recordTextEnds;
    std::vector<Member> m_members;
    // Kept from batch to batch: memory new to the process costs more to fill than to copy to.
    TextBlock m_rows;
    TextBlock m_rowsToTake;
    // The text of the member being read; where the record being read starts in the members and
    // the rows, and whether it has text.
    QString m_memberText;
    size_t m_recordStart = 0;
    int m_rowStart = 0;
    bool m_recordHasText = false;
    bool m_inNameOrder = true;
    bool m_hasBlankRecord = false;
    int m_widestRecord = 0;
    TextNumbers m_names;
};

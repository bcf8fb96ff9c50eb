#pragma once

#include "core/textnumbers.h"
#include "formats/input/delimitedparser.h"
#include "formats/input/headerlist.h"
#include "formats/input/recordrows.h"
#include "formats/input/xmlnodenames.h"
#include "services/memoryguard.h"

#include <QString>
#include <QStringView>

#include <vector>

// A record read while it is flat: elements below the record element holding text alone, and no
// attributes. Each element is a member: its name, by number, and its text, its pieces cleaned
// one by one as the tree read cleans them.
class XmlFlatRecord
{
public:
    struct Member
    {
        int name;
        int start;
        int length;
    };

    XmlFlatRecord(bool trim, bool simplify)
        : m_trim(trim)
        , m_simplify(simplify)
    {
        m_text.reserve(256);
    }

    void clear()
    {
        m_members.clear();
        m_text.resize(0);
        m_memberOpen = false;
    }
    const std::vector<Member> &members() const { return m_members; }
    // Whether the last member is still open, its text not yet ended.
    bool memberOpen() const { return m_memberOpen; }

    void openMember(QStringView qualifiedName)
    {
        m_members.push_back({nameNumber(qualifiedName), m_text.size(), 0});
        m_memberOpen = true;
    }
    void closeMember() { m_memberOpen = false; }
    void addText(QStringView text)
    {
        const QStringView piece = DelimitedParser::cleanedCell(text, m_trim, m_simplify, m_scratch);
        m_text.append(piece.data(), int(piece.size()));
        m_members.back().length += int(piece.size());
    }

    QStringView valueText(int member) const
    {
        const Member &m = m_members[size_t(member)];
        return QStringView(m_text).mid(m.start, m.length);
    }
    QString valueString(int member) const { return valueText(member).toString(); }
    // The element name of a member as it is written.
    QStringView qualifiedName(int member) const { return m_names.text(m_members[size_t(member)].name); }
    // The column of a member's name, added to header the first time.
    int columnOf(int member, HeaderList &header)
    {
        m_nameColumns.resize(size_t(m_names.count()), -1);
        int &column = m_nameColumns[size_t(m_members[size_t(member)].name)];
        if (column < 0)
            column = header.columnOf(xmlElementName(qualifiedName(member)));
        return column;
    }
    // Records mostly repeat the names of the one before, in the same places.
    void keepNamesForNext()
    {
        m_previousNames.resize(m_members.size());
        for (size_t i = 0; i < m_members.size(); ++i)
            m_previousNames[i] = m_members[i].name;
    }

    // Places the members of a flat record, member i in columnOf(i), and writes its row as the tree
    // read would; false, with nothing written, when two members fall in one column, which the
    // tree read numbers or multiplies.
    template<typename ColumnOf, typename ValueText>
    static bool placeMembers(RecordRows &rows, int count, bool ignoreEmptyRows, const ColumnOf &columnOf,
                             const ValueText &valueText)
    {
        rows.startRecord();
        for (int i = 0; i < count; ++i) {
            // A record of a million members of names of their own adds as many columns.
            MemoryGuard::check();
            const int column = columnOf(i);
            if (rows.isPlaced(column))
                return false;
            rows.place(column, i);
        }
        // The tree read makes no cell of a record without elements, and keeps its row.
        if (count == 0) {
            if (!ignoreEmptyRows)
                rows.appendEmptyRow();
        } else {
            rows.writeRow(valueText);
        }
        return true;
    }

private:
    int nameNumber(QStringView qualifiedName)
    {
        const size_t position = m_members.size();
        return m_names.addCopied(qualifiedName,
                                 position < m_previousNames.size() ? m_previousNames[position] : -1);
    }

    const bool m_trim;
    const bool m_simplify;
    std::vector<Member> m_members;
    QString m_text;
    QString m_scratch;
    bool m_memberOpen = false;
    // Every name seen as written, and its column once known.
    TextNumbers m_names;
    std::vector<int> m_nameColumns;
    std::vector<int> m_previousNames;
};

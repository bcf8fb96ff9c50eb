#pragma once

#include "formats/input/recordrows.h"
#include "formats/input/textindex.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class InputReader;

// Reads a JSON array of flat records (objects whose members are all strings, numbers, booleans or
// nulls) in one pass over the text, putting each record's cells straight into blocks of text: no
// tree of the document and no text per cell. Rows, columns and texts are those the tree read makes
// of the same text. Anything else, valid JSON or not, is left to the tree read as soon as it shows.
class JsonRecordScanner
{
public:
    // Appends the next piece of the text to text; false once the text has ended.
    using MoreText = std::function<bool(QString &text)>;

    explicit JsonRecordScanner(InputReader &reader);

    // Fills the reader's dataset when text is such an array; false, with the dataset untouched,
    // when the tree read must take the text.
    bool read(QStringView text);
    // The same for a text read piece by piece, of about expectedCharacters: only the pieces not
    // yet scanned are held.
    bool read(const MoreText &more, qint64 expectedCharacters);

private:
    // A member of the record being read. Its cleaned value lies in the scanned text, or in
    // m_recordText when own; a key seen for the first time (key -1) lies in m_recordText.
    struct Member
    {
        int key;
        int keyStart;
        int keyLength;
        qsizetype start;
        int length;
        bool own;
    };

    bool scan(qint64 expectedCharacters);
    // Drops the text before keep, appends the next piece and moves keep and m_at with the text.
    bool readMore(const QChar *&keep);
    bool haveText();
    bool skipSpaceAcrossPieces();
    void skipSpace();
    bool take(char16_t c);
    bool readMembers();
    bool readString(QString &scratch, QStringView &text);
    bool readValue(Member &member);
    bool readNumber(QString &text);
    void keepOwn(Member &member, QStringView text);
    int knownKey(QStringView key, int position) const;
    int keyNumber(QStringView key) const;
    bool placeRecord();
    bool placeInKeyOrder();
    QStringView keyText(const Member &member) const;
    QStringView valueText(const Member &member) const;
    void writeRow();

    InputReader &m_reader;
    const bool m_trim;
    const bool m_simplify;
    const bool m_ignoreEmptyRows;
    const QChar *m_begin = nullptr;
    const QChar *m_at = nullptr;
    const QChar *m_end = nullptr;
    // The pieces read and not yet scanned, when the text comes in pieces; m_dropped counts the
    // characters scanned before them.
    MoreText m_more;
    QString m_window;
    qint64 m_dropped = 0;

    // The rows, each member's value placed in its key's column.
    RecordRows m_rows;
    // Every key as written (decoded), its column, and a lookup from the text to its number.
    std::vector<QString> m_keyTexts;
    std::vector<int> m_keyColumns;
    TextIndex m_keyNumbers;
    // The keys of the record before, by position: records mostly repeat them.
    std::vector<int> m_previousKeys;

    std::vector<Member> m_members;
    QString m_recordText;
    QString m_keyScratch;
    QString m_valueScratch;
    QString m_cleanScratch;
    QString m_numberText;
};

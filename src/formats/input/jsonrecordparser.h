#pragma once

#include "core/textnumbers.h"

#include <QLocale>
#include <QString>
#include <QStringView>

#include <vector>

// Reads the flat records of a JSON array (objects whose members are all strings, numbers,
// booleans or nulls) one at a time from a text: each member's key, numbered by its text in the
// order first met, and its cleaned value as the tree read makes it. Texts that are no such record
// make it fail; what it read of them is of no use then.
class JsonRecordParser
{
public:
    // A member of the record just read. Its cleaned value lies in the text, or in the record's own
    // text when own; a key seen for the first time (key -1) lies in the record's own text.
    struct Member
    {
        int key;
        int keyStart;
        int keyLength;
        qsizetype start;
        int length;
        bool own;
    };

    JsonRecordParser(bool trim, bool simplify);

    // The text to read from its start; it stays where it is while the parser reads it.
    void setText(const QChar *begin, const QChar *end)
    {
        m_begin = begin;
        m_at = begin;
        m_end = end;
    }
    const QChar *at() const { return m_at; }
    bool atEnd() const { return m_at == m_end; }

    void skipSpace();
    bool take(char16_t c);
    // Reads the members of a record after its '{' up to its '}'; false where the text is no flat
    // record or ends first.
    bool readMembers();

    const std::vector<Member> &members() const { return m_members; }
    // Frees what the record read last holds, which a record of many members makes large.
    void dropRecord()
    {
        m_members = std::vector<Member>();
        m_recordText = QString();
    }
    QStringView keyText(const Member &member) const;
    QStringView valueText(const Member &member) const;

    // The number of a key as written, or -1.
    int keyNumber(QStringView key) const;
    // Numbers a key not numbered yet.
    int addKey(QStringView key);
    const QString &key(int number) const { return m_keyTexts[size_t(number)]; }
    // The keys of the record read last, by position, which the next record most likely repeats.
    void setPreviousKeys(const std::vector<int> &keys) { m_previousKeys = keys; }

protected:
    bool readString(QString &scratch, QStringView &text);
    bool readValue(Member &member);
    bool readNumber(Member &member);
    void keepOwn(Member &member, QStringView text);
    int knownKey(QStringView key, int position) const;

    const bool m_trim;
    const bool m_simplify;
    // Numbers are written in the default locale, made once; where it writes them as the strict
    // grammar does, most are their own texts as written.
    const QLocale m_numberLocale;
    bool m_numbersAsWritten = false;
    const QChar *m_begin = nullptr;
    const QChar *m_at = nullptr;
    const QChar *m_end = nullptr;

    // Every key as written (decoded) and a lookup from the text to its number, which views them.
    std::vector<QString> m_keyTexts;
    TextNumbers m_keyNumbers;
    std::vector<int> m_previousKeys;

    std::vector<Member> m_members;
    QString m_recordText;
    QString m_keyScratch;
    QString m_valueScratch;
    QString m_cleanScratch;
};

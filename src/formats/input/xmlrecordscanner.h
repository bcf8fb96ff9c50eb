#pragma once

#include <QString>
#include <QStringView>

// Finds where the records of a plain XML document end without parsing it: a prologue of
// comments and instructions, one document element whose children are elements of elements of
// text, and nothing after it but white space. It follows only the depth of the tags, so the text
// between the ends it finds still has to be parsed; what it cannot follow it calls not plain.
class XmlRecordScanner
{
public:
    enum class State { Prologue, Records, Ended, NotPlain };

    // Scans text on from where the last scan stopped; text holds what was scanned before, less
    // what was dropped.
    void scan(QStringView text);
    // The text has ended: a document not ended is not plain.
    void finish();
    // The caller dropped count characters from the front, no more than lastRecordEnd().
    void dropped(qsizetype count);

    State state() const { return m_state; }
    // Just past the document element's start tag, once the records are reached.
    qsizetype prologueEnd() const { return m_prologueEnd; }
    // Just past the last whole record, or past the start tag before the first.
    qsizetype lastRecordEnd() const { return m_lastRecordEnd; }

private:
    // The end of the tag that starts at from, just past its '>', or -1 when text ends first.
    static qsizetype tagEnd(QStringView text, qsizetype from);
    void scanPrologue(QStringView text);
    void scanRecords(QStringView text);

    State m_state = State::Prologue;
    qsizetype m_position = 0;
    qsizetype m_prologueEnd = 0;
    qsizetype m_lastRecordEnd = 0;
    int m_depth = 0;
    QString m_rootName;
};

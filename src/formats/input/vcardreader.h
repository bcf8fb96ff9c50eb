#pragma once

#include <QString>

class InputReader;
class QTextStream;

// vCard text: each card from BEGIN:VCARD to END:VCARD is a row, each property a column.
class VCardReader
{
public:
    explicit VCardReader(InputReader &reader);

    // What a character of text not yet cut into cards takes while it is read and parsed, with room
    // to spare: the text, its unfolded copy where lines are folded, and the rows made of it.
    static constexpr double wholeTextBytesPerCharacter = 8.0;

    // Fills the reader's dataset from the whole text; false, with a warning, when the text could
    // not be read.
    bool read(const QString &text);
    // The same from stream, read and parsed in batches of whole cards on the task pool.
    bool read(QTextStream &stream, qint64 expectedCharacters);

private:
    InputReader &m_reader;
};

// Joins folded lines: removes every line break (CR LF or LF) that a space or a tab
// follows, together with that one space or tab.
QString unfoldVCardText(const QString &text);

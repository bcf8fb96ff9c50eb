#pragma once

#include <QString>
#include <QStringList>

class Parameter;

// The shape of a result that a transform is about to build, worked out before it allocates
// anything: rows of cells, each cell about cellLength characters long (0 for empty cells or cells
// that share the input's texts), plus the working bytes that one step needs for a moment while it
// builds. Sizes are 64-bit so that a count from a parameter cannot wrap.
class ResultSize
{
public:
    ResultSize(qint64 rows, qint64 columns, qint64 cellLength = 0, double workingBytes = 0);

    // About how many bytes the table takes once built (the row lists, a text per non-empty cell,
    // a name and an identity per column) together with the working bytes.
    double bytes() const;
    // Whether a dataset can hold it at all: its lists and texts have fixed upper sizes, whatever
    // memory there is.
    bool holdable() const;
    // "4 rows x 1,000,000,002 columns", with " of 999 characters" for long cells.
    QString text() const;

    // Empty when the result fits under the memory ceiling beside what the process holds now, and
    // in a dataset at all; else the warning line that names the cause (a parameter and its value,
    // or the input) and the size. A transform refused builds nothing and sets its error flag.
    QString refusal(const QString &cause) const;
    // With a refusal: appends it to the warnings, sets the error flag and returns true.
    bool refuses(const QString &cause, QStringList &warnings, bool *error) const;

    // The bytes of one text of this length.
    static double textBytes(qint64 length);
    // The most characters one text can hold, whatever memory there is.
    static qint64 maxTextLength();
    // The cause that names an Int parameter: "'Number of columns' 999,999,999".
    static QString parameterCause(const Parameter &parameter);

private:
    qint64 m_rows;
    qint64 m_columns;
    qint64 m_cellLength;
    double m_workingBytes;
};

#pragma once

#include <QString>
#include <QStringList>

class Dataset;

// Meta information variables that an input fills into the line it adds to its dataset. A
// variable is written as "$(Name)"; names are case-sensitive. The variables whose names begin
// with "File" describe the input's file and take part only when a file path is given.

QString metaInfoVariableToken(const QString &name);

// The tokens in the order they are offered, file variables only when asked for.
QStringList metaInfoVariableTokens(bool fileVariables);

// The value of one token. A file variable, or a token that names no variable, gives
// "(file not found)" when a file path is given and no file exists there; otherwise an
// unknown token gives an empty text.
QString metaInfoVariableValue(const QString &token, const QString &filePath, const QString &sheetName,
                              const Dataset &dataset);

// The text with its tokens replaced in one pass: a value put in is never searched again, so a
// file named "$(UserName).csv" stays as it is. Unknown tokens, and file tokens when no file path
// is given, stay unchanged. The clock and the file are read once.
QString substituteMetaInfoVariables(const QString &text, const QString &filePath, const QString &sheetName,
                                    const Dataset &dataset);

inline QString expandMetaInfoText(const QString &text, const QString &filePath, const QString &sheetName,
                                  const Dataset &dataset)
{
    return substituteMetaInfoVariables(text, filePath, sheetName, dataset);
}

/*
 * Replaces tokens of the form $(Name) in a text with facts about the computer, the user, the time,
 * the dataset and the source file. One table ties each name to the function that computes its
 * value from a MetaInfoSource. The token list, the single lookup and the substitution all go
 * through that table, so a new row serves all three. An empty path means that there is no file,
 * which is treated differently from a path whose file does not exist.
 */
#include "metainfo.h"

#include "core/dataset.h"
#include "core/numbers.h"
#include "core/sysinfo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// What the values are taken from, read once per substitution.
struct MetaInfoSource
{
    // One instant serves all the time variables, so a date and a time in the same text agree even
    // around midnight.
    QDateTime now;
    QFileInfo file;
    QString sheetName;
    // A reference, so the source must not outlive the caller's dataset; it is built as a local and
    // used within one call.
    const Dataset &dataset;
};

QString isoDate(const QDateTime &time)
{
    return time.date().toString(Qt::ISODate);
}

QString isoDateTime(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// Not every Linux file system keeps a birth time; the last status change stands in for it there.
QDateTime createdTime(const QFileInfo &file)
{
    const QDateTime birth = file.birthTime();
    return birth.isValid() ? birth : file.metadataChangeTime();
}

struct MetaInfoVariable
{
    const char *name;
    // Makes valueFrom deal with an empty path or a missing file before it calls value.
    bool isFileVariable;
    // A plain function pointer: the lambdas in the table cannot capture, so whatever they need
    // from the caller has to be a field of MetaInfoSource.
    QString (*value)(const MetaInfoSource &source);
};

// In ascending order of the names, the order in which they are offered.
const MetaInfoVariable metaInfoVariables[] = {
    {"ComputerName", false, [](const MetaInfoSource &) { return hostName(); }},
    {"CurrentDate", false, [](const MetaInfoSource &s) { return isoDate(s.now); }},
    {"CurrentDateTime", false, [](const MetaInfoSource &s) { return isoDateTime(s.now); }},
    {"DataColumns", false,
     [](const MetaInfoSource &s) { return formatInteger(s.dataset.columnCount(), true); }},
    {"DataRows", false, [](const MetaInfoSource &s) { return formatInteger(s.dataset.rowCount(), true); }},
    {"DataValues", false,
     [](const MetaInfoSource &s) {
         // Widened before multiplying: 100,000 rows of 50,000 columns make 5,000,000,000 values,
         // more than a 32-bit int holds.
         return formatInteger(qint64(s.dataset.rowCount()) * s.dataset.columnCount(), true);
     }},
    {"FileCreatedDate", true, [](const MetaInfoSource &s) { return isoDate(createdTime(s.file)); }},
    {"FileCreatedDateTime", true, [](const MetaInfoSource &s) { return isoDateTime(createdTime(s.file)); }},
    {"FileName", true, [](const MetaInfoSource &s) { return s.file.fileName(); }},
    {"FilePath", true,
     [](const MetaInfoSource &s) { return QDir::toNativeSeparators(s.file.absoluteFilePath()); }},
    {"FileSheetName", true, [](const MetaInfoSource &s) { return s.sheetName; }},
    {"FileSizeBytes", true, [](const MetaInfoSource &s) { return formatInteger(s.file.size(), true); }},
    {"FileUpdatedDate", true, [](const MetaInfoSource &s) { return isoDate(s.file.lastModified()); }},
    {"FileUpdatedDateTime", true, [](const MetaInfoSource &s) { return isoDateTime(s.file.lastModified()); }},
    {"UserName", false, [](const MetaInfoSource &) { return userName(); }},
};

QString fileNotFoundText()
{
    return QStringLiteral("(file not found)");
}

// The whole token must match, including "$(", ")" and the case of the letters. The result points
// into the static table, or is null for an unknown token.
const MetaInfoVariable *variableOfToken(const QString &token)
{
    for (const MetaInfoVariable &variable : metaInfoVariables) {
        if (token == metaInfoVariableToken(QLatin1String(variable.name)))
            return &variable;
    }
    return nullptr;
}

// The order of the tests matters: variables that need no file are answered whatever the path is,
// no path gives an empty text, and a missing file gives the message. That message also replaces
// the file name, path and sheet name, although these could be told without the file.
QString valueFrom(const MetaInfoVariable &variable, const MetaInfoSource &source, bool hasFile)
{
    if (!variable.isFileVariable)
        return variable.value(source);
    if (!hasFile)
        return QString();
    if (!source.file.exists())
        return fileNotFoundText();
    return variable.value(source);
}

} // namespace

QString metaInfoVariableToken(const QString &name)
{
    return QStringLiteral("$(%1)").arg(name);
}

QStringList metaInfoVariableTokens(bool fileVariables)
{
    QStringList tokens;
    for (const MetaInfoVariable &variable : metaInfoVariables) {
        if (fileVariables || !variable.isFileVariable)
            tokens << metaInfoVariableToken(QLatin1String(variable.name));
    }
    return tokens;
}

QString metaInfoVariableValue(const QString &token, const QString &filePath, const QString &sheetName,
                              const Dataset &dataset)
{
    const MetaInfoSource source {QDateTime::currentDateTime(), QFileInfo(filePath), sheetName, dataset};
    const bool hasFile = !filePath.isEmpty();
    if (const MetaInfoVariable *variable = variableOfToken(token))
        return valueFrom(*variable, source, hasFile);
    // An unknown token gives an empty text, unless a path was given and its file is missing.
    return hasFile && !source.file.exists() ? fileNotFoundText() : QString();
}

QString substituteMetaInfoVariables(const QString &text, const QString &filePath, const QString &sheetName,
                                    const Dataset &dataset)
{
    const QString opening = QStringLiteral("$(");
    if (!text.contains(opening))
        return text;

    const bool hasFile = !filePath.isEmpty();
    const MetaInfoSource source {QDateTime::currentDateTime(), QFileInfo(filePath), sheetName, dataset};
    QHash<QString, const MetaInfoVariable *> variables;
    for (const MetaInfoVariable &variable : metaInfoVariables) {
        // Without a path the file tokens are not entered, so they stay in the text as written,
        // whereas metaInfoVariableValue returns an empty text for them.
        if (hasFile || !variable.isFileVariable)
            variables.insert(metaInfoVariableToken(QLatin1String(variable.name)), &variable);
    }
    // Filled on first use, so a token that is repeated is computed once and one that does not
    // occur costs nothing.
    QHash<const MetaInfoVariable *, QString> values;

    QString result;
    result.reserve(text.size());
    int start = 0;
    // start is the first character not yet copied to the result. The search runs over the original
    // text only, so a value that itself contains a token, such as a sheet name, is not expanded
    // again.
    for (int at = text.indexOf(opening); at >= 0; at = text.indexOf(opening, start)) {
        const int close = text.indexOf(QLatin1Char(')'), at + opening.size());
        // With no ")" left, no later token can be complete either; the rest is copied after the
        // loop.
        if (close < 0)
            break;
        // In "Rows: $(DataRows)!" at is 6 and close is 16, so the 11 characters of the token are
        // looked up. The "Rows: " before it is copied, then the value, and start becomes 17, which
        // leaves "!" for the tail.
        const MetaInfoVariable *variable = variables.value(text.mid(at, close - at + 1));
        if (!variable) {
            // Not a token: keep the "$" and look again from the next character, so that
            // "$($(DataRows)" still finds its inner token.
            result += text.midRef(start, at + 1 - start);
            start = at + 1;
            continue;
        }
        auto cached = values.constFind(variable);
        if (cached == values.constEnd())
            cached = values.insert(variable, valueFrom(*variable, source, hasFile));
        result += text.midRef(start, at - start);
        result += cached.value();
        start = close + 1;
    }
    result += text.midRef(start);
    return result;
}

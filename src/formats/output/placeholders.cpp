/*
 * Replaces tokens in braces, such as "{date}" or "{in.folder}", in output file names, paths and
 * sheet names. Each expansion builds a fresh TokenTable, fills it from the input aliases (for
 * output paths) and from general values such as time, version and host, then runs the text through
 * it once. The functions that spell the tokens serve both the table and the help text, so the two
 * agree. The only state kept between calls is a replaceable clock, read once per expansion so that
 * its date and time tokens show the same moment.
 */
#include "formats/output/placeholders.h"

#include "core/paths.h"
#include "core/sysinfo.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// The function-local static is built on first use, so the clock can be set or read however early
// in the program. It stays empty until setPlaceholderClock fills it.
std::function<QDateTime()> &placeholderClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime clockReading()
{
    const std::function<QDateTime()> &clock = placeholderClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

// A value that names a file or sheet must not open a folder of its own in the path.
QString withoutSeparators(QString value)
{
    // For example, "a/b\c" becomes "a_b_c"; the length never changes.
    for (QChar &c : value) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            c = QLatin1Char('_');
    }
    return value;
}

// Token texts and their values; the first value given for a token text wins.
class TokenTable
{
public:
    void add(const QString &token, const QString &value)
    {
        // Because later duplicates are dropped, the order in which callers add tokens decides
        // which meaning wins.
        if (m_values.contains(token))
            return;
        m_values.insert(token, value);
        // The length counts the braces, as the keys do; expand relies on it to stop looking for a
        // closing brace.
        m_longest = std::max(m_longest, token.size());
    }

    void addGeneral(const QString &documentPath, const QDateTime &now)
    {
        add(placeholderDate(), now.toString(QStringLiteral("yyyy_MM_dd")));
        add(placeholderTime(), now.toString(QStringLiteral("HH_mm_ss_zzz")));
        add(placeholderDateTime(), now.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss_zzz")));
        add(QStringLiteral("{day}"), now.toString(QStringLiteral("dd")));
        add(QStringLiteral("{month}"), now.toString(QStringLiteral("MM")));
        add(QStringLiteral("{year}"), now.toString(QStringLiteral("yyyy")));
        add(QStringLiteral("{hour}"), now.toString(QStringLiteral("HH")));
        add(QStringLiteral("{minute}"), now.toString(QStringLiteral("mm")));
        add(QStringLiteral("{second}"), now.toString(QStringLiteral("ss")));
        add(placeholderVersion(),
            QStringLiteral("v%1_%2_%3").arg(versionMajor).arg(versionMinor).arg(versionPatch));
        add(QStringLiteral("{computername}"), withoutSeparators(hostName()));
        add(QStringLiteral("{username}"), withoutSeparators(userName()));
        // baseName ends at the first dot: "daily.v2.xml" gives "daily". Without a document path
        // the token is still known and expands to nothing.
        const QString documentName = documentPath.isEmpty() ? QString() : QFileInfo(documentPath).baseName();
        add(QStringLiteral("{transformfname}"), withoutSeparators(documentName));
    }

    void addAlias(const QString &alias, const QString &location)
    {
        // A NUL would cut the path short at the system's interface, the folder's included.
        const QFileInfo file(pathWithoutSheet(location).replace(QChar(0), QLatin1Char('_')));
        // Unlike the document's name, the stem runs to the last dot: "sales.2024.csv" gives
        // "sales.2024", and the extension token "csv".
        const QString stem = withoutSeparators(file.completeBaseName());
        const QString sheet = withoutSeparators(sheetNameOf(location));
        // "book.xlsx" with sheet "Q1" gives "book_Q1"; without a sheet there is no trailing
        // underscore.
        add(aliasPlaceholder(alias), sheet.isEmpty() ? stem : stem + QLatin1Char('_') + sheet);
        add(aliasFileNamePlaceholder(alias), stem);
        // The folder alone keeps its separators, as it is meant to be a path; a relative location
        // is resolved against the current directory.
        add(aliasFolderPlaceholder(alias), file.absolutePath());
        add(aliasExtensionPlaceholder(alias), withoutSeparators(file.suffix()));
        add(aliasSheetPlaceholder(alias), sheet);
    }

    // One pass from left to right; at each "{" the shortest token that starts there is replaced.
    QString expand(const QString &text) const
    {
        if (!text.contains(QLatin1Char('{')))
            return text;
        QString result;
        result.reserve(text.size());
        int i = 0;
        while (i < text.size()) {
            if (text.at(i) == QLatin1Char('{')) {
                int close = text.indexOf(QLatin1Char('}'), i + 1);
                bool replaced = false;
                // An alias may itself contain "}", so a failed lookup tries the next closing
                // brace: for alias "a}b", "{a}" is looked up first, then "{a}b}". The bound keeps
                // a stray "{" from causing a search through the whole text.
                while (close >= 0 && close - i + 1 <= m_longest) {
                    const auto found = m_values.constFind(text.mid(i, close - i + 1));
                    if (found != m_values.constEnd()) {
                        // The value goes straight to the result and is not scanned again, so
                        // braces in a file name are not taken for tokens.
                        result += found.value();
                        i = close + 1;
                        replaced = true;
                        break;
                    }
                    close = text.indexOf(QLatin1Char('}'), close + 1);
                }
                if (replaced)
                    continue;
            }
            // An unknown token loses only its "{" to this step, and the scan resumes right after
            // it: "{{date}" keeps the first brace and still expands "{date}".
            result += text.at(i);
            ++i;
        }
        return result;
    }

private:
    QHash<QString, QString> m_values;
    int m_longest = 0;
};

} // namespace

QString placeholderDate()
{
    return QStringLiteral("{date}");
}

QString placeholderTime()
{
    return QStringLiteral("{time}");
}

QString placeholderDateTime()
{
    return QStringLiteral("{datetime}");
}

QString placeholderVersion()
{
    return QStringLiteral("{version}");
}

QString aliasPlaceholder(const QString &alias)
{
    return QStringLiteral("{%1}").arg(alias);
}

QString aliasFileNamePlaceholder(const QString &alias)
{
    return QStringLiteral("{%1.fname}").arg(alias);
}

QString aliasFolderPlaceholder(const QString &alias)
{
    return QStringLiteral("{%1.folder}").arg(alias);
}

QString aliasExtensionPlaceholder(const QString &alias)
{
    return QStringLiteral("{%1.ext}").arg(alias);
}

QString aliasSheetPlaceholder(const QString &alias)
{
    return QStringLiteral("{%1.sheet}").arg(alias);
}

void expandFileNamePlaceholders(const QString &documentPath, QString &text)
{
    if (!text.contains(QLatin1Char('{')))
        return;
    TokenTable tokens;
    tokens.addGeneral(documentPath, clockReading());
    text = tokens.expand(text);
}

void expandOutputPathPlaceholders(const QString &documentPath,
                                  const QHash<QString, QString> &aliasToInputPath, QString &path,
                                  QString &sheet)
{
    if (!path.contains(QLatin1Char('{')) && !sheet.contains(QLatin1Char('{')))
        return;
    TokenTable tokens;
    // Sorted, so that two aliases that give the same token text always resolve the same way.
    QStringList aliases = aliasToInputPath.keys();
    // Aliases "a" and "a.fname" both give "{a.fname}"; "a" sorts first, so its file stem is used.
    std::sort(aliases.begin(), aliases.end());
    for (const QString &alias : qAsConst(aliases))
        tokens.addAlias(alias, aliasToInputPath.value(alias));
    // Added after the aliases, so an input with alias "date" takes "{date}" over from the
    // processing date.
    tokens.addGeneral(documentPath, clockReading());
    path = tokens.expand(path);
    sheet = tokens.expand(sheet);
}

QString placeholderHelpText(const QStringList &sortedAliases, const QMap<QString, bool> &aliasIsExcel)
{
    QStringList lines;
    for (const QString &alias : sortedAliases) {
        // An alias adds four or five lines, so two aliases are described in full and a third
        // brings the "etc..." line instead.
        if (lines.size() >= 6) {
            lines << QStringLiteral("\n  etc...");
            break;
        }
        // Both values go into one arg call, so a "%2" inside an alias is not taken for a place to
        // fill.
        lines << QStringLiteral("\n  %1 is replaced with the file stem (and Excel sheet, if Excel) of "
                                "the input with alias '%2'")
                     .arg(aliasPlaceholder(alias), alias);
        lines << QStringLiteral("\n  %1 is replaced with the file stem of the input with alias '%2'")
                     .arg(aliasFileNamePlaceholder(alias), alias);
        lines << QStringLiteral("\n  %1 is replaced with the folder of the input with alias '%2'")
                     .arg(aliasFolderPlaceholder(alias), alias);
        lines << QStringLiteral("\n  %1 is replaced with the file extension of the input with alias '%2'")
                     .arg(aliasExtensionPlaceholder(alias), alias);
        if (aliasIsExcel.value(alias))
            lines << QStringLiteral("\n  %1 is replaced with the Excel sheet of the input with alias '%2'")
                         .arg(aliasSheetPlaceholder(alias), alias);
    }
    lines << QStringLiteral("\n  %1, %2 and %3 are replaced by the processing date, time and datetime.")
                 .arg(placeholderDate(), placeholderTime(), placeholderDateTime());
    return lines.join(QString());
}

QHash<QString, QString> placeholderAliasLocations(const QList<PlaceholderInput> &inputs)
{
    QHash<QString, QString> locations;
    for (const PlaceholderInput &input : inputs) {
        // An empty alias would give the token "{}". Where inputs share an alias, the first file
        // input in the list keeps it.
        if (input.source != SourceKind::File || input.alias.isEmpty() || locations.contains(input.alias))
            continue;
        // The sheet travels inside the location, where addAlias splits it off again.
        locations.insert(input.alias,
                         isExcelFileType(input.fileType) ? pathWithSheet(input.path, input.sheet)
                                                         : input.path);
    }
    return locations;
}

void setPlaceholderClock(std::function<QDateTime()> clock)
{
    // Passing an empty function brings back the system's local time.
    placeholderClock() = std::move(clock);
}

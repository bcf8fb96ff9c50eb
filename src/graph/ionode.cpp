/*
 * Holds the file-related state shared by its subclasses, and derives from it the texts for display
 * and a value list for comparison. The duplicate header check works on other state: it reads the
 * node's dataset and appends to the node's warnings, so it has something to report only once the
 * dataset has columns and a header.
 */
#include "ionode.h"

#include "core/paths.h"
#include "core/textnumbers.h"
#include "services/memoryguard.h"

#include <QDir>

#include <algorithm>
#include <vector>

IONode::IONode(SourceKind medium, int id, FileType fileType, const QString &comment, const QString &alias,
               const QString &path, const QString &sheet, Delimiter delimiter, QChar customDelimiter,
               const QString &encoding)
    : Node(id, comment, alias)
    , m_medium(medium)
    , m_fileType(fileType)
    , m_path(path)
    , m_sheet(sheet)
    , m_delimiter(delimiter)
    , m_customDelimiter(customDelimiter)
    , m_encoding(encoding)
{ }

// Writes the status field directly instead of calling setStatus, so no propagation is requested
// from here.
void IONode::setPathAndSheet(const QString &path, const QString &sheet)
{
    m_path = path;
    m_sheet = sheet;
    m_status = NodeStatus::NeedsUpdating;
    // The canvas shows the file name.
    update();
}

bool IONode::hasIgnoredRowsOption() const
{
    switch (m_fileType) {
    case FileType::DelimitedText:
    case FileType::ExcelXlsx:
    case FileType::ExcelXls:
    case FileType::FixedWidth:
    case FileType::VCard:
    case FileType::PlainText:
        return true;
    default:
        return false;
    }
}

QString IONode::fileSuffix() const
{
    return ::fileSuffix(m_path);
}

QString IONode::pathText(bool withSheet) const
{
    const QString native = QDir::toNativeSeparators(m_path);
    // setFileType leaves m_sheet as it is, so the type is tested too; otherwise the sheet of a
    // former workbook would show behind a text file's path.
    if (withSheet && !m_sheet.isEmpty() && isExcel())
        return pathWithSheet(native, m_sheet);
    return native;
}

QString IONode::longName() const
{
    return isClipboard() ? name() : pathText(true);
}

QVariantList IONode::comparisonValues() const
{
    QVariantList values = Node::comparisonValues();
    values << int(m_fileType) << m_path << m_sheet;
    // Exactly one value is added either way, so later values keep their positions. A custom
    // character that is not in use is left out: changing it alone does not make two items differ.
    if (m_delimiter == Delimiter::Custom)
        values << QString(m_customDelimiter);
    else
        values << int(m_delimiter);
    values << m_encoding;
    return values;
}

void IONode::duplicateHeaderReport()
{
    const Dataset &data = constDataset();
    if (data.hasNoColumns() || !data.hasHeader())
        return;
    // Names are numbered as met, where sorting a million names took longer than reading them;
    // only names that repeat are sorted, for the message. QString's ordering compares UTF-16
    // code units, so upper case sorts before lower case.
    const QStringList &names = data.headerList();
    MemoryGuard::check();
    TextNumbers numbers;
    std::vector<int> times; // by name's number
    // This relies on add() numbering new names consecutively from 0, so an unseen name has a
    // number equal to times.size(). The headers A, B, A get 0, 1, 0 and leave times as {2, 1}.
    for (int column = 0; column < names.size(); ++column) {
        // True for column 0 and then once per 65,536 columns, which keeps the check cheap on very
        // wide datasets.
        if ((column & 0xFFFF) == 0)
            MemoryGuard::check();
        const int number = numbers.add(names.at(column));
        if (size_t(number) == times.size())
            times.push_back(1);
        else
            ++times[size_t(number)];
    }
    std::vector<std::pair<int, int>> repeats; // number of a name, times it occurs
    for (size_t number = 0; number < times.size(); ++number)
        if (times[number] > 1)
            repeats.emplace_back(int(number), times[number]);
    std::sort(repeats.begin(), repeats.end(),
              [&](const std::pair<int, int> &a, const std::pair<int, int> &b) {
                  return numbers.text(a.first) < numbers.text(b.first);
              });
    QStringList lines;
    for (const auto &[number, occurs] : repeats)
        lines.append(QStringLiteral("'%1' occurs %2 times")
                         .arg(numbers.text(number).toString(), QString::number(occurs)));
    if (lines.isEmpty())
        return;
    // An empty entry sets the report apart from warnings already there.
    if (!m_warnings.isEmpty())
        m_warnings.append(QString());
    m_warnings.append(
        QStringLiteral("Duplicate column header names:\n%1\n").arg(lines.join(QLatin1Char('\n'))));
}

#include "ionode.h"

#include "core/paths.h"
#include "services/memoryguard.h"

#include <QDir>

#include <algorithm>
#include <numeric>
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
    // The columns in the order of their names, equal names side by side: a number a column, where
    // a map of a million names would hold far more before the run-limit check could stop it.
    // QString's ordering compares UTF-16 code units, so upper case sorts before lower case.
    const QStringList &names = data.headerList();
    std::vector<int> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), 0);
    MemoryGuard::check();
    std::sort(order.begin(), order.end(), [&](int a, int b) { return names.at(a) < names.at(b); });
    QStringList lines;
    for (size_t first = 0; first < order.size();) {
        MemoryGuard::check();
        size_t end = first + 1;
        while (end < order.size() && names.at(order[end]) == names.at(order[first]))
            ++end;
        if (end - first > 1)
            lines.append(QStringLiteral("'%1' occurs %2 times")
                             .arg(names.at(order[first]), QString::number(end - first)));
        first = end;
    }
    if (lines.isEmpty())
        return;
    if (!m_warnings.isEmpty())
        m_warnings.append(QString());
    m_warnings.append(
        QStringLiteral("Duplicate column header names:\n%1\n").arg(lines.join(QLatin1Char('\n'))));
}

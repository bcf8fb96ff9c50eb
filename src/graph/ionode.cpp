#include "ionode.h"

#include "core/paths.h"

#include <QDir>
#include <QMap>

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
    // QString's ordering compares UTF-16 code units, so upper case sorts before lower case.
    QMap<QString, int> counts;
    for (const QString &name : data.headerList())
        ++counts[name];
    QStringList lines;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1)
            lines.append(QStringLiteral("'%1' occurs %2 times").arg(it.key(), QString::number(it.value())));
    }
    if (lines.isEmpty())
        return;
    if (!m_warnings.isEmpty())
        m_warnings.append(QString());
    m_warnings.append(
        QStringLiteral("Duplicate column header names:\n%1\n").arg(lines.join(QLatin1Char('\n'))));
}

#pragma once

#include "graph/node.h"

#include "core/filetypes.h"

#include <QChar>
#include <QString>
#include <QVariantList>

// The common base of the items that touch files: inputs and outputs. It holds where the data
// come from or go to, the file type, the path and sheet, the delimiter and the encoding, answers
// the file-type questions the panes, readers and writers ask, and reports duplicate headers.
class IONode : public Node
{
    Q_OBJECT

public:
    // Id -1 takes the next number of the node id counter.
    IONode(SourceKind medium, int id, FileType fileType, const QString &comment, const QString &alias,
           const QString &path, const QString &sheet, Delimiter delimiter, QChar customDelimiter,
           const QString &encoding);

    SourceKind medium() const { return m_medium; }
    FileType fileType() const { return m_fileType; }
    void setFileType(FileType fileType) { m_fileType = fileType; }
    QString path() const { return m_path; }
    QString sheet() const { return m_sheet; }
    // Stores both; the item needs updating, which its caller tells the items below it.
    virtual void setPathAndSheet(const QString &path, const QString &sheet);
    Delimiter delimiter() const { return m_delimiter; }
    void setDelimiter(Delimiter delimiter) { m_delimiter = delimiter; }
    QChar customDelimiter() const { return m_customDelimiter; }
    void setCustomDelimiter(QChar character) { m_customDelimiter = character; }
    // A codec name, or "Automatic".
    QString encoding() const { return m_encoding; }
    void setEncoding(const QString &encoding) { m_encoding = encoding; }

    bool isFile() const { return m_medium == SourceKind::File; }
    bool isClipboard() const { return m_medium == SourceKind::Clipboard; }

    // Delimited text: the delimiter and quoting options apply.
    bool fileTypeIsFirst() const { return m_fileType == FileType::DelimitedText; }
    bool isExcel() const { return isExcelFileType(m_fileType); }
    bool isFixedWidth() const { return m_fileType == FileType::FixedWidth; }
    bool isMarkupType() const { return isMarkupFileType(m_fileType); }
    bool isTabularType() const { return isTabularFileType(m_fileType); }
    bool isHierarchicalType() const { return m_fileType == FileType::Json || m_fileType == FileType::Xml; }
    bool hasIgnoredRowsOption() const;

    // The lower-case suffix of the path, under which option defaults are remembered.
    QString fileSuffix() const;
    // The path with native separators; withSheet appends "[sheet]" for a workbook with a sheet.
    QString pathText(bool withSheet) const;
    QString longName() const override;
    // The item's values, then file type, path, sheet, the delimiter (the character itself when
    // it is Custom) and the encoding.
    QVariantList comparisonValues() const override;

    // Adds "Duplicate column header names:" with a line per name that occurs more than once,
    // in code-unit order, when the dataset has a header.
    void duplicateHeaderReport();

private:
    SourceKind m_medium;
    FileType m_fileType;
    QString m_path;
    QString m_sheet;
    Delimiter m_delimiter;
    QChar m_customDelimiter;
    QString m_encoding;
};

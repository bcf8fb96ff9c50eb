#pragma once

#include "graph/ionode.h"
#include "graph/outputnodeoptions.h"
#include "graph/outputnodewriter.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The item that writes its one upstream item's dataset to a file, or to one file per value of
// a column. Column choices that a document stored are kept as its text until the upstream
// item has columns to resolve them against.
class OutputNode : public IONode
{
    Q_OBJECT

public:
    // A new output; the caller then applies the remembered options (loadLastUsedOptions).
    OutputNode(FileType fileType, const QString &path, const QString &sheet, const QString &alias);
    // An output as a document stores it: the files column and the two column lists are given as
    // their document texts and stay pending until applyPendingParameters finds upstream columns.
    OutputNode(int id, SourceKind medium, FileType fileType, const QString &comment, const QString &alias,
               const QString &path, const QString &sheet, Delimiter delimiter, QChar customDelimiter,
               const QString &encoding, const OutputNodeOptions &options, const QString &filesColumnText,
               const QString &excelFormatsText, const QString &jsonTypesText, const QString &lastWrittenPath,
               const QString &lastWrittenSheet);
    // A copy with every option resolved.
    OutputNode(int id, SourceKind medium, FileType fileType, const QString &comment, const QString &alias,
               const QString &path, const QString &sheet, Delimiter delimiter, QChar customDelimiter,
               const QString &encoding, const OutputNodeOptions &options, const QString &lastWrittenPath,
               const QString &lastWrittenSheet);
    ~OutputNode() override;

    enum { Type = OutputNodeType };
    int type() const override { return Type; }

    // Options
    const OutputNodeOptions &options() const { return m_options; }
    OutputFiles singleOrMulti() const { return m_options.singleOrMulti; }
    void setSingleOrMulti(OutputFiles files) { m_options.singleOrMulti = files; }
    ColumnId filesColumnId() const { return m_options.filesColumnId; }
    void setFilesColumnId(ColumnId id) { m_options.filesColumnId = id; }
    bool multiFileConfirm() const { return m_options.multiFileConfirm; }
    void setMultiFileConfirm(bool confirm) { m_options.multiFileConfirm = confirm; }
    ExcelFormatsMode excelOutput() const { return m_options.excelOutput; }
    void setExcelOutput(ExcelFormatsMode mode) { m_options.excelOutput = mode; }
    JsonTypesMode jsonTypes() const { return m_options.jsonTypes; }
    void setJsonTypes(JsonTypesMode mode) { m_options.jsonTypes = mode; }
    bool bom() const { return m_options.bom; }
    void setBom(bool bom) { m_options.bom = bom; }
    WriteMode writeMode() const { return m_options.writeMode; }
    void setWriteMode(WriteMode mode) { m_options.writeMode = mode; }
    int overwriteSheet() const { return m_options.overwriteSheet; }
    void setOverwriteSheet(int overwriteSheet) { m_options.overwriteSheet = overwriteSheet; }
    QString xmlAboveRoot() const { return m_options.xmlAboveRoot; }
    void setXmlAboveRoot(const QString &name) { m_options.xmlAboveRoot = name; }
    QString xmlRoot() const { return m_options.xmlRoot; }
    void setXmlRoot(const QString &name) { m_options.xmlRoot = name; }
    QString xmlBelowRoot() const { return m_options.xmlBelowRoot; }
    void setXmlBelowRoot(const QString &name) { m_options.xmlBelowRoot = name; }
    QString xmlRow() const { return m_options.xmlRow; }
    void setXmlRow(const QString &name) { m_options.xmlRow = name; }
    bool htmlEncode() const { return m_options.htmlEncode; }
    void setHtmlEncode(bool encode) { m_options.htmlEncode = encode; }
    bool removeEmpty() const { return m_options.removeEmpty; }
    void setRemoveEmpty(bool remove) { m_options.removeEmpty = remove; }
    OutputQuoting quoting() const { return m_options.quoting; }
    void setQuoting(OutputQuoting quoting) { m_options.quoting = quoting; }
    LineEnding lineEndings() const { return m_options.lineEndings; }
    void setLineEndings(LineEnding lineEnding) { m_options.lineEndings = lineEnding; }
    bool writeHeader() const { return m_options.writeHeader; }
    bool writeHeaderFirstAppendOnly() const { return m_options.writeHeaderFirstAppendOnly; }
    void setWriteHeader(bool writeHeader, bool firstAppendOnly)
    {
        m_options.writeHeader = writeHeader;
        m_options.writeHeaderFirstAppendOnly = firstAppendOnly;
    }
    bool useStyleTemplate() const { return m_options.useStyleTemplate; }
    void setUseStyleTemplate(bool use) { m_options.useStyleTemplate = use; }
    QString styleTemplatePath() const { return m_options.styleTemplatePath; }
    void setStyleTemplatePath(const QString &path) { m_options.styleTemplatePath = path; }
    // The option, or with expanded the option with its placeholders expanded like a path.
    QString fileComment(bool expanded) const;
    void setFileComment(const QString &comment) { m_options.fileComment = comment; }
    void loadLastUsedOptions();

    // Document texts not yet resolved against upstream columns.
    bool hasPendingParameters() const { return m_pending; }
    QString pendingFilesColumn() const { return m_pendingFilesColumn; }
    QString pendingExcelColumnFormats() const { return m_pendingExcelFormats; }
    QString pendingJsonColumnTypes() const { return m_pendingJsonTypes; }
    const QHash<ColumnId, ExcelCellType> &excelColumnFormatMap() const
    {
        return m_options.excelColumnFormatMap;
    }
    const QHash<ColumnId, JsonType> &jsonColumnTypeMap() const { return m_options.jsonColumnTypeMap; }

    // Per-column choices, indexed like the upstream columns.
    Node *upstreamNode() const;
    // False when the one upstream item has no columns, or an item above it lacks a connection it
    // needs: there is nothing to write then. True without an upstream item.
    bool upstreamHasData() const;
    // Why there is nothing to write, empty when there is.
    QString nothingToWriteReason() const;
    ExcelCellType excelCellTypeForColumn(int column) const;
    JsonType jsonTypeForColumn(int column) const;
    // For the item pane and the document writer. While the upstream item has no columns these
    // give the values as last resolved or read, never an empty list or 0.
    QList<ExcelCellType> excelColumnFormats() const;
    QList<JsonType> jsonColumnTypes() const;
    int filesColumnNumber() const;
    void setExcelColumnFormats(const QList<ExcelCellType> &formats);
    void setJsonColumnTypes(const QList<JsonType> &types);

    // Paths
    QString pathWithoutSheetVars() const { return m_pathWithoutSheetVars; }
    QString sheetVarsReplaced() const { return m_sheetVarsReplaced; }
    // Every file (with its sheet for workbooks) the last run wrote; command-line and batch runs
    // list them.
    QStringList lastWrittenPaths() const { return m_lastWrittenPaths; }
    QString displayPath(bool withSheet) const;
    QString pathWithAliasPlaceholders(bool withSheet, bool addPlaceholders) const;
    bool encodingApplies() const { return outputEncodingApplies(fileType()); }
    bool bomApplies() const { return outputBomApplies(fileType(), encoding()); }

    // Writing
    bool write();
    bool writeSingleFile(const QString &path, const QString &sheet, const Dataset &data,
                         const QMap<int, ExcelCellType> &excelFormats, const QMap<int, QString> &dateFormats,
                         const QMap<int, JsonType> &jsonTypes);
    bool writeTextFile(const QString &path, const Dataset &data, const QMap<int, JsonType> &jsonTypes);
    bool writeExcelFile(const QString &path, const QString &sheet, const Dataset &data,
                        const QMap<int, ExcelCellType> &excelFormats, const QMap<int, QString> &dateFormats);
    bool writeMultipleFiles();
    void expandPathPlaceholders(QString &path, QString &sheet) const;
    bool shouldWriteBom(const QString &path) const;
    bool shouldWriteHeader(const QString &path, const QString &sheet) const;
    QMap<int, JsonType> resolvedJsonTypes() const;
    QMap<int, ExcelCellType> resolvedExcelFormats(QMap<int, QString> &dateFormats) const;
    void checkXmlTagName(const QString &name);

    // Node
    Node *clone() const override;
    QString name() const override;
    QString longName() const override;
    QColor outlineColor(bool enabled) const override;
    QColor fillColor(bool enabled) const override;
    QColor textColor(bool enabled) const override;
    bool readyToProcess() const override { return allUpstreamUpToDate(); }
    int cornerStyle() const override { return 0; }
    int maxInputs() const override { return 1; }
    int maxOutputs() const override { return 0; }
    void process(bool processDownstream, bool releaseUpstream) override;
    QVariantList comparisonValues() const override;
    QString helpText() const override;
    QString helpTopic() const override;
    void applyPendingParameters() override;
    void remapColumns(const QHash<int, int> &nodeIdMap) override;
    KeyValueList descriptionItems(bool compact, bool detailed) const override;
    KeyValueList optionItems(bool compact) const override;
    QString resultText() const override;

private:
    // A writer over this item's options and location; lines go to the item's lists when given.
    OutputNodeWriter makeWriter(QStringList *warnings = nullptr, QStringList *info = nullptr) const;
    void keepWriterResults(const OutputNodeWriter &writer);
    bool writeStep();
    const Dataset *upstreamData() const;
    // Remembers the column choices while upstream columns are there to resolve them.
    void rememberColumnChoices() const;

    OutputNodeOptions m_options;
    bool m_pending = false;
    QString m_pendingFilesColumn;
    QString m_pendingExcelFormats;
    QString m_pendingJsonTypes;
    QString m_pathWithoutSheetVars;
    QString m_sheetVarsReplaced;
    QStringList m_lastWrittenPaths;
    // The column choices as last resolved, for when upstream has no columns.
    mutable QList<ExcelCellType> m_knownExcelFormats;
    mutable QList<JsonType> m_knownJsonTypes;
    mutable int m_knownFilesColumnNumber = 0;
};

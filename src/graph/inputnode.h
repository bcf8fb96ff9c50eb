#pragma once

#include "graph/ionode.h"

#include "formats/input/inputnodecontext.h"
#include "formats/input/inputreader.h"

#include <QList>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

// The item that brings data into the graph: it reads a dataset from a file, or from pasted
// clipboard text, with its reading options, and hands it to the items below it. It can watch
// its file and ask for a re-read after the file changed.
class InputNode : public IONode, public InputNodeContext
{
    Q_OBJECT

public:
    // A new input of a file; the caller then applies the remembered options.
    InputNode(FileType fileType, const QString &path, const QString &sheet, const QString &alias);
    // A new input of pasted text; the caller then applies the remembered options.
    InputNode(FileType fileType, const QString &text);
    // An input with every value, as documents and copies give them.
    InputNode(SourceKind medium, int id, FileType fileType, const QString &comment, const QString &path,
              const QString &sheet, const QString &text, bool hasHeader, Delimiter delimiter,
              QChar customDelimiter, bool ignoreRepeatedDelimiters, Quoting quoting,
              ColumnWidthsMode autoFixedWidths, const QList<int> &fixedWidths, const QString &encoding,
              bool trimWhitespace, bool simplifyWhitespace, bool ignoreEmptyRows, int ignoredRows,
              bool ignoreEmptyColumns, bool ignoreExcelHiddenColumns, bool ignoreExcelHiddenRows,
              MetaInfoPosition showMetaInfo, const QString &metaInfoText, const QString &metaInfoColumnName,
              const Schema &schema, const QString &alias, JsonArrayLayout jsonArraysAsRows, bool watching);
    ~InputNode() override;

    enum { Type = InputNodeType };
    int type() const override { return Type; }

    // The options remembered for this file type and suffix, or for pasted text.
    void loadLastUsedOptions();

    // Options
    QString text() const { return m_text; }
    // 0 no header, 1 the first row is the header, 2 guess at the next read that succeeds.
    int headerOption() const { return m_options.headerOption; }
    bool ignoreRepeatedDelimiters() const { return m_options.ignoreRepeatedDelimiters; }
    Quoting quoting() const { return m_options.quoting; }
    ColumnWidthsMode autoFixedWidths() const { return m_options.autoFixedWidths; }
    QList<int> fixedWidths() const { return m_options.fixedWidths; }
    // The first lines of the last fixed-width read, for the width editor.
    QStringList fixedWidthSample() const { return m_options.fixedWidthSample; }
    bool trimWhitespace() const { return m_options.trimWhitespace; }
    bool simplifyWhitespace() const { return m_options.simplifyWhitespace; }
    bool ignoreEmptyRows() const { return m_options.ignoreEmptyRows; }
    int ignoredRows() const { return m_options.ignoredRows; }
    bool ignoreEmptyColumns() const { return m_options.ignoreEmptyColumns; }
    bool ignoreExcelHiddenColumns() const { return m_options.ignoreExcelHiddenColumns; }
    bool ignoreExcelHiddenRows() const { return m_options.ignoreExcelHiddenRows; }
    MetaInfoPosition showMetaInfo() const { return m_showMetaInfo; }
    QString metaInfoText() const { return m_metaInfoText; }
    QString metaInfoColumnName() const { return m_metaInfoColumnName; }
    Schema schema() const { return m_options.schema; }
    JsonArrayLayout jsonArraysAsRows() const { return m_options.jsonArraysAsRows; }
    bool watching() const { return m_options.watching; }
    // The column names as read, before the schema.
    QStringList fileColumnNames() const { return m_options.fileColumnNames; }
    bool hasEncodingOption() const;

    void setFixedWidths(const QList<int> &widths) { m_options.fixedWidths = widths; }
    void setAutoFixedWidths(ColumnWidthsMode mode) { m_options.autoFixedWidths = mode; }
    void setJsonArraysAsRows(JsonArrayLayout layout) { m_options.jsonArraysAsRows = layout; }
    // Applies to the dataset at once.
    void setHasHeader(bool hasHeader);
    void setIgnoreEmptyColumns(bool ignore) { m_options.ignoreEmptyColumns = ignore; }
    void setIgnoreEmptyRows(bool ignore) { m_options.ignoreEmptyRows = ignore; }
    void setIgnoreExcelHiddenColumns(bool ignore) { m_options.ignoreExcelHiddenColumns = ignore; }
    void setIgnoreExcelHiddenRows(bool ignore) { m_options.ignoreExcelHiddenRows = ignore; }
    void setIgnoreRepeatedDelimiters(bool ignore) { m_options.ignoreRepeatedDelimiters = ignore; }
    void setMetaInfo(MetaInfoPosition position, const QString &text, const QString &columnName);
    void setIgnoredRows(int rows) { m_options.ignoredRows = rows; }
    void setQuoting(Quoting quoting) { m_options.quoting = quoting; }
    void setSchema(const Schema &schema) { m_options.schema = schema; }
    void setSimplifyWhitespace(bool simplify) { m_options.simplifyWhitespace = simplify; }
    void setTrimWhitespace(bool trim) { m_options.trimWhitespace = trim; }
    // Stores the text and clears path and sheet; the item needs updating.
    void setClipboardText(const QString &text);
    // Clears the pasted text as well.
    void setPathAndSheet(const QString &path, const QString &sheet) override;

    // The file watch. Switching watching on watches the path at once.
    void setWatching(bool watching);
    // Copies of the graph (undo snapshots, batch runs) are told false and never watch, not even
    // after a read; the live graph is told true and watches again if the input is watching.
    void updateFileWatch(bool watch);
    // The paths under watch: the file while it is watched, else none.
    QStringList watchedFiles() const;
    // The wait after the last change of the file, and the retry while the graph runs. Tests
    // shorten them.
    static void setFileWatchDelays(int changeDelayMs, int runningRetryMs);

    // Node
    Node *clone() const override;
    QString name() const override;
    QColor outlineColor(bool enabled) const override;
    QColor fillColor(bool enabled) const override;
    QColor textColor(bool enabled) const override;
    bool readyToProcess() const override { return true; }
    // The option until something was read, then the dataset's own flag.
    bool hasHeader() const override;
    int maxInputs() const override { return 0; }
    int maxOutputs() const override;
    void process(bool processDownstream, bool releaseUpstream) override;
    void connectToScene(QObject *scene) override;
    QVariantList comparisonValues() const override;
    QString helpText() const override;
    QString helpTopic() const override;
    void applyPendingParameters() override { }
    void remapColumns(const QHash<int, int> &) override { }
    KeyValueList descriptionItems(bool compact, bool detailed) const override;
    KeyValueList optionItems(bool compact) const override;
    QString resultText() const override;

    // The reading's view of the item
    using Node::dataset;
    using Node::info;
    using Node::warnings;
    void processReading(bool processDownstream, bool releaseUpstream,
                        const std::function<bool()> &read) override;
    Dataset &dataset() override { return m_dataset; }
    QStringList &warnings() override { return m_warnings; }
    QStringList &info() override { return m_info; }
    NodeStatus status() const override { return Node::status(); }
    void setStatus(NodeStatus status, bool propagate) override { Node::setStatus(status, propagate); }
    // No when the first row holds a number or a date of the date formats, or there is at most
    // one row.
    bool firstRowLooksLikeHeader() override;
    // Puts the expanded meta information text where the option asks, after a good read.
    void addMetaInfo() override;
    void identifyColumns() override { Node::identifyColumns(); }
    void duplicateHeaderReport() override { IONode::duplicateHeaderReport(); }
    void watchFile(const QString &path) override;
    void stopWatching() override;
    void onProcessed(double fraction) override { Node::onProcessed(fraction); }
    void reportProgress(qint64 done, qint64 total, qint64 every, double from, double to) override
    {
        Node::reportProgress(done, total, every, from, to);
    }

signals:
    void sourceChanged(Node *node);

public slots:
    void onFileChanged();
    void onDelayedImport();

private:
    InputSource source() const;
    void startDelay(int milliseconds);

    QString m_text;
    InputOptions m_options;
    MetaInfoPosition m_showMetaInfo = MetaInfoPosition::NotAdded;
    QString m_metaInfoText;
    QString m_metaInfoColumnName = QStringLiteral("Meta Info");
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_delayTimer = nullptr;
    // Set on copies of the graph: no watch is armed, whatever watching says.
    bool m_watchSuspended = false;
};

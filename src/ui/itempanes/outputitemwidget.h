#pragma once

#include "core/enums.h"
#include "core/filetypes.h"
#include "graph/outputnode.h"
#include "ui/itempanes/itemwidget.h"

#include <QPointer>

class BrowseFileWidget;
class DelimWidget;
class DelayedEditLineEdit;
class ExcelColumnFormatsWidget;
class HighlightEmptyLineEdit;
class JsonColumnTypesWidget;
class NodeColumnComboBox;
class QCheckBox;
class QLineEdit;
class WriteHeaderWidget;
class WriteModeWidget;

// The item pane's editor of output items: every writing option that applies to the output's file
// type, stored in the node as it is edited, with the output's data below.
class OutputItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    OutputItemWidget(QWidget *parent, OutputNode *node);
    ~OutputItemWidget() override;

    OutputNode *outputNode() const { return m_outputNode; }

    // Enables the rows that the file type uses (and the byte order mark row when the encoding is
    // a Unicode one) and lays the form out again.
    void updateOptionRows();
    // The path or the files column rows, for single or multiple files.
    void updateOutputFilesRows();
    // "<None selected>" and the columns the output writes, with their samples.
    void refreshFilesColumnCombo();
    // Selects the type without reporting a change; nothing when the type is not offered.
    void selectFileType(FileType type);
    void updateHeaderText();
    // Runs the per-column dialog; true when the output took new choices.
    bool editExcelColumnFormats();
    bool editJsonColumnTypes();
    // Whether the check for outputs that write the same file follows the next run.
    bool isOverwriteCheckPending() const { return m_warnOverwritingOutput; }

    QComboBox *outputToCombo() const { return m_outputToCombo; }
    BrowseFileWidget *pathEditor() const { return m_pathEditor; }
    NodeColumnComboBox *filesColumnCombo() const { return m_filesColumnCombo; }
    QCheckBox *confirmFilesCheckBox() const { return m_confirmFilesCheckBox; }
    QComboBox *fileTypeCombo() const { return m_fileTypeCombo; }
    DelimWidget *delimWidget() const { return m_delimWidget; }
    QComboBox *quotingCombo() const { return m_quotingCombo; }
    QComboBox *lineEndingsCombo() const { return m_lineEndingsCombo; }
    QComboBox *encodingCombo() const { return m_encodingCombo; }
    QCheckBox *bomCheckBox() const { return m_bomCheckBox; }
    ExcelColumnFormatsWidget *excelFormatsWidget() const { return m_excelFormatsWidget; }
    QWidget *styleTemplateGroup() const { return m_styleTemplateGroup; }
    QCheckBox *useStyleTemplateCheckBox() const { return m_useStyleTemplateCheckBox; }
    BrowseFileWidget *styleTemplateEditor() const { return m_styleTemplateEditor; }
    JsonColumnTypesWidget *jsonTypesWidget() const { return m_jsonTypesWidget; }
    WriteModeWidget *writeModeWidget() const { return m_writeModeWidget; }
    WriteHeaderWidget *writeHeaderWidget() const { return m_writeHeaderWidget; }
    QCheckBox *removeEmptyCheckBox() const { return m_removeEmptyCheckBox; }
    QPlainTextEdit *xmlAboveRootEdit() const { return m_xmlAboveRootEdit; }
    HighlightEmptyLineEdit *xmlRootEdit() const { return m_xmlRootEdit; }
    QPlainTextEdit *xmlBelowRootEdit() const { return m_xmlBelowRootEdit; }
    HighlightEmptyLineEdit *xmlRowEdit() const { return m_xmlRowEdit; }
    QCheckBox *htmlEscapeCheckBox() const { return m_htmlEscapeCheckBox; }
    QLineEdit *fileCommentEdit() const { return m_fileCommentEdit; }
    DelayedEditLineEdit *aliasEdit() const { return m_aliasEdit; }
    QToolButton *editOutputButton() const { return m_editOutputButton; }
    QToolButton *showFolderButton() const { return m_showFolderButton; }

public slots:
    void onProcessChanges() override;
    void refreshData() override;
    void updateRunButton() override;
    void onProcessSelected() override;
    void optionsChanged(bool startTimer) override;

    void onOutputSingleOrMultiChanged();
    void onMultiFileColumnComboChanged();
    void onMultiFileConfirmCheckBoxToggled();
    void onPathChanged();
    void onFileTypeChanged();
    void onDelimiterChanged();
    void onQuoteDelimitedChanged();
    void onFileCommentEdited();
    void onLineEndingsChanged();
    void onEncodingChanged();
    void onBOMToggled();
    void onExcelOutputFormatChanged();
    void onExcelOutputFormatSetManual();
    void onUseExcelTemplateToggled();
    void onExcelTemplatePathChanged();
    void onJsonOutputTypeChanged();
    void onJsonOutputTypeSetManual();
    void onWriteModeChanged();
    void onExcelOverwriteModeChanged();
    void onClickedEditOutputFile();
    void onClickedShowOutputFolder();
    void onXmlAboveRootEdited();
    void onXmlRootEdited();
    void onXmlBelowRootEdited();
    void onXmlRowEdited();
    void onHtmlEscapeToggled();
    void onRemoveEmptyToggled();
    void onWriteHeaderChanged();
    void onAliasEdited();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createOptionRows();
    // The rows of createOptionRows, in their order: where the output goes and its type, the text
    // files' options, the options of the other formats, the XML and HTML options, and how the file
    // is written.
    void createTargetRows();
    void createTextRows();
    void createFormatRows();
    void createMarkupRows();
    void createWriteRows();
    void createToolbar();
    // Stores the option, as the node now holds it, for new outputs of this type and extension.
    void rememberOption(const QString &key, const QVariant &value);
    // The node takes the path, and the type when the user agrees to the one its extension stands for.
    void applyPathChange(const QString &path);
    void offerExtensionChange();
    void repaintNode();

    QPointer<OutputNode> m_outputNode;
    QComboBox *m_outputToCombo = nullptr;
    BrowseFileWidget *m_pathEditor = nullptr;
    NodeColumnComboBox *m_filesColumnCombo = nullptr;
    QCheckBox *m_confirmFilesCheckBox = nullptr;
    QComboBox *m_fileTypeCombo = nullptr;
    DelimWidget *m_delimWidget = nullptr;
    QComboBox *m_quotingCombo = nullptr;
    QComboBox *m_lineEndingsCombo = nullptr;
    QComboBox *m_encodingCombo = nullptr;
    QCheckBox *m_bomCheckBox = nullptr;
    ExcelColumnFormatsWidget *m_excelFormatsWidget = nullptr;
    QWidget *m_styleTemplateGroup = nullptr;
    QCheckBox *m_useStyleTemplateCheckBox = nullptr;
    BrowseFileWidget *m_styleTemplateEditor = nullptr;
    JsonColumnTypesWidget *m_jsonTypesWidget = nullptr;
    WriteModeWidget *m_writeModeWidget = nullptr;
    WriteHeaderWidget *m_writeHeaderWidget = nullptr;
    QCheckBox *m_removeEmptyCheckBox = nullptr;
    QPlainTextEdit *m_xmlAboveRootEdit = nullptr;
    HighlightEmptyLineEdit *m_xmlRootEdit = nullptr;
    QPlainTextEdit *m_xmlBelowRootEdit = nullptr;
    HighlightEmptyLineEdit *m_xmlRowEdit = nullptr;
    QCheckBox *m_htmlEscapeCheckBox = nullptr;
    DelayedEditLineEdit *m_aliasEdit = nullptr;
    QToolButton *m_editOutputButton = nullptr;
    QToolButton *m_showFolderButton = nullptr;
    // Set by the edits that can make two outputs write the same file; taken by the next run.
    bool m_warnOverwritingOutput = false;
    QLineEdit *m_fileCommentEdit = nullptr;
};

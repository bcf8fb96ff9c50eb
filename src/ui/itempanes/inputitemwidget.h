#pragma once

#include "core/filetypes.h"
#include "graph/inputnode.h"
#include "ui/itempanes/itemwidget.h"

#include <QPointer>

class BrowseFileWidget;
class DelayedEditLineEdit;
class DelimWidget;
class FixedWidthAutoManualWidget;
class HLayoutWidget;
class MetaInfoWidget;
class QCheckBox;
class QComboBox;
class QSpinBox;
class SchemaWidget;

// The item pane's editor of input items: every reading option that applies to the input's type
// and medium, the file path or the clipboard import, and the input's data. Each option edit is
// one undo step, is remembered for new inputs of the same kind where that helps, and marks the
// input and everything below it for reading again.
class InputItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    InputItemWidget(QWidget *parent, InputNode *node);
    ~InputItemWidget() override;

    InputNode *inputNode() const { return m_inputNode; }

    // The option controls; null where the input's medium has none.
    BrowseFileWidget *pathWidget() const { return m_browseFileWidget; }
    QComboBox *fileTypeComboBox() const { return m_fileTypeComboBox; }
    QCheckBox *watchCheckBox() const { return m_watchCheckBox; }
    DelimWidget *delimWidget() const { return m_delimWidget; }
    QCheckBox *ignoreRepeatedDelimCheckBox() const { return m_ignoreRepeatedDelimCheckBox; }
    QComboBox *quotingComboBox() const { return m_quotingComboBox; }
    FixedWidthAutoManualWidget *fixedWidthWidget() const { return m_fixedWidthWidget; }
    QComboBox *encodingComboBox() const { return m_encodingComboBox; }
    HLayoutWidget *whitespaceGroup() const { return m_whitespaceGroup; }
    QCheckBox *trimCheckBox() const { return m_trimCheckBox; }
    QCheckBox *simplifyCheckBox() const { return m_simplifyCheckBox; }
    QComboBox *longWideComboBox() const { return m_longWideComboBox; }
    QCheckBox *hasHeaderCheckBox() const { return m_hasHeaderCheckBox; }
    QSpinBox *ignoreRowsSpinBox() const { return m_ignoreRowsSpinBox; }
    HLayoutWidget *ignoreEmptyGroup() const { return m_ignoreEmptyGroup; }
    QCheckBox *ignoreEmptyRowsCheckBox() const { return m_ignoreEmptyRowsCheckBox; }
    QCheckBox *ignoreEmptyColumnsCheckBox() const { return m_ignoreEmptyColumnsCheckBox; }
    HLayoutWidget *ignoreHiddenGroup() const { return m_ignoreHiddenGroup; }
    QCheckBox *ignoreHiddenColumnsCheckBox() const { return m_ignoreHiddenColumnsCheckBox; }
    QCheckBox *ignoreHiddenRowsCheckBox() const { return m_ignoreHiddenRowsCheckBox; }
    QToolButton *importButton() const { return m_importButton; }
    MetaInfoWidget *metaInfoWidget() const { return m_metaInfoWidget; }
    SchemaWidget *schemaWidget() const { return m_schemaWidget; }
    DelayedEditLineEdit *aliasEdit() const { return m_aliasEdit; }
    QToolButton *editButton() const { return m_editButton; }
    QToolButton *folderButton() const { return m_folderButton; }

    // The reader may have changed the header flag: the box follows it.
    void refreshData() override;
    void updateRunButton() override;
    void onProcessSelected() override;
    void onClickedRunButton() override;

public slots:
    void onClickedImportFromClipboard();
    void onPathChanged();
    void onFileTypeChanged();
    void onDelimiterChanged();
    void onToggledIgnoreRepeatedDelim();
    void onQuotingChanged();
    void onFixedWidthAutoManualChanged();
    void onFixedWidthSetManualCols();
    void onEncodingChanged();
    void onClickedEditInput();
    void onClickedShowOutputFolder();
    void onToggledHasHeader(bool hasHeader);
    void onToggledTrimWhitespace(bool trim);
    void onToggledSimplifyWhitespace(bool simplify);
    void onToggledIgnoreEmptyRows(bool ignore);
    void onToggledIgnoreEmptyCols(bool ignore);
    void onToggledIgnoreHiddenExcelCols(bool ignore);
    void onToggledIgnoreHiddenExcelRows(bool ignore);
    void onLongWideChanged();
    void onToggledWatch(bool watch);
    void onIgnoreRowsChanged(int value);
    void onMetaInfoChanged();
    void onSchemaChanged();
    void onAliasEdited();
    void onShowWideLongTip();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createOptions();
    void createButtonRow();
    QComboBox *createComboBox();
    QCheckBox *createCheckBox(const QString &text, bool checked, const QString &toolTip);
    HLayoutWidget *createGroup(QCheckBox *first, QCheckBox *second);
    // Shows the rows that the input's type and medium take, and lays the form out again.
    void applyEnablementRules();
    void rememberDefault(const QString &key, const QVariant &value);
    // Asks whether to switch to the type and, on Yes, selects it in the combo without its signal.
    bool askToChangeFileType(FileType type);
    void selectFileType(FileType type);
    // Runs the manual widths dialog; true when it stored new widths.
    bool runManualWidthsDialog();

    QPointer<InputNode> m_inputNode;
    BrowseFileWidget *m_browseFileWidget = nullptr;
    QComboBox *m_fileTypeComboBox = nullptr;
    QCheckBox *m_watchCheckBox = nullptr;
    DelimWidget *m_delimWidget = nullptr;
    QCheckBox *m_ignoreRepeatedDelimCheckBox = nullptr;
    QComboBox *m_quotingComboBox = nullptr;
    FixedWidthAutoManualWidget *m_fixedWidthWidget = nullptr;
    QComboBox *m_encodingComboBox = nullptr;
    HLayoutWidget *m_whitespaceGroup = nullptr;
    QCheckBox *m_trimCheckBox = nullptr;
    QCheckBox *m_simplifyCheckBox = nullptr;
    QComboBox *m_longWideComboBox = nullptr;
    QCheckBox *m_hasHeaderCheckBox = nullptr;
    QSpinBox *m_ignoreRowsSpinBox = nullptr;
    HLayoutWidget *m_ignoreEmptyGroup = nullptr;
    QCheckBox *m_ignoreEmptyRowsCheckBox = nullptr;
    QCheckBox *m_ignoreEmptyColumnsCheckBox = nullptr;
    HLayoutWidget *m_ignoreHiddenGroup = nullptr;
    QCheckBox *m_ignoreHiddenColumnsCheckBox = nullptr;
    QCheckBox *m_ignoreHiddenRowsCheckBox = nullptr;
    QToolButton *m_importButton = nullptr;
    MetaInfoWidget *m_metaInfoWidget = nullptr;
    SchemaWidget *m_schemaWidget = nullptr;
    DelayedEditLineEdit *m_aliasEdit = nullptr;
    QToolButton *m_editButton = nullptr;
    QToolButton *m_folderButton = nullptr;
};

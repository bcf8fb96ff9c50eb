#pragma once

#include "core/columnid.h"
#include "ui/itempanes/itemwidget.h"

#include <QHash>
#include <QList>
#include <QPointer>

class ColorButton;
class QCheckBox;
class QPushButton;
class Transform;
class TransformNode;

// The item pane's editor of transform items: one editor per parameter of the transform, and the
// transform's result in the data tab with export and comparison tools. Every parameter edit marks
// the item and everything below it for processing and, with auto-run on, restarts the delay.
class TransformItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    TransformItemWidget(QWidget *parent, TransformNode *node);
    ~TransformItemWidget() override;

    TransformNode *transformNode() const { return m_transformNode; }
    // The first parameter editor for the parameter name, or null.
    QWidget *parameterWidget(const QString &name) const;
    QList<QWidget *> parameterWidgets() const { return m_parameterWidgets; }
    // Each editor is enabled by the transform's enabled states and takes its tool tip again.
    void updateParameterEnabledStates();
    // The script editors' Evaluate buttons are shown only with auto-run on.
    void updateScriptEvaluateButtons();

    QToolButton *exportButton() const { return m_exportButton; }
    QToolButton *editTempButton() const { return m_editTempButton; }
    // "Explore Keys..." or "Explore Duplicates..."; null for the other transforms.
    QPushButton *exploreButton() const { return m_exploreButton; }
    // The compare-changes row: null for a transform that cannot compare its changes.
    QCheckBox *compareCheckBox() const { return m_compareCheckBox; }
    QList<QWidget *> compareWidgets() const;
    // The error, warning and information colours: empty but for verification.
    QList<ColorButton *> verifyColorButtons() const { return m_verifyColorButtons; }

    void onProcessChanges() override;
    // Editors whose upstream columns changed since they loaded are loaded again.
    void refreshData() override;
    void transformNodeDataChanged(TransformNode *node) override;
    void updateUITheme() override;
    void updateRunButton() override;
    void onProcessSelected() override;
    void optionsChanged(bool startTimer) override;
    void updateDataButtons() override;

protected:
    void showEvent(QShowEvent *event) override;

protected slots:
    void onClickedExport();
    void onParameterChange(bool startTimer);
    void onProcessNow();
    void onParameterInteraction();
    void onCompareToggled();
    void onPrevChange();
    void onNextChange();
    void onChangeMessage(const QString &message);
    void onChangeColorChanged(const QColor &color);
    void onVerifyFailErrorColorChanged(const QColor &color);
    void onVerifyFailWarningColorChanged(const QColor &color);
    void onVerifyFailInfoColorChanged(const QColor &color);
    void onExploreKeys();
    void onExploreDuplicates();
    void onShowExploreKeysTip();
    void onShowDuplicatesKeyTip();

private:
    // What an editor's columns were loaded from: the bound item, whether it was processed and its
    // column identities.
    struct LoadedColumns
    {
        QPointer<QObject> nodeObject;
        bool bound = false;
        bool processed = false;
        QList<ColumnId> columns;
        bool operator==(const LoadedColumns &other) const;
    };

    void createParameterWidgets();
    void addCompareRow();
    void addVerifyRow();
    void addExploreRow(const QString &text, const QString &toolTip, void (TransformItemWidget::*slot)(),
                       void (TransformItemWidget::*tipSlot)());
    LoadedColumns loadedColumnsOf(QWidget *editor) const;
    void reloadStaleEditors();

    // The item's transform; null once the item was deleted.
    Transform *transform() const;

    QPointer<TransformNode> m_transformNode;
    QList<QWidget *> m_parameterWidgets;
    QHash<QWidget *, LoadedColumns> m_loadedColumns;
    QToolButton *m_exportButton = nullptr;
    QToolButton *m_editTempButton = nullptr;
    QPushButton *m_exploreButton = nullptr;
    QCheckBox *m_compareCheckBox = nullptr;
    QToolButton *m_nextChangeButton = nullptr;
    QToolButton *m_previousChangeButton = nullptr;
    QLabel *m_changeMessageLabel = nullptr;
    QLabel *m_changeColorLabel = nullptr;
    ColorButton *m_changeColorButton = nullptr;
    QList<ColorButton *> m_verifyColorButtons;
};

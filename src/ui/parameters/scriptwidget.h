#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class SingleColumnFilteredWidget;

// A script edit with a caption, a picker that inserts column references, an Evaluate button and
// a button that expands the edit to the height of the screen.
class ScriptWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ScriptWidget(QWidget *parent);

    QSize sizeHint() const override;
    void updateIcons();

    QLabel *label() const { return m_label; }
    QToolButton *expandButton() const { return m_expandToolButton; }
    QPlainTextEdit *scriptEdit() const { return m_scriptEdit; }
    SingleColumnFilteredWidget *columnValueComboBox() const { return m_columnValueComboBox; }
    QPushButton *evalButton() const { return m_evalButton; }

public slots:
    void onExpandChanged();

protected:
    QLabel *m_label = nullptr;
    QToolButton *m_expandToolButton = nullptr;
    QPlainTextEdit *m_scriptEdit = nullptr;
    SingleColumnFilteredWidget *m_columnValueComboBox = nullptr;
    QPushButton *m_evalButton = nullptr;
};

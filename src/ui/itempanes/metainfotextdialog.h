#pragma once

#include <QDialog>

class HighlightEmptyLineEdit;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;

// Edits an input's meta information text, with a list of the variables to insert, and the name
// of the column it goes into when it is added to every row.
class MetaInfoTextDialog : public QDialog
{
    Q_OBJECT

public:
    MetaInfoTextDialog(QWidget *parent, const QString &text, const QString &columnName, bool fileVariables,
                       bool showColumnName);
    ~MetaInfoTextDialog() override;

    QString text() const;
    QString columnName() const;

    HighlightEmptyLineEdit *textEdit() const { return m_textEdit; }
    QComboBox *insertComboBox() const { return m_metaInfoComboBox; }
    HighlightEmptyLineEdit *columnNameEdit() const { return m_newColNameLineEdit; }
    QLabel *columnNameLabel() const { return m_newColNameLabel; }
    QPushButton *clearButton() const { return m_clearButton; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    void onVariableSelected();
    void onClearClicked();
    void onHelpRequested();

private:
    HighlightEmptyLineEdit *m_textEdit = nullptr;
    QPushButton *m_clearButton = nullptr;
    QComboBox *m_metaInfoComboBox = nullptr;
    QLabel *m_newColNameLabel = nullptr;
    HighlightEmptyLineEdit *m_newColNameLineEdit = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};

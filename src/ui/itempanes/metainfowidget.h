#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;

// The meta information option of the input pane: where the line goes, and a button that edits
// its text and column name. changed() reports every change; the pane reads the values back.
class MetaInfoWidget : public QWidget
{
    Q_OBJECT

public:
    // The position is a MetaInfoPosition value. File variables are offered for file inputs.
    MetaInfoWidget(QWidget *parent, int position, const QString &text, const QString &columnName,
                   bool fileVariables);

    int position() const;
    QString text() const { return m_text; }
    QString columnName() const { return m_columnName; }

    QComboBox *comboBox() const { return m_comboBox; }
    QToolButton *editButton() const { return m_editButton; }

signals:
    void changed();

public slots:
    void onShowChanged();
    void onExpandClicked();

private:
    // Runs the text dialog; true when it was accepted and its values taken.
    bool editText();

    QComboBox *m_comboBox = nullptr;
    QToolButton *m_editButton = nullptr;
    QString m_text;
    QString m_columnName;
    bool m_fileVariables = false;
    int m_previousPosition = 0;
};

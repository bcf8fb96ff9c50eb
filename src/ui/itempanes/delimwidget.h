#pragma once

#include "core/enums.h"

#include <QWidget>

class HighlightEmptyLineEdit;
class QComboBox;

// The delimiter chooser of the input and output panes: the delimiters in a list and, while
// "Custom" is chosen, a one-character field for the custom delimiter. Every change is reported
// by delimChanged(); the pane reads the values back.
class DelimWidget : public QWidget
{
    Q_OBJECT

public:
    // Inputs also offer "Automatic".
    DelimWidget(QWidget *parent, Delimiter delimiter, QChar customDelimiter, bool forInput);

    Delimiter delimiter() const;
    // The null character while the field is empty.
    QChar customDelimiter() const;

    QComboBox *comboBox() const { return m_comboBox; }
    HighlightEmptyLineEdit *customEdit() const { return m_customEdit; }

signals:
    void delimChanged();

public slots:
    void onComboChanged();

private:
    QComboBox *m_comboBox = nullptr;
    HighlightEmptyLineEdit *m_customEdit = nullptr;
};

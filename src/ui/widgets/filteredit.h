#pragma once

#include <QLineEdit>

class QAction;

// A line edit for filter text with a search icon and, when asked for, a clear button.
class FilterEdit : public QLineEdit
{
    Q_OBJECT

public:
    FilterEdit(QWidget *parent, const QString &placeholderText, bool clearButton);

    // Re-creates the search and clear icons for the current theme.
    void updateIcons();
    void setHintText(const QString &text) { setPlaceholderText(text); }

protected:
    // Escape clears the filter.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *m_searchAction = nullptr;
};

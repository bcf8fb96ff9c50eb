#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;
struct ColumnChoiceFamily;

// The mode chooser of a per-column output choice: Automatic, one fixed choice or Manual, with a
// "…" button, shown only in Manual, that asks for the choice of each column.
class ColumnChoiceModeWidget : public QWidget
{
    Q_OBJECT

public:
    ColumnChoiceModeWidget(QWidget *parent, const ColumnChoiceFamily &family, int mode);

    int currentIndex() const;
    QComboBox *comboBox() const { return m_combo; }
    QToolButton *editButton() const { return m_editButton; }

signals:
    // The user chose another mode; the button is already shown or hidden.
    void comboChanged();
    void manualEditClicked();

public slots:
    void onComboChanged();

private:
    void updateEditButton();

    QComboBox *m_combo = nullptr;
    QToolButton *m_editButton = nullptr;
};

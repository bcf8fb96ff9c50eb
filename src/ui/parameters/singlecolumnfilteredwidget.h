#pragma once

#include <QWidget>

class ColumnComboBox;
class CompleterComboBox;
class QToolButton;

// A column combo box with a filter button: checking the button swaps the combo for an editable
// box in which typing narrows the column names.
class SingleColumnFilteredWidget : public QWidget
{
    Q_OBJECT

public:
    // compact is for table cells.
    SingleColumnFilteredWidget(QWidget *parent, bool compact);
    ~SingleColumnFilteredWidget() override;

    // Names may list a no-column entry first without a sample for it; the filter then leaves it
    // out. Reports no change.
    void setColumns(const QStringList &names, const QStringList &samples, int current);
    // Appends a "Column N" entry without a sample, left out of the filter, and makes it current
    // without reporting a change; returns its index.
    int addNumberedColumn(int number);
    int currentIndex() const;
    // An index past the end selects position 0.
    void setCurrentIndex(int index);
    int count() const;
    QString itemText(int index) const;
    bool isPopupVisible() const;
    bool isUserBusy() const;
    void setHighlightIfNoneSelected(bool on);
    void setHorizontalStretch(int stretch);
    // The combo's tool tip.
    void setToolTip(const QString &text);
    void updateIcons();

    QToolButton *filterButton() const { return m_filterButton; }
    ColumnComboBox *comboBox() const { return m_comboBox; }
    CompleterComboBox *completerComboBox() const { return m_completerComboBox; }

signals:
    void currentIndexChanged(int index);

private slots:
    void onToggled(bool on);
    void onCompleterFinished();

private:
    QToolButton *m_filterButton = nullptr;
    ColumnComboBox *m_comboBox = nullptr;
    CompleterComboBox *m_completerComboBox = nullptr;
    bool m_noneEntryFirst = false;
};

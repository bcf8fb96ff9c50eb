#pragma once

#include <QHash>
#include <QWidget>

class BarDelegate;
class DelayedFilterEdit;
class Node;
class QCheckBox;
class QTableWidget;
class QToolButton;
class SamplingComboBox;

// The Characters page of an item pane: how many characters of each class every column holds,
// counted over a sample of the rows when the page is visible and the data changed.
class CharsWidget : public QWidget
{
    Q_OBJECT

public:
    CharsWidget(QWidget *parent, Node *node);
    ~CharsWidget() override;

    // Marks the counts out of date and, when changed and visible, counts again at once.
    void setColumn(bool changed);
    void markOutOfDate(bool changed) { setColumn(changed); }
    void setDataFont(const QFont &font);
    void updateUITheme();
    void analyse();

    QTableWidget *table() const { return m_table; }
    SamplingComboBox *samplingCombo() const { return m_samplingCombo; }
    bool isOutOfDate() const { return m_dataChanged; }

protected:
    void showEvent(QShowEvent *event) override;

protected slots:
    void onSamplesComboChanged();
    void onBarsToggled();
    void onColumnsFilterTextChanged();
    void onToggledFilterButton();
    void onUpdateScrollButtons();
    void onScrollXLeft();
    void onScrollLeft();
    void onScrollRight();
    void onScrollXRight();
    void onClickedClipboard();

private:
    QToolButton *addToolButton(const QString &iconFile, const QString &toolTip);

    Node *m_node;
    bool m_dataChanged = true;
    SamplingComboBox *m_samplingCombo = nullptr;
    QCheckBox *m_barsCheckBox = nullptr;
    QToolButton *m_filterButton = nullptr;
    DelayedFilterEdit *m_filterEdit = nullptr;
    QToolButton *m_scrollXLeftButton = nullptr;
    QToolButton *m_scrollLeftButton = nullptr;
    QToolButton *m_scrollRightButton = nullptr;
    QToolButton *m_scrollXRightButton = nullptr;
    QTableWidget *m_table = nullptr;
    BarDelegate *m_barDelegate = nullptr;
    QToolButton *m_clipboardButton = nullptr;
    QHash<QToolButton *, QString> m_buttonIcons;
};

#pragma once

#include "core/columnid.h"
#include "core/enums.h"

#include <QHash>
#include <QWidget>

class HighlightEmptyLineEdit;
class NodeColumnComboBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
struct SplitRowsSettings;

// Where to cut each row: before columns whose name passes a test, every N columns from a start
// column, or at repeated column names. The settings live only in the controls.
class SplitRowsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SplitRowsWidget(QWidget *parent);

    // The map gives each upstream column's row in the start column combo (column i is row i + 1).
    void setSettings(const SplitRowsSettings &settings, const QHash<ColumnId, int> &columnMap);
    SplitRowsSettings settings() const;

    int mode() const;
    ValueOperator matchOperator() const;
    QString matchValue() const;
    int times() const;
    int spacing() const;
    ColumnId startColumn() const;
    ColumnId columnForIndex(int row) const;
    bool isPopupShown() const;

    void updateEnabled();
    void refresh();

signals:
    void changed();

public slots:
    void onRadioSelectionChanged();
    void onTimesChanged();
    void onSpacingChanged();
    void onOperatorChanged();

protected:
    QRadioButton *m_matchingColNameRadioButton = nullptr;
    QComboBox *m_matchOperationComboBox = nullptr;
    HighlightEmptyLineEdit *m_matchValueEdit = nullptr;
    QRadioButton *m_everyNColsRadioButton = nullptr;
    QSpinBox *m_timesSpinBox = nullptr;
    QLabel *m_startingLabel = nullptr;
    NodeColumnComboBox *m_startColComboBox = nullptr;
    QLabel *m_everyLabel = nullptr;
    QSpinBox *m_everySpinBox = nullptr;
    QRadioButton *m_autoByColNameRadioButton = nullptr;

private:
    void updateHighlights();
    void updateSuffixes();

    QHash<ColumnId, int> m_columnMap;
    // While the combo offers no columns the stored start column cannot be shown; it is kept so
    // that editing another control does not drop it.
    ColumnId m_keptStartColumn;
};

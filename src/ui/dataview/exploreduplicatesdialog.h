#pragma once

#include "core/dataset.h"

#include <QDialog>
#include <QList>

#include <atomic>

class BarDelegate;
class DataTableView;
class MultipleColumnsWidget;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QSpinBox;
class QTabWidget;
class QToolButton;
class ValuesTableWidget;

// Tries the duplicate matching of a Dedupe transform on its upstream dataset; on OK the opener
// reads back the options the user settled on. The source is never changed.
class ExploreDuplicatesDialog : public QDialog
{
    Q_OBJECT

public:
    // closeness is 100 for exact matching, else the fuzzy threshold in percent.
    ExploreDuplicatesDialog(QWidget *parent, const Dataset &source, const QList<ColumnIndex> &columns,
                            int closeness, bool caseSensitive, bool ignoreWhitespace, bool ignorePunctuation);
    ~ExploreDuplicatesDialog() override;

    QList<ColumnIndex> selectedColumns() const;
    int matchTypeIndex() const;
    int closeness() const;
    bool caseSensitive() const;
    bool ignoreWhitespace() const;
    bool ignorePunctuation() const;

    bool isRunning() const { return m_running; }
    const Dataset &result() const { return m_result; }

public slots:
    // While a run is in progress, closing only asks the run to stop.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

protected slots:
    void onRunTip();
    void onColumnsChanged();
    void onCurrentMatchComboChanged();
    void onNextClicked();
    void onPrevClicked();
    void onRun();
    void onStop();
    void onProcessed(double progress, int nonDupesFound, int dupesFound);
    void onPopulateTable();
    void onHideUncheckedChanged();
    void onHideNonDupeRowsChanged();

private:
    void updateRunButton();
    void updateResultControls();
    void fillSummaries(const QHash<int, int> &dupesByCloseness, const QHash<int, int> &groupsByDupes,
                       int largestGroup, int closeness, int nonDupes, int dupes);
    static QString foundText(int nonDupes, int dupes);

    const Dataset *m_source;
    Dataset m_result;
    BarDelegate *m_barDelegate;
    std::atomic<bool> m_stopRequested {false};
    bool m_running = false;

    MultipleColumnsWidget *m_columnsListWidget;
    QComboBox *m_matchComboBox;
    QLabel *m_fuzzyLabel;
    QSpinBox *m_fuzzySpinBox;
    QCheckBox *m_caseSensitiveCheckBox;
    QCheckBox *m_ignoreSpacesCheckBox;
    QCheckBox *m_ignorePunctuationCheckBox;
    QToolButton *m_runToolButton;
    QToolButton *m_stopToolButton;
    QProgressBar *m_progressBar;
    QLabel *m_infoLabel;
    QTabWidget *m_tabWidget;
    QCheckBox *m_hideUncheckedColsCheckBox;
    QCheckBox *m_hideNonDupeRowsCheckBox;
    QToolButton *m_nextToolButton;
    QToolButton *m_prevToolButton;
    DataTableView *m_tableView;
    ValuesTableWidget *m_percentageTableWidget;
    ValuesTableWidget *m_matchesTableWidget;
    QDialogButtonBox *m_buttonBox;
};

/*
 * Runs the duplicate matcher on a dataset with options the user can change, then shows the marked
 * rows and two summary tables. A run happens on the GUI thread inside onPopulateTable: the matcher
 * reports progress to onProcessed, which lets events through so the dialog can repaint and Stop
 * can be pressed. Slots can therefore run in the middle of a run, and the shared flags m_running
 * and m_stopRequested keep a second run or a close from cutting in. The result replaces one member
 * dataset that the table stays bound to, and the highlighting, summaries and hidden rows are
 * derived from its added columns.
 */
#include "ui/dataview/exploreduplicatesdialog.h"

#include "core/columnanalysis.h"
#include "core/numbers.h"
#include "core/theming.h"
#include "graph/balloontips.h"
#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "transforms/row/dedupeprogress.h"
#include "transforms/row/duplicatematcher.h"
#include "ui/appaccess.h"
#include "ui/dataview/bardelegate.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/datatableview.h"
#include "ui/parameters/multiplecolumnswidget.h"
#include "ui/widgets/updateblocker.h"
#include "ui/widgets/valuestablewidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString exploreDuplicatesGeometryKey = QStringLiteral("explore_duplicates_window_geometry");
const QString pressRun = QStringLiteral("Press the 'Run' button");
// Offsets of the columns that the matcher adds, counted from the first one after the source's
// columns. With a source of 5 columns, these three are at indexes 7, 8 and 9 of the result.
constexpr int closenessColumn = 2;
constexpr int duplicateColumn = 3;
constexpr int duplicatesColumn = 4;

// Zero takes the plural form, as in "0 duplicates".
QString plural(int count, const QString &singular, const QString &pluralForm)
{
    return count == 1 ? singular : pluralForm;
}

// The delegate paints the count column. A Qt view does not take ownership of its delegate, so both
// summary tables can share one that belongs to the dialog.
ValuesTableWidget *summaryTable(QWidget *parent, const QStringList &labels, BarDelegate *delegate)
{
    auto *table = new ValuesTableWidget(parent);
    table->setNoDataText(pressRun);
    table->setColumnCount(labels.size());
    table->setHorizontalHeaderLabels(labels);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setItemDelegateForColumn(1, delegate);
    return table;
}

// The bar's length is the count's share of the total: 3 of 12 stores 0.25. With a total of 0 no
// fraction is stored, which avoids the division. The table owns the new items and deletes those
// they replace, so a rerun can write over old rows.
void setSummaryRow(QTableWidget *table, int row, const QString &label, int count, int total,
                   const QString &tip)
{
    auto *first = new QTableWidgetItem(label);
    auto *second = new QTableWidgetItem(QStringLiteral("%1").arg(count));
    second->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (total > 0)
        second->setData(BarDelegate::barFractionRole, double(count) / total);
    first->setToolTip(tip);
    second->setToolTip(tip);
    table->setItem(row, 0, first);
    table->setItem(row, 1, second);
}

} // namespace

// The source is kept by pointer and copied at the start of a run, so it must outlive the dialog.
// The columns come in 0-based, and a closeness of 100 or more selects exact matching.
ExploreDuplicatesDialog::ExploreDuplicatesDialog(QWidget *parent, const Dataset &source,
                                                 const QList<ColumnIndex> &columns, int closeness,
                                                 bool caseSensitive, bool ignoreWhitespace,
                                                 bool ignorePunctuation)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_source(&source)
{
    setWindowTitle(QStringLiteral("Explore Duplicates"));
    resize(797, 525);
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter);

    auto *top = new QWidget(splitter);
    auto *topLayout = new QVBoxLayout(top);
    auto *optionsRow = new QHBoxLayout;
    auto *columnsBox = new QVBoxLayout;
    columnsBox->addWidget(new QLabel(QStringLiteral("Columns to match:"), top));
    m_columnsListWidget = new MultipleColumnsWidget(top);
    m_columnsListWidget->setFocusPolicy(Qt::StrongFocus);
    m_columnsListWidget->setToolTip(
        QStringLiteral("Select columns. If no columns are selected a red border will be shown."));
    columnsBox->addWidget(m_columnsListWidget);
    optionsRow->addLayout(columnsBox, 1);
    auto *form = new QFormLayout;
    m_matchComboBox = new QComboBox(top);
    m_matchComboBox->addItems({QStringLiteral("Exact"), QStringLiteral("Fuzzy")});
    m_matchComboBox->setToolTip(
        QStringLiteral("Match type. Fuzzy matching allows matching of rows that are close, "
                       "but not identical.\nFuzzy matching is slower."));
    form->addRow(QStringLiteral("Matching:"), m_matchComboBox);
    m_fuzzyLabel = new QLabel(QStringLiteral("Closeness:"), top);
    m_fuzzySpinBox = new QSpinBox(top);
    m_fuzzySpinBox->setSuffix(QStringLiteral("%"));
    // The range ends at 99 because 100 means exact matching, which has its own entry in the combo
    // box.
    m_fuzzySpinBox->setRange(40, 99);
    m_fuzzySpinBox->setSingleStep(5);
    m_fuzzySpinBox->setToolTip(QStringLiteral(
        "How close the match has to be as a percentage to be considered a duplicate.\nE.g. setting it "
        "to 80 means text in checked columns must be at least 80% the same."));
    form->addRow(m_fuzzyLabel, m_fuzzySpinBox);
    m_caseSensitiveCheckBox = new QCheckBox(QStringLiteral("case sensitive"), top);
    m_caseSensitiveCheckBox->setToolTip(QStringLiteral("Check for case sensitive matching."));
    m_ignoreSpacesCheckBox = new QCheckBox(QStringLiteral("ignore whitespace"), top);
    m_ignoreSpacesCheckBox->setToolTip(QStringLiteral("Check to ignore whitespace during matching."));
    m_ignorePunctuationCheckBox = new QCheckBox(QStringLiteral("ignore punctuation"), top);
    m_ignorePunctuationCheckBox->setToolTip(QStringLiteral("Check to ignore punctuation during matching."));
    for (QCheckBox *box : {m_caseSensitiveCheckBox, m_ignoreSpacesCheckBox, m_ignorePunctuationCheckBox})
        form->addRow(box);
    optionsRow->addLayout(form);
    topLayout->addLayout(optionsRow);
    auto *runRow = new QHBoxLayout;
    runRow->setSpacing(4);
    m_runToolButton = new QToolButton(top);
    m_runToolButton->setIcon(themedIcon(QStringLiteral("run-all@2x.png")));
    m_runToolButton->setToolTip(
        QStringLiteral("Run dedupe with current options.\nCheck at least 1 column to run."));
    m_stopToolButton = new QToolButton(top);
    m_stopToolButton->setIcon(themedIcon(QStringLiteral("run-stop@2x.png")));
    m_stopToolButton->setToolTip(QStringLiteral("Stop current dedupe operation."));
    m_progressBar = new QProgressBar(top);
    m_progressBar->setValue(0);
    m_infoLabel = new QLabel(top);
    m_infoLabel->setAlignment(Qt::AlignCenter);
    runRow->addWidget(m_runToolButton);
    runRow->addWidget(m_stopToolButton);
    runRow->addWidget(m_progressBar);
    runRow->addWidget(m_infoLabel, 1);
    topLayout->addLayout(runRow);

    auto *bottom = new QWidget(splitter);
    auto *bottomLayout = new QVBoxLayout(bottom);
    auto *line = new QFrame(bottom);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    bottomLayout->addWidget(line);
    m_tabWidget = new QTabWidget(bottom);
    auto *dataTab = new QWidget(m_tabWidget);
    auto *dataLayout = new QVBoxLayout(dataTab);
    auto *hideRow = new QHBoxLayout;
    hideRow->setSpacing(4);
    m_hideUncheckedColsCheckBox = new QCheckBox(QStringLiteral("hide unchecked columns"), dataTab);
    m_hideUncheckedColsCheckBox->setToolTip(
        QStringLiteral("Hide columns that are not checked for duplicate matching."));
    m_hideNonDupeRowsCheckBox = new QCheckBox(QStringLiteral("hide rows with no duplicates"), dataTab);
    m_hideNonDupeRowsCheckBox->setToolTip(QStringLiteral("Hide rows with 0 duplicates"));
    m_nextToolButton = new QToolButton(dataTab);
    m_nextToolButton->setIcon(themedIcon(QStringLiteral("arrow-down@2x.png")));
    m_nextToolButton->setToolTip(QStringLiteral("Show next duplicate row."));
    m_prevToolButton = new QToolButton(dataTab);
    m_prevToolButton->setIcon(themedIcon(QStringLiteral("arrow-up@2x.png")));
    m_prevToolButton->setToolTip(QStringLiteral("Show previous duplicate row."));
    hideRow->addWidget(m_hideUncheckedColsCheckBox);
    hideRow->addWidget(m_hideNonDupeRowsCheckBox);
    hideRow->addStretch();
    hideRow->addWidget(m_nextToolButton);
    hideRow->addWidget(m_prevToolButton);
    dataLayout->addLayout(hideRow);
    m_tableView = new DataTableView(dataTab, false);
    dataLayout->addWidget(m_tableView);
    m_tabWidget->addTab(dataTab, QStringLiteral("Data"));
    auto *summaryTab = new QWidget(m_tabWidget);
    auto *summaryLayout = new QHBoxLayout(summaryTab);
    m_barDelegate = new BarDelegate(this);
    m_percentageTableWidget
        = summaryTable(summaryTab, {QStringLiteral("Closeness"), QStringLiteral("Matches")}, m_barDelegate);
    m_matchesTableWidget
        = summaryTable(summaryTab, {QStringLiteral("Matches"), QStringLiteral("Occurrences")}, m_barDelegate);
    summaryLayout->addWidget(m_percentageTableWidget);
    summaryLayout->addWidget(m_matchesTableWidget);
    m_tabWidget->addTab(summaryTab, QStringLiteral("Summary"));
    bottomLayout->addWidget(m_tabWidget);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, bottom);
    bottomLayout->addWidget(m_buttonBox);
    // With these factors, extra height goes to the results while the options keep theirs.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    m_tableView->setAlternatingRowColors(false);
    // The table is bound to the result while it is still empty; a run assigns to the same member,
    // so the address stays valid and a refresh is enough.
    m_tableView->setDataset(&m_result, nullptr, nullptr);
    m_tableView->setNoDataText(pressRun);

    // The list widget takes checked columns as 1-based numbers but reports them 0-based through
    // checkedIndices: columns 0 and 3 are passed in as 1 and 4.
    QList<int> checked;
    for (ColumnIndex column : columns)
        checked.append(column.value() + 1);
    m_columnsListWidget->setColumns(source.headers(), valuesText(source, 3, 20), checked);
    m_matchComboBox->setCurrentIndex(closeness >= 100 ? 0 : 1);
    // Exact matching still leaves 80 in the hidden spin box, as a starting value for a switch to
    // fuzzy. A closeness of 85 is kept as it is, and one below 40 is raised to 40 by the range.
    m_fuzzySpinBox->setValue(closeness >= 100 ? 80 : closeness);
    m_caseSensitiveCheckBox->setChecked(caseSensitive);
    m_ignoreSpacesCheckBox->setChecked(ignoreWhitespace);
    m_ignorePunctuationCheckBox->setChecked(ignorePunctuation);
    m_stopToolButton->setEnabled(false);
    m_progressBar->hide();
    m_tabWidget->setCurrentIndex(0);

    // The signals are connected further down, so setting the widgets above has triggered none of
    // these updates, and they are made here by hand.
    onCurrentMatchComboChanged();
    updateRunButton();
    updateResultControls();

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Connected to the override, which turns a cancel during a run into a stop request.
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &ExploreDuplicatesDialog::reject);
    connect(m_columnsListWidget, &MultipleColumnsWidget::checkedChanged, this,
            &ExploreDuplicatesDialog::onColumnsChanged);
    connect(m_matchComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ExploreDuplicatesDialog::onCurrentMatchComboChanged);
    connect(m_runToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onRun);
    connect(m_stopToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onStop);
    connect(m_nextToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onNextClicked);
    connect(m_prevToolButton, &QToolButton::clicked, this, &ExploreDuplicatesDialog::onPrevClicked);
    connect(m_hideUncheckedColsCheckBox, &QCheckBox::toggled, this,
            &ExploreDuplicatesDialog::onHideUncheckedChanged);
    connect(m_hideNonDupeRowsCheckBox, &QCheckBox::toggled, this,
            &ExploreDuplicatesDialog::onHideNonDupeRowsChanged);
    restoreWindowGeometry(this, exploreDuplicatesGeometryKey, false);
    // The dialog is the timer's context object, so the call is dropped if the dialog is destroyed
    // within the second.
    QTimer::singleShot(1000, this, &ExploreDuplicatesDialog::onRunTip);
}

ExploreDuplicatesDialog::~ExploreDuplicatesDialog()
{
    // Saved before the table is deleted, while the window is still complete.
    saveWindowGeometry(this, exploreDuplicatesGeometryKey);
    // The table reads the result, which goes before the child widgets do.
    delete m_tableView;
}

// Reads the check boxes as they stand now, 0-based, which need not be the columns used by the last
// run.
QList<ColumnIndex> ExploreDuplicatesDialog::selectedColumns() const
{
    QList<ColumnIndex> columns;
    for (int column : m_columnsListWidget->checkedIndices())
        columns.append(ColumnIndex(column));
    return columns;
}

int ExploreDuplicatesDialog::matchTypeIndex() const
{
    return m_matchComboBox->currentIndex();
}

// Returns the spin box value even when exact matching is chosen: a dialog opened with 100 gives 80
// here. A caller has to look at matchTypeIndex first.
int ExploreDuplicatesDialog::closeness() const
{
    return m_fuzzySpinBox->value();
}

bool ExploreDuplicatesDialog::caseSensitive() const
{
    return m_caseSensitiveCheckBox->isChecked();
}

bool ExploreDuplicatesDialog::ignoreWhitespace() const
{
    return m_ignoreSpacesCheckBox->isChecked();
}

bool ExploreDuplicatesDialog::ignorePunctuation() const
{
    return m_ignorePunctuationCheckBox->isChecked();
}

// During a run the matcher is still on the call stack below this event, so closing could pull the
// dialog from under it. The request becomes a stop instead, the dialog stays open, and the user
// closes it again once the run has ended.
void ExploreDuplicatesDialog::reject()
{
    if (m_running) {
        m_stopRequested = true;
        return;
    }
    QDialog::reject();
}

// Guards the window's close button in the same way as reject does; ignoring the event keeps the
// window open until the run has returned.
void ExploreDuplicatesDialog::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        m_stopRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ExploreDuplicatesDialog::onRunTip()
{
    showBalloonTipOnce(
        m_runToolButton, nullptr, QStringLiteral("tip_explore_dupes_run"), QStringLiteral("Run"),
        QStringLiteral("Press the 'Run' button to explore duplicates with the current options."), QString(),
        20000, true, true, false);
}

void ExploreDuplicatesDialog::updateRunButton()
{
    // Column checks can change during a run, so the running flag is tested as well; without it,
    // checking a column would enable the button again too early.
    m_runToolButton->setEnabled(!m_running && !m_columnsListWidget->checkedIndices().isEmpty());
}

// These controls act on result rows, so they stay disabled before the first run and after one that
// returned nothing.
void ExploreDuplicatesDialog::updateResultControls()
{
    const bool hasRows = m_result.rowCount() > 0;
    for (QWidget *widget : std::initializer_list<QWidget *> {
             m_nextToolButton, m_prevToolButton, m_hideUncheckedColsCheckBox, m_hideNonDupeRowsCheckBox})
        widget->setEnabled(hasRows);
}

// The hidden columns follow the check marks at once, without a new run, while the matches shown
// remain those of the last run.
void ExploreDuplicatesDialog::onColumnsChanged()
{
    onHideUncheckedChanged();
    updateRunButton();
}

void ExploreDuplicatesDialog::onCurrentMatchComboChanged()
{
    // Index 1 is the fuzzy entry, the second one added in the constructor. Its closeness controls
    // are hidden for exact matching, which does not use them.
    const bool fuzzy = m_matchComboBox->currentIndex() == 1;
    m_fuzzyLabel->setVisible(fuzzy);
    m_fuzzySpinBox->setVisible(fuzzy);
}

void ExploreDuplicatesDialog::onNextClicked()
{
    // Steps through the rows that the last run passed to setHighlightedRows, which are those
    // marked as duplicates.
    m_tableView->nextHighlightedRow();
}

void ExploreDuplicatesDialog::onPrevClicked()
{
    m_tableView->previousHighlightedRow();
}

void ExploreDuplicatesDialog::onRun()
{
    // The call returns when the run is over, so the tip about the added columns comes after they
    // have been filled in.
    onPopulateTable();
    showBalloonTipOnce(
        m_tableView, nullptr, QStringLiteral("tip_explorer_dupes_table"), QStringLiteral("Run"),
        QStringLiteral("Extra columns have been added to the right. Duplicate rows (if any) are "
                       "colored."),
        QString(), 20000, true, true, false);
}

void ExploreDuplicatesDialog::onStop()
{
    // Just sets the flag whose address the matcher was given. The run ends when the matcher
    // returns, and onPopulateTable then shows whatever result it delivered.
    m_stopRequested = true;
}

QString ExploreDuplicatesDialog::foundText(int nonDupes, int dupes)
{
    // Used for the progress line and the final line alike, for example "Found 1 non-duplicate and
    // 3 duplicates". All four texts go into one arg call, so none of them is searched for place
    // markers.
    return QStringLiteral("Found %1 %2 and %3 %4")
        .arg(formatInteger(nonDupes, true),
             plural(nonDupes, QStringLiteral("non-duplicate"), QStringLiteral("non-duplicates")),
             formatInteger(dupes, true),
             plural(dupes, QStringLiteral("duplicate"), QStringLiteral("duplicates")));
}

void ExploreDuplicatesDialog::onProcessed(double progress, int nonDupesFound, int dupesFound)
{
    // Progress comes as a fraction and is cut to whole percent: 0.567 sets the bar to 56.
    m_progressBar->setValue(int(progress * 100));
    m_infoLabel->setText(foundText(nonDupesFound, dupesFound));
    // Lets the dialog paint and the Stop button be pressed while the matcher runs.
    QCoreApplication::processEvents();
}

// Goes through a whole run: locks the controls, matches, tallies the result, fills the summaries
// and unlocks the controls. What it locks at the top has to be released at the bottom, so an early
// return in between would leave the dialog stuck in its running state.
void ExploreDuplicatesDialog::onPopulateTable()
{
    // Events are let through during a run, so this can be reached again while an outer call is
    // still busy with the same members.
    if (m_running)
        return;
    BusyCursor busy;
    // Both flags are set before the first processEvents below, so a close or a second start
    // handled there already sees a run in progress.
    m_running = true;
    m_stopRequested = false;
    m_runToolButton->setEnabled(false);
    m_stopToolButton->setEnabled(true);
    m_buttonBox->setEnabled(false);
    m_progressBar->setValue(0);
    m_progressBar->show();
    // The label may still be in rich text mode from an earlier stopped run.
    m_infoLabel->setTextFormat(Qt::PlainText);
    m_infoLabel->clear();
    m_tableView->setEnabled(false);
    // Lets the disabled controls and the empty progress bar appear before the long work starts.
    QCoreApplication::processEvents();

    int nonDupes = 0;
    int dupes = 0;
    qint64 elapsed = 0;
    {
        // The blocker lives to the end of this inner block, so it is gone before the controls are
        // restored.
        UpdateBlocker blocker(m_tableView);
        const bool fuzzy = m_matchComboBox->currentIndex() == 1;
        // Exact matching is passed to the matcher as a threshold of 100.
        const int threshold = fuzzy ? m_fuzzySpinBox->value() : 100;
        // The matcher takes 1-based column numbers, so the 0-based indexes from the list are
        // raised by one: 0 and 3 become 1 and 4.
        QList<int> columns = m_columnsListWidget->checkedIndices();
        for (int &column : columns)
            ++column;
        // A local object, so its connection to onProcessed ends with this block and the next run
        // starts with a fresh one.
        DedupeProgress progress;
        connect(&progress, QOverload<double, int, int>::of(&DedupeProgress::processed), this,
                &ExploreDuplicatesDialog::onProcessed);
        QElapsedTimer clock;
        clock.start();
        // The matcher lets events run; a copy keeps the rows it reads alive whatever they do to
        // the source.
        const Dataset source = *m_source;
        // The call fills both counters through its parameters and gets the address of the stop
        // flag, which the slots can set while it is working.
        m_result = findDuplicates(
            &progress, source, columns, m_caseSensitiveCheckBox->isChecked(),
            m_ignoreSpacesCheckBox->isChecked(), m_ignorePunctuationCheckBox->isChecked(), threshold,
            DuplicateAction::AddDuplicateInformation, false, nonDupes, dupes, &m_stopRequested);
        // The dataset behind the table has just been replaced, so the view is refreshed before the
        // rows are highlighted. The time measured covers the copy, the matching and this refresh.
        m_tableView->refresh();
        elapsed = clock.elapsed();

        // The added columns start right after those of the copy that was matched, so its column
        // count is the base for the offsets.
        const int n = source.columnCount();
        QSet<int> duplicateRows;
        QHash<int, int> dupesByCloseness;
        QHash<int, int> groupsByDupes;
        int largestGroup = 0;
        // Duplicate rows are counted by their closeness, the others by how many duplicates they
        // have. One row with 2 duplicates at 100 and 85 plus one row with none gives one entry
        // each for 100 and 85, one each for 2 and 0, and a largest group of 2. Cells that do not
        // parse as a number are left out of the tallies.
        for (int row = 0; row < m_result.rowCount(); ++row) {
            const auto cell
                = [&](int offset) { return m_result.cell(RowIndex(row), ColumnIndex(n + offset)); };
            bool ok = false;
            if (cell(duplicateColumn) == QLatin1String("true")) {
                duplicateRows.insert(row);
                const int closeness = parseInt(cell(closenessColumn), false, false, &ok);
                if (ok)
                    ++dupesByCloseness[closeness];
            } else {
                const int k = parseInt(cell(duplicatesColumn), false, false, &ok);
                if (ok) {
                    ++groupsByDupes[k];
                    largestGroup = std::max(largestGroup, k);
                }
            }
        }
        // The row numbers are positions in the result, which is also what the table shows, so they
        // need no conversion.
        m_tableView->setHighlightedRows(duplicateRows, Qt::black, QColor(0xffc6c6));
        fillSummaries(dupesByCloseness, groupsByDupes, largestGroup, threshold, nonDupes, dupes);
    }

    // Times under 100 ms are shown as less than 0.1, written in the user's locale, since they
    // would be close to zero; 1530 ms is formatted from 1.53.
    const QString seconds = elapsed < 100 ? QStringLiteral("<%1").arg(QLocale().toString(0.1, 'f', 1))
                                          : formatNumber(elapsed / 1000.0, true, 2, true);
    const QString plainInfo = QStringLiteral("%1 in %2 seconds").arg(foundText(nonDupes, dupes), seconds);
    // The text can contain a "<" from the short time, which rich text would read as the start of a
    // tag, so it is escaped before the coloured span goes in front. A run that was not stopped
    // shows the unescaped text in plain mode.
    QString info = plainInfo.toHtmlEscaped();
    if (m_stopRequested)
        info.prepend(QStringLiteral("<span style=\"color: %1;\">stopped by user</span> -")
                         .arg(QColor(0xaa0000).name()));
    m_infoLabel->setTextFormat(m_stopRequested ? Qt::RichText : Qt::PlainText);
    m_infoLabel->setText(m_stopRequested ? info : plainInfo);

    // Cleared before updateRunButton, which would otherwise keep the button disabled. The stop
    // flag is reset only now because the message above still needed it.
    m_running = false;
    m_stopRequested = false;
    // Hiding goes by row and column number, and the new result may hold different rows there, so
    // active filters are applied again.
    if (m_hideNonDupeRowsCheckBox->isChecked())
        onHideNonDupeRowsChanged();
    if (m_hideUncheckedColsCheckBox->isChecked())
        onHideUncheckedChanged();
    updateRunButton();
    m_stopToolButton->setEnabled(false);
    m_buttonBox->setEnabled(true);
    updateResultControls();
    m_progressBar->hide();
    m_tableView->setEnabled(true);
}

// Turns the tallies into two tables: duplicates by closeness, as shares of all duplicates, and
// non-duplicates by their number of duplicates, as shares of all non-duplicates.
void ExploreDuplicatesDialog::fillSummaries(const QHash<int, int> &dupesByCloseness,
                                            const QHash<int, int> &groupsByDupes, int largestGroup,
                                            int closeness, int nonDupes, int dupes)
{
    // One row for each percent from 100 down to the threshold: 80 gives 21 rows and exact matching
    // gives one. The clamp to 1 to 100 keeps the row count between 1 and 100.
    const int closenessRows = 101 - std::min(100, std::max(1, closeness));
    m_percentageTableWidget->setRowCount(closenessRows);
    for (int i = 0; i < closenessRows; ++i) {
        const int percent = 100 - i;
        // A percentage that no duplicate had is missing from the hash and reads as 0, so the table
        // has no gaps.
        const int count = dupesByCloseness.value(percent);
        setSummaryRow(m_percentageTableWidget, i, QStringLiteral("%1%").arg(percent), count, dupes,
                      QStringLiteral("%1 duplicate %2 matched with %3% closeness.")
                          .arg(count)
                          .arg(plural(count, QStringLiteral("row"), QStringLiteral("rows")))
                          .arg(percent));
    }
    // Counts run from 0 to the largest group, hence one row more than its size; an empty result
    // still gets the row for 0.
    const int matchRows = largestGroup + 1;
    m_matchesTableWidget->setRowCount(matchRows);
    for (int k = 0; k < matchRows; ++k) {
        const int groups = groupsByDupes.value(k);
        // Rows are filled from the bottom up, so the largest groups come first: with a largest
        // group of 3, k = 3 goes to row 0 and k = 0 to row 3.
        setSummaryRow(m_matchesTableWidget, matchRows - 1 - k, QStringLiteral("%1").arg(k), groups, nonDupes,
                      QStringLiteral("%1 non-duplicate %2 with %3 %4.")
                          .arg(groups)
                          .arg(plural(groups, QStringLiteral("row"), QStringLiteral("rows")))
                          .arg(k)
                          .arg(plural(k, QStringLiteral("duplicate"), QStringLiteral("duplicates"))));
    }
}

void ExploreDuplicatesDialog::onHideUncheckedChanged()
{
    BusyCursor busy;
    UpdateBlocker blocker(m_tableView);
    // Signals of the table and its horizontal header are held back while many columns change at
    // once.
    SignalBlocker signalBlocker(m_tableView);
    signalBlocker.add(m_tableView->horizontalHeader());
    const QList<int> checked = m_columnsListWidget->checkedIndices();
    const bool hide = m_hideUncheckedColsCheckBox->isChecked();
    // The loop covers the source's columns and stops before the added ones, so the match
    // information stays visible. With the box unchecked it shows the source's columns again.
    for (int column = 0; column < m_source->columnCount(); ++column)
        m_tableView->setColumnHidden(column, hide && !checked.contains(column));
    m_tableView->resizeColumnsToContents();
}

void ExploreDuplicatesDialog::onHideNonDupeRowsChanged()
{
    BusyCursor busy;
    UpdateBlocker blocker(m_tableView);
    SignalBlocker signalBlocker(m_tableView);
    signalBlocker.add(m_tableView->horizontalHeader());
    // With a source of 5 columns this is index 9, the number of duplicates a row has.
    const int column = m_source->columnCount() + duplicatesColumn;
    const bool hide = m_hideNonDupeRowsCheckBox->isChecked();
    for (int row = 0; row < m_result.rowCount(); ++row) {
        bool ok = false;
        const int k = parseInt(m_result.cell(RowIndex(row), ColumnIndex(column)), false, false, &ok);
        // A row is hidden only when its cell reads as the number 0. A row with 2 duplicates stays,
        // and so does one whose cell is not a number; with the box unchecked, the same call brings
        // hidden rows back.
        m_tableView->setRowHidden(row, hide && ok && k == 0);
    }
}

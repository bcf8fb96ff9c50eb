/*
 * Lists the recent documents that still exist in a sortable table and hands the chosen path back
 * through selectedFile(). The constructor fills the two combos from the settings, builds the list
 * through onChangeDateFilter() and only then connects the signals, so start-up values trigger no
 * slot. A new age filter rebuilds the whole list from m_recentFiles, checking the disk again each
 * time. The destructor stores the combos, column widths and geometry whether the dialog was
 * accepted or cancelled.
 */
#include "ui/dialogs/openrecentdialog.h"

#include "core/enums.h"
#include "core/paths.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "ui/appaccess.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The values are the tree's logical columns. They also index the default widths and end up in the
// stored width keys, so renumbering them would apply a saved width to another column.
enum RecentColumn { NameColumn = 0, LocationColumn = 1, LastModifiedColumn = 2 };

const QString openRecentGeometryKey = QStringLiteral("open_recent_window_geometry");

// Gives each column its own settings entry: column 1 is kept under "open_recent_col_width_1". The
// constructor and saveState() both build the key here, so what one writes the other finds.
QString columnWidthKey(int column)
{
    return QStringLiteral("open_recent_col_width_%1").arg(column);
}

// The index is not checked, so column must be 0, 1 or 2. A further column in the tree needs a
// further width here.
int defaultColumnWidth(int column)
{
    static const int widths[] = {250, 350, 200};
    return widths[column];
}

// The path a recent entry names: relative entries are taken against the application folder.
QString entryPath(const QString &path)
{
    // Qt counts an empty string as a relative path. The first test keeps it empty, so that the
    // list can skip it instead of resolving it to something under the application folder.
    if (!path.isEmpty() && QDir::isRelativePath(path))
        return resolvePath(path, ApplicationServices::applicationFolder());
    return path;
}

// filterIndex is the combo's position taken as a RecentFilter value, so recentFilterOrder() has to
// list the filters in the order of their values. daysTo() counts changes of date, not spans of 24
// hours: a file saved ten minutes before midnight is one day old just after it. The limits are
// inclusive, so 7 days passes the 7 day filter and 8 does not, and a time in the future gives a
// negative count and passes. An index that matches no filter hides every entry.
bool passesDateFilter(const QDateTime &lastModified, const QDateTime &now, int filterIndex)
{
    switch (filterIndex) {
    case int(RecentFilter::All):
        return true;
    case int(RecentFilter::Last30Days):
        return lastModified.daysTo(now) <= 30;
    case int(RecentFilter::Last7Days):
        return lastModified.daysTo(now) <= 7;
    default:
        return false;
    }
}

} // namespace

OpenRecentDialog::OpenRecentDialog(QWidget *parent, const QStringList &recentFiles,
                                   const QString &currentFile)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_recentFiles(recentFiles)
    , m_currentFile(currentFile)
{
    setObjectName(QStringLiteral("OpenRecentDialog"));
    // Qt shows "[*]" as nothing unless the window is marked as modified.
    setWindowTitle(tr("Open Recent[*]"));
    resize(800, 400);

    auto *outerLayout = new QHBoxLayout(this);
    outerLayout->setSpacing(6);
    outerLayout->setContentsMargins(11, 11, 11, 11);
    auto *layout = new QVBoxLayout;
    layout->setSpacing(6);
    outerLayout->addLayout(layout);

    m_listView = new QTreeWidget(this);
    m_listView->setObjectName(QStringLiteral("m_listView"));
    m_listView->setColumnCount(3);
    m_listView->setHeaderLabels({tr("Name"), tr("Location"), tr("Last Modified")});
    m_listView->setAlternatingRowColors(true);
    m_listView->setRootIsDecorated(false);
    m_listView->setUniformRowHeights(true);
    m_listView->setItemsExpandable(false);
    m_listView->setAllColumnsShowFocus(true);
    m_listView->setExpandsOnDoubleClick(false);
    m_listView->setToolTip(tr(
        "Double click on a file to open. Or select and click 'OK'.\n\nClick on a column heading to sort."));
    layout->addWidget(m_listView);

    auto *optionsLayout = new QHBoxLayout;
    optionsLayout->setSpacing(6);
    optionsLayout->addWidget(new QLabel(tr("Show:"), this));
    m_lastModifiedCombo = new QComboBox(this);
    m_lastModifiedCombo->setObjectName(QStringLiteral("m_lastModifiedCombo"));
    m_lastModifiedCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_lastModifiedCombo->setToolTip(tr("Filter files by how long ago they were last modified"));
    optionsLayout->addWidget(m_lastModifiedCombo);
    optionsLayout->addStretch();
    auto *startLabel = new QLabel(tr("At start-up:"), this);
    optionsLayout->addWidget(startLabel);
    m_startOpenComboBox = new QComboBox(this);
    m_startOpenComboBox->setObjectName(QStringLiteral("m_startOpenComboBox"));
    m_startOpenComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_startOpenComboBox->setToolTip(tr("File opening behavior at start-up."));
    startLabel->setBuddy(m_startOpenComboBox);
    optionsLayout->addWidget(m_startOpenComboBox);
    layout->addLayout(optionsLayout);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttonBox);
    setTabOrder(m_listView, m_lastModifiedCombo);
    setTabOrder(m_lastModifiedCombo, m_startOpenComboBox);

    installMouseWheelFilter(m_lastModifiedCombo);
    installMouseWheelFilter(m_startOpenComboBox);
    m_buttonBox->button(QDialogButtonBox::Ok)->setToolTip(tr("Open selected file."));

    Settings *settings = appSettings();
    for (RecentFilter filter : recentFilterOrder())
        m_lastModifiedCombo->addItem(recentFilterName(filter));
    // This happens before currentIndexChanged is connected, so it does not fill the list. The
    // explicit call to onChangeDateFilter() below does that, and it needs this index to be set
    // first.
    m_lastModifiedCombo->setCurrentIndex(settings->openRecentFilter());
    for (StartupAction action : startupActionOrder())
        m_startOpenComboBox->addItem(startupActionName(action, true));
    m_startOpenComboBox->setCurrentIndex(settings->openPreviousAtStart());

    m_listView->setSortingEnabled(true);
    onChangeDateFilter();
    for (int column = 0; column < 3; ++column)
        m_listView->setColumnWidth(
            column, settings->value(columnWidthKey(column), defaultColumnWidth(column)).toInt());

    // The first fill has already selected a row by now, and no signal reached the dialog for it.
    // That is why updateButtonStatus() is called by hand after the connections.
    connect(m_listView, &QTreeWidget::itemSelectionChanged, this, &OpenRecentDialog::updateButtonStatus);
    connect(m_listView, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_lastModifiedCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OpenRecentDialog::onChangeDateFilter);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateButtonStatus();
    restoreWindowGeometry(this, openRecentGeometryKey, false);
}

// The child widgets are still alive in this body, since the base class deletes them later.
// saveState() can therefore read the combos and the header.
OpenRecentDialog::~OpenRecentDialog()
{
    saveState();
}

// The combos are stored as plain indexes and go back through setCurrentIndex() in the constructor.
// Reordering their items would change the meaning of what is already stored.
void OpenRecentDialog::saveState()
{
    Settings *settings = appSettings();
    settings->setOpenPreviousAtStart(m_startOpenComboBox->currentIndex());
    settings->setOpenRecentFilter(m_lastModifiedCombo->currentIndex());
    for (int column = 0; column < 3; ++column)
        settings->setValue(columnWidthKey(column), m_listView->columnWidth(column));
    saveWindowGeometry(this, openRecentGeometryKey);
}

// The text of the location column serves as the data: it holds the complete path with the file
// name, already made absolute by entryPath() for a relative entry. Changing that column for
// display would change what the caller opens.
QString OpenRecentDialog::selectedFile() const
{
    const QList<QTreeWidgetItem *> selected = m_listView->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(LocationColumn);
}

void OpenRecentDialog::onChangeDateFilter()
{
    m_listView->clear();
    // Taken once, so that all entries are measured against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const QIcon icon(QStringLiteral(":/icons/MVN_16.png"));
    const int filterIndex = m_lastModifiedCombo->currentIndex();
    // Entries are told apart by the file they lead to, so that a relative and an absolute
    // spelling, or a link, list the document once; names that differ only in case are two files.
    const QFileInfo currentInfo(entryPath(m_currentFile));
    // The key stays empty when there is no current document or its file is gone. Listed files
    // exist and so have a canonical path that is not empty, which means an empty key excludes none
    // of them.
    const QString currentKey
        = m_currentFile.isEmpty() || !currentInfo.exists() ? QString() : currentInfo.canonicalFilePath();
    QSet<QString> seen;
    for (const QString &recent : qAsConst(m_recentFiles)) {
        const QString path = entryPath(recent);
        const QFileInfo info(path);
        // A missing file is only left out of the view. It stays in m_recentFiles and shows up at
        // the next change of filter if it exists again.
        if (path.isEmpty() || !info.exists())
            continue;
        const QString key = info.canonicalFilePath();
        if (key == currentKey || seen.contains(key))
            continue;
        const QDateTime lastModified = info.lastModified();
        if (!passesDateFilter(lastModified, now, filterIndex))
            continue;
        // Passing the tree as parent appends the row and gives the tree ownership, so clear()
        // deletes it at the next rebuild.
        auto *item = new QTreeWidgetItem(m_listView);
        item->setText(NameColumn, QDir::toNativeSeparators(info.fileName()));
        item->setText(LocationColumn, path);
        // Rows are sorted by their text. The ISO form puts the year first and pads its fields, so
        // text order is also time order; a localized format would break the sort.
        item->setText(LastModifiedColumn, lastModified.toString(Qt::ISODate));
        item->setIcon(NameColumn, icon);
        seen.insert(key);
    }
    // Each rebuild goes back to newest first, even if the user had clicked another heading.
    m_listView->sortItems(LastModifiedColumn, Qt::DescendingOrder);
    // Makes the newest entry the selection, so OK works at once. With no rows left there is no
    // selection, and updateButtonStatus() keeps OK disabled.
    if (m_listView->topLevelItemCount() > 0)
        m_listView->setCurrentItem(m_listView->topLevelItem(0));
}

void OpenRecentDialog::updateButtonStatus()
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!m_listView->selectedItems().isEmpty());
}

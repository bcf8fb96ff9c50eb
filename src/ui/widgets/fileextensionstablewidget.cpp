/*
 * Fills a two-column table from an extension map and reads it back from the cells, which hold the
 * user's edits. setFileTypes() builds the sorted type names and the index-to-type map; each row's
 * combo offers these names, and extensions() turns the chosen index back into a type. Names and
 * index map must therefore keep the same order, and setFileTypes() has to run before rows are
 * made.
 */
#include "ui/widgets/fileextensionstablewidget.h"

#include "services/signalblocker.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSet>

FileExtensionsTableWidget::FileExtensionsTableWidget(QWidget *parent)
    : TableWidget(parent, false)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    verticalHeader()->hide();
}

void FileExtensionsTableWidget::setFileTypes(const QList<FileType> &types,
                                             const QMap<QString, FileType> &defaultExtensions)
{
    m_typeNames.clear();
    for (FileType type : types)
        m_typeNames.append(fileTypeName(type));
    // Sorting comes before the index map is built, because each key of that map is a position in
    // the sorted list.
    std::sort(m_typeNames.begin(), m_typeNames.end());
    m_typeByComboIndex.clear();
    for (int i = 0; i < m_typeNames.size(); ++i) {
        for (FileType type : types) {
            if (fileTypeName(type) == m_typeNames.at(i)) {
                m_typeByComboIndex.insert(i, type);
                break;
            }
        }
    }
    m_defaultExtensions = defaultExtensions;
}

void FileExtensionsTableWidget::setExtensions(const QMap<QString, FileType> &extensions)
{
    clear();
    setRowCount(0);
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Extension"), QStringLiteral("Default Type")});
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setRowCount(extensions.size());
    int row = 0;
    for (auto it = extensions.cbegin(); it != extensions.cend(); ++it, ++row) {
        setItem(row, 0, new QTableWidgetItem(it.key()));
        setComboCell(row, 1, m_typeNames, typeIndex(it.value()));
    }
}

QMap<QString, FileType> FileExtensionsTableWidget::extensions() const
{
    QMap<QString, FileType> result;
    for (int row = 0; row < rowCount(); ++row) {
        const auto *combo = qobject_cast<const QComboBox *>(cellWidget(row, 1));
        const int index = combo ? combo->currentIndex() : -1;
        // A row without a combo or a selection has index -1, which the map does not hold, so it
        // counts as DelimitedText.
        result.insert(extensionAt(row), m_typeByComboIndex.value(index, FileType::DelimitedText));
    }
    return result;
}

bool FileExtensionsTableWidget::isValid(QString &errorText) const
{
    QSet<QString> seen;
    for (int row = 0; row < rowCount(); ++row) {
        const QString extension = extensionAt(row);
        // A row fresh from onAdd() has no extension item and reads as an empty string, so two such
        // rows count as a duplicate.
        if (seen.contains(extension)) {
            errorText = QStringLiteral("Extension '%1' appears more than once").arg(extension);
            return false;
        }
        seen.insert(extension);
    }
    return true;
}

QString FileExtensionsTableWidget::extensionAt(int row) const
{
    const QTableWidgetItem *cell = item(row, 0);
    if (!cell)
        return QString();
    // Every dot goes, not just a leading one: " .CSV" becomes "csv" and "tar.gz" becomes "targz".
    return cell->text().remove(QLatin1Char('.')).toLower().trimmed();
}

int FileExtensionsTableWidget::typeIndex(FileType type) const
{
    for (auto it = m_typeByComboIndex.cbegin(); it != m_typeByComboIndex.cend(); ++it) {
        if (it.value() == type)
            return it.key();
    }
    return -1;
}

void FileExtensionsTableWidget::onAdd()
{
    {
        // The inner scope ends the blocking before contentChanged() is emitted below; inside it,
        // that signal would be swallowed too.
        SignalBlocker blocker(this);
        const int row = rowCount();
        insertRow(row);
        setComboCell(row, 1, m_typeNames, 0);
        scrollTo(model()->index(row, 0));
        setFocus();
        setCurrentCell(row, 0);
    }
    updateGeometry();
    emit contentChanged();
}

void FileExtensionsTableWidget::onDel()
{
    {
        SignalBlocker blocker(this);
        removeSelectedRows();
    }
    updateGeometry();
    emit contentChanged();
}

void FileExtensionsTableWidget::onDefault()
{
    setExtensions(m_defaultExtensions);
}

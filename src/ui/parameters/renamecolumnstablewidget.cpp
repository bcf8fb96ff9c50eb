/*
 * Keeps the old column names in a read-only first column and a line edit for the new name in the
 * second, and carries out bulk changes on those line edits. The line edits are the only place
 * where new names are held: setNames() fills them and newNames() reads them back against the old
 * names. The bulk-change slots go through changeNames(), the two dialogs through
 * changeNamesCounting(), and both routes end in finishChange(), which updates the view and emits
 * contentChanged(). Rows hidden by the filter take part in these changes too.
 */
#include "ui/parameters/renamecolumnstablewidget.h"

#include "core/casing.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "ui/parameters/focusselectlineedit.h"
#include "ui/parameters/prefixsuffixdialog.h"
#include "ui/parameters/replacedialog.h"
#include "ui/parameters/tableclipboard.h"
#include "ui/widgets/updateblocker.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QSet>

const QString RenameColumnsTableWidget::noRenameMarker = QStringLiteral("*NORENAME*");

RenameColumnsTableWidget::RenameColumnsTableWidget(QWidget *parent)
    : ColumnsTableWidget(parent)
{
    setColumnCount(2);
    setHorizontalHeaderLabels({tr("Old name"), tr("New name")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

// Returns null where the row has no line edit, so callers check the result before use.
QLineEdit *RenameColumnsTableWidget::nameEdit(int row) const
{
    return qobject_cast<QLineEdit *>(cellWidget(row, 1));
}

QString RenameColumnsTableWidget::oldName(int row) const
{
    const QTableWidgetItem *item = this->item(row, 0);
    return item ? item->text() : QString();
}

void RenameColumnsTableWidget::setNames(const QStringList &oldNames, const QStringList &newNames)
{
    {
        UpdateBlocker updates(this);
        SignalBlocker blocker(this);
        setRowCount(oldNames.size());
        for (int row = 0; row < oldNames.size(); ++row) {
            auto *item = new QTableWidgetItem(oldNames.at(row));
            item->setFlags(Qt::NoItemFlags);
            setItem(row, 0, item);
            auto *edit = new FocusSelectLineEdit(this);
            // A list shorter than the rows counts as unrenamed for the rest.
            const QString newName = newNames.value(row, noRenameMarker);
            edit->setText(newName == noRenameMarker ? oldNames.at(row) : newName);
            // textEdited() is sent for typing but not for setText(), so bulk changes do not
            // trigger onItemChanged() row by row.
            connect(edit, &QLineEdit::textEdited, this, &RenameColumnsTableWidget::onItemChanged);
            setCellWidget(row, 1, edit);
        }
    }
    updateFonts();
    applyFilter();
}

// An emptied field differs from a non-empty old name, so it yields an empty new name and not the
// marker.
QStringList RenameColumnsTableWidget::newNames() const
{
    QStringList names;
    for (int row = 0; row < rowCount(); ++row) {
        const QLineEdit *edit = nameEdit(row);
        names.append(edit && edit->text() != oldName(row) ? edit->text() : noRenameMarker);
    }
    return names;
}

void RenameColumnsTableWidget::setFilter(const QString &text)
{
    m_filter = text.toLower();
    applyFilter();
}

// A row stays visible if either its old or its new name contains the filter text, so this has to
// run again whenever a new name changes.
void RenameColumnsTableWidget::applyFilter()
{
    BusyCursor busy;
    UpdateBlocker updates(this);
    SignalBlocker blocker(this);
    for (int row = 0; row < rowCount(); ++row) {
        bool shown = m_filter.isEmpty() || oldName(row).toLower().contains(m_filter);
        if (!shown)
            if (const QLineEdit *edit = nameEdit(row))
                shown = edit->text().toLower().contains(m_filter);
        setRowHidden(row, !shown);
    }
}

// Bold marks the rows whose new name differs from the old one.
void RenameColumnsTableWidget::updateFonts()
{
    UpdateBlocker updates(this);
    SignalBlocker blocker(this);
    for (int row = 0; row < rowCount(); ++row) {
        QLineEdit *edit = nameEdit(row);
        if (!edit)
            continue;
        const bool renamed = edit->text() != oldName(row);
        if (edit->font().bold() != renamed) {
            QFont font = edit->font();
            font.setBold(renamed);
            edit->setFont(font);
        }
    }
}

// Leaves fonts, filter and contentChanged() to the caller, which must call finishChange() after a
// change.
bool RenameColumnsTableWidget::changeNames(const std::function<QString(const QString &, int)> &change)
{
    UpdateBlocker updates(this);
    bool changed = false;
    for (int row = 0; row < rowCount(); ++row) {
        QLineEdit *edit = nameEdit(row);
        if (!edit)
            continue;
        const QString name = change(edit->text(), row);
        if (name != edit->text()) {
            edit->setText(name);
            changed = true;
        }
    }
    return changed;
}

void RenameColumnsTableWidget::finishChange()
{
    updateFonts();
    applyFilter();
    emit contentChanged();
}

// Without rows there is nothing to change, and storing would drop every stored rename while the
// columns are not known.
void RenameColumnsTableWidget::onUpper()
{
    if (rowCount() == 0)
        return;
    changeNames([](const QString &name, int) { return name.toUpper(); });
    finishChange();
}

void RenameColumnsTableWidget::onLower()
{
    if (rowCount() == 0)
        return;
    changeNames([](const QString &name, int) { return name.toLower(); });
    finishChange();
}

void RenameColumnsTableWidget::onTitle()
{
    if (rowCount() == 0)
        return;
    changeNames([](const QString &name, int) { return toTitleCase(name, false); });
    finishChange();
}

void RenameColumnsTableWidget::onUnderscore()
{
    if (rowCount() == 0)
        return;
    // Each white-space character, tabs included, becomes one underscore, so two spaces give two
    // underscores.
    changeNames([](const QString &name, int) {
        QString result = name;
        for (QChar &c : result)
            if (c.isSpace())
                c = QLatin1Char('_');
        return result;
    });
    finishChange();
}

// Afterwards no row differs from its old name, so newNames() returns only markers.
void RenameColumnsTableWidget::onReset()
{
    if (rowCount() == 0)
        return;
    changeNames([this](const QString &, int row) { return oldName(row); });
    finishChange();
}

// Goes from top to bottom and keeps the first use of a name. The names a, a, a become a, a-2, a-3;
// with a, a, a-2 the second becomes a-2, so the third finds its name taken and becomes a-2-2.
// Upper and lower case count as different.
void RenameColumnsTableWidget::onUnique()
{
    QSet<QString> seen;
    const bool changed = changeNames([&seen](const QString &name, int) {
        QString unique = name;
        for (int n = 2; seen.contains(unique); ++n)
            unique = QStringLiteral("%1-%2").arg(name).arg(n);
        seen.insert(unique);
        return unique;
    });
    if (changed)
        finishChange();
}

// Copies the text of every new-name field as one row, hidden and unrenamed rows included.
void RenameColumnsTableWidget::onCopy()
{
    QStringList names;
    for (int row = 0; row < rowCount(); ++row) {
        const QLineEdit *edit = nameEdit(row);
        names.append(edit ? edit->text() : QString());
    }
    copyTextToClipboard(rowsToCommaText({names}));
}

void RenameColumnsTableWidget::onPaste()
{
    if (rowCount() == 0)
        return;
    Dataset pasted = clipboardDataset(true);
    pasted.setHasHeader(true);
    if (pasted.columnCount() == 0)
        return;
    const QStringList names = pasted.headers();
    // Names are matched by position: with two pasted names and three rows the third row keeps its
    // name, and surplus pasted names are ignored.
    changeNames([&names](const QString &name, int row) { return row < names.size() ? names.at(row) : name; });
    finishChange();
}

void RenameColumnsTableWidget::onReplace()
{
    ReplaceDialog dialog(this);
    dialog.exec();
}

void RenameColumnsTableWidget::onPrefixSuffix()
{
    PrefixSuffixDialog dialog(this);
    dialog.exec();
}

void RenameColumnsTableWidget::onItemChanged()
{
    finishChange();
}

// Serves both the preview and the real change, so both count in the same way. Only an applied
// change of at least one name calls finishChange().
int RenameColumnsTableWidget::changeNamesCounting(const std::function<QString(const QString &)> &change,
                                                  bool apply, QString &example)
{
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) {
        QLineEdit *edit = nameEdit(row);
        if (!edit)
            continue;
        const QString old = edit->text();
        const QString name = change(old);
        if (name == old)
            continue;
        if (apply)
            edit->setText(name);
        if (count == 0)
            example = QStringLiteral("\"%1\"->\"%2\"").arg(old, name);
        ++count;
    }
    if (apply && count > 0)
        finishChange();
    return count;
}

int RenameColumnsTableWidget::addPrefixSuffix(bool prefix, const QString &text, bool skipIfPresent,
                                              bool apply, QString &example)
{
    if (text.isEmpty())
        return 0;
    return changeNamesCounting(
        [&](const QString &old) {
            // With prefix "x:" and skipping on, "x:1" is returned as it is and not counted, while
            // "a" becomes "x:a". The test is case-sensitive.
            const bool present = prefix ? old.startsWith(text) : old.endsWith(text);
            return skipIfPresent && present ? old : prefix ? text + old : old + text;
        },
        apply, example);
}

int RenameColumnsTableWidget::replaceInNames(int matchType, const QString &find, const QString &with,
                                             bool caseSensitive, bool apply, QString &example)
{
    // Without this check a plain replace of empty text would insert the new text between all
    // characters.
    if (find.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QRegularExpression regex(find,
                                   caseSensitive ? QRegularExpression::NoPatternOption
                                                 : QRegularExpression::CaseInsensitiveOption);
    return changeNamesCounting(
        [&](const QString &old) {
            // Plain text replaces each occurrence, exact text only a whole name: finding "a" and
            // giving "b" turns "banana" into "bbnbnb" in the first case and leaves it alone in the
            // second. An invalid expression leaves each name as it was, so the count is 0.
            QString name = old;
            if (matchType == 0)
                name.replace(find, with, cs);
            else if (matchType == 1)
                name = old.compare(find, cs) == 0 ? with : old;
            else if (regex.isValid())
                name.replace(regex, with);
            return name;
        },
        apply, example);
}

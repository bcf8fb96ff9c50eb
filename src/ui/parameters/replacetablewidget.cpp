/*
 * Implements an editable table in which a row is one replace term: a combo box in column 0 and
 * line edits in columns 1 and 2. The terms live only in these cell widgets; setTerms() and
 * setTermRow() write them, and terms() reads them back through rowTerm(). Adding or pasting grows
 * the table first, then fills the new last row, refreshes the enabled states and finally emits
 * contentChanged(). Copy and paste share a three-field row layout, so copied terms can be pasted
 * back.
 */
#include "ui/parameters/replacetablewidget.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "core/numbers.h"
#include "services/signalblocker.h"
#include "ui/parameters/tableclipboard.h"
#include "ui/widgets/lineeditwithinsertcontrolchars.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

// Must stay in step with ReplaceTermType: the constructor turns 0 to 10 into enum values, and a
// combo index is later converted straight back to the enum.
const int matchTypeCount = 11;

} // namespace

ReplaceTableWidget::ReplaceTableWidget(QWidget *parent)
    : TableWidget(parent, true)
{
    for (int type = 0; type < matchTypeCount; ++type)
        m_matchTypes.append(replaceTermTypeName(fromInt<ReplaceTermType>(type)));
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setColumnCount(3);
    setHorizontalHeaderLabels({tr("Match Type"), tr("Replace"), tr("With")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    onComboChanged();
}

void ReplaceTableWidget::setTermRow(int row, const ReplaceTerm &term)
{
    // The row must already exist. An index out of range is ignored, so callers raise the row count
    // first.
    if (row < 0 || row >= rowCount())
        return;
    SignalBlocker blocker(this);
    QComboBox *combo = setComboCell(row, 0, m_matchTypes, int(term.matchType));
    combo->setToolTip(tr("The match type."));
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ReplaceTableWidget::onComboChanged);
    const QString variables
        = tr("\nYou can use column variables. e.g. $(1) to reference the first column value.\nSee "
             "'Column variables' in the help.");
    const QStringList toolTips {tr("The value to replace.") + variables,
                                tr("The value to replace it with.") + variables};
    const QStringList texts {term.replace, term.with};
    for (int column = 1; column <= 2; ++column) {
        auto *edit = new LineEditWithInsertControlChars(this);
        edit->setText(texts.at(column - 1));
        edit->setAttribute(Qt::WA_MacSmallSize);
        edit->setToolTip(toolTips.at(column - 1));
        connect(edit, &QLineEdit::textEdited, this, &TableWidget::contentChanged);
        // The table deletes a replaced cell widget only later, through the event loop; hiding it
        // avoids the old editor showing along with the new one.
        if (QWidget *old = cellWidget(row, column))
            old->hide();
        setCellWidget(row, column, edit);
    }
}

void ReplaceTableWidget::setTerms(const QList<ReplaceTerm> &terms)
{
    setRowCount(terms.size());
    for (int row = 0; row < terms.size(); ++row)
        setTermRow(row, terms.at(row));
    // setTermRow() does not set the enabled state of the Replace editors, so it is done once here
    // after the rows are filled.
    onComboChanged();
    scrollToTop();
}

// Reads a row back from its widgets. If one of the three is missing or of another type, complete
// becomes false and a default term is returned, which callers must not take for real content.
ReplaceTerm ReplaceTableWidget::rowTerm(int row, bool *complete) const
{
    auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 0));
    auto *replace = qobject_cast<QLineEdit *>(cellWidget(row, 1));
    auto *with = qobject_cast<QLineEdit *>(cellWidget(row, 2));
    *complete = combo && replace && with;
    if (!*complete)
        return ReplaceTerm();
    return {fromInt<ReplaceTermType>(combo->currentIndex()), replace->text(), with->text()};
}

QList<ReplaceTerm> ReplaceTableWidget::terms() const
{
    QList<ReplaceTerm> result;
    for (int row = 0; row < rowCount(); ++row) {
        bool complete = false;
        const ReplaceTerm term = rowTerm(row, &complete);
        // Incomplete rows are left out, so the list can be shorter than rowCount() and its indexes
        // need not match table rows.
        if (complete)
            result.append(term);
    }
    return result;
}

void ReplaceTableWidget::onComboChanged()
{
    // The slot is not told which combo changed, so it goes through every row.
    for (int row = 0; row < rowCount(); ++row) {
        auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 0));
        auto *edit = qobject_cast<LineEditWithInsertControlChars *>(cellWidget(row, 1));
        // Only the Replace editor is switched off for types that need no text. Its text is kept,
        // and terms() still returns it.
        if (combo && edit)
            edit->setEnabled(replaceTermTypeNeedsText(fromInt<ReplaceTermType>(combo->currentIndex())));
    }
}

void ReplaceTableWidget::onAdd()
{
    {
        // The inner scope ends the blocking before contentChanged() is emitted below; inside it
        // the signal would be lost.
        SignalBlocker blocker(this);
        setRowCount(rowCount() + 1);
        setTermRow(lastRow(), ReplaceTerm());
        focusRow(lastRow());
        onComboChanged();
    }
    updateGeometry();
    emit contentChanged();
}

void ReplaceTableWidget::onCopy()
{
    QList<QStringList> rows;
    // The match type is written as its number, not its translated name, because onPaste() parses
    // the first of three fields as an integer.
    for (const ReplaceTerm &term : terms())
        rows.append({QString::number(int(term.matchType)), term.replace, term.with});
    copyTextToClipboard(rowsToCommaText(rows));
}

void ReplaceTableWidget::onPaste()
{
    const Dataset pasted = clipboardDataset(true);
    if (pasted.rowCount() == 0)
        return;
    // The column count of the whole pasted block decides how every row in it is read.
    const int fields = pasted.columnCount();
    for (int row = 0; row < pasted.rowCount(); ++row) {
        const auto field
            = [&pasted, row](int column) { return pasted.cell(RowIndex(row), ColumnIndex(column)); };
        ReplaceTerm term;
        // The current last row supplies whatever the pasted row lacks: the match type for two
        // fields, and the replacement too for one. As each pasted row becomes the last, the
        // defaults carry on. If the last row has type 2 and replacement "x", pasting the single
        // column "a", "b" adds (2, "a", "x") and (2, "b", "x").
        if (rowCount() > 0) {
            bool complete = false;
            const ReplaceTerm last = rowTerm(lastRow(), &complete);
            if (complete)
                term = last;
        }
        if (fields >= 3) {
            term.matchType = fromInt<ReplaceTermType>(parseInt(field(0), true, false));
            term.replace = field(1);
            term.with = field(2);
        } else if (fields == 2) {
            term.replace = field(0);
            term.with = field(1);
        } else {
            term.replace = field(0);
        }
        setRowCount(rowCount() + 1);
        setTermRow(lastRow(), term);
    }
    onComboChanged();
    updateGeometry();
    emit contentChanged();
}

void ReplaceTableWidget::keyPressEvent(QKeyEvent *event)
{
    // handleRowKeys() gets the first look at a key and calls onAdd() to add a row; only keys it
    // does not handle go on to the base class.
    if (!handleRowKeys(event, [this] { onAdd(); }))
        TableWidget::keyPressEvent(event);
}

void ReplaceTableWidget::paintEvent(QPaintEvent *event)
{
    TableWidget::paintEvent(event);
    // Painted after the base class so that the message is not covered by the table's own drawing.
    paintEmptyMessage(tr("Add replace terms"), true);
}

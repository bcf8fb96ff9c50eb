/*
 * Shows filter conditions as rows of live editors: a column picker, an operator combo and a line
 * edit. No separate list of conditions is kept; conditions() rebuilds it from the cell widgets.
 * Picker indexes are tied to the column map: 0 is <Any>, and n is the column at 1-based position
 * n. Names and map therefore have to be replaced together, before the rows are filled.
 */
#include "ui/parameters/filtercolumnstablewidget.h"

#include "core/numbers.h"
#include "services/signalblocker.h"
#include "ui/parameters/operatorcomboboxdelegate.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/tableclipboard.h"
#include "ui/parameters/unresolvedcolumn.h"
#include "ui/widgets/lineeditwithinsertcontrolchars.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>

FilterColumnsTableWidget::FilterColumnsTableWidget(QWidget *parent)
    : TableWidget(parent, true)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setColumnCount(3);
    setHorizontalHeaderLabels({tr("Column"), tr("Op."), tr("Value")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    horizontalHeader()->setStretchLastSection(true);
    // Combo indexes are converted directly to and from ValueOperator, so the order of this list
    // has to match the enum's values.
    for (ValueOperator op : valueOperatorList(true))
        m_operatorSymbols.append(valueOperatorName(op, true));
    // Holds the single entry <Any> until setTerms is called, so canAdd is false until there are
    // real columns.
    m_names.append(tr("<Any>"));
}

void FilterColumnsTableWidget::setTerms(const QStringList &names, const QStringList &samples,
                                        const QList<ColumnCondition> &conditions,
                                        const QHash<ColumnId, int> &columnMap)
{
    // fillRow reads these three members, so they are set before the first row is filled.
    m_columnMap = columnMap;
    m_names = QStringList {tr("<Any>")} + names;
    m_samples = samples;
    setRowCount(conditions.size());
    for (int row = 0; row < conditions.size(); ++row)
        fillRow(row, conditions.at(row), true);
    scrollToTop();
    // fillRow does not set whether a value editor is enabled, so a change of rows is followed by
    // this pass over the table.
    onOperatorChanged();
}

void FilterColumnsTableWidget::setRow(int row, const ColumnCondition &condition)
{
    fillRow(row, condition, false);
}

void FilterColumnsTableWidget::fillRow(int row, const ColumnCondition &condition, bool keepUnresolved)
{
    // Rows outside the table are ignored, so callers enlarge the row count before filling a new
    // row.
    if (row < 0 || row >= rowCount())
        return;
    SignalBlocker blocker(this);
    // A column mapped to 3 selects index 3, the third real column, since <Any> takes index 0. A
    // column missing from the map also gets index 0, which by itself could not be told from <Any>;
    // that is why keepUnresolvedColumn below is given the original id.
    const int index = condition.column.isNull() ? 0 : m_columnMap.value(condition.column, 0);
    SingleColumnFilteredWidget *picker = setColumnPickerCell(row, 0, m_names, m_samples, index);
    picker->setHighlightIfNoneSelected(false);
    picker->setToolTip(tr("The column(s) to filter by."));
    if (keepUnresolved)
        keepUnresolvedColumn(picker, condition.column);

    QComboBox *combo = setComboCell(row, 1, m_operatorSymbols, int(condition.op));
    combo->setToolTip(tr("The filter operation."));
    OperatorComboBoxDelegate::attach(combo);
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterColumnsTableWidget::onOperatorChanged);

    auto *edit = new LineEditWithInsertControlChars(this);
    edit->setText(condition.operand);
    edit->setAttribute(Qt::WA_MacSmallSize);
    edit->setToolTip(
        tr("The term you wish to filter on (whitespace sensitive).\nYou can use column variables. "
           "e.g. $(1) to reference the first column value.\nSee 'Column variables' in the help."));
    // The view may delete a replaced editor only later, from the event loop; hiding it keeps it
    // from showing together with the new one.
    if (QWidget *old = cellWidget(row, 2))
        old->hide();
    setCellWidget(row, 2, edit);
    // textEdited is sent for typing but not for setText, so filling a row does not report an edit.
    connect(edit, &QLineEdit::textEdited, this, &TableWidget::contentChanged);
}

// A default condition is returned when a cell lacks its editor, and only complete tells it from a
// real one. The pointer must not be null.
ColumnCondition FilterColumnsTableWidget::rowCondition(int row, bool *complete) const
{
    auto *picker = qobject_cast<SingleColumnFilteredWidget *>(cellWidget(row, 0));
    auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 1));
    auto *edit = qobject_cast<QLineEdit *>(cellWidget(row, 2));
    *complete = picker && combo && edit;
    if (!*complete)
        return {};
    ColumnCondition condition;
    // Reverses the lookup of fillRow: index 2 gives the id whose mapped position is 2, found by a
    // linear search through the hash.
    condition.column = resolvedPickerColumn(
        picker, picker->currentIndex() > 0 ? m_columnMap.key(picker->currentIndex()) : ColumnId());
    condition.op = fromInt<ValueOperator>(combo->currentIndex());
    condition.operand = edit->text();
    return condition;
}

QList<ColumnCondition> FilterColumnsTableWidget::conditions() const
{
    QList<ColumnCondition> result;
    for (int row = 0; row < rowCount(); ++row) {
        bool complete = false;
        const ColumnCondition condition = rowCondition(row, &complete);
        if (complete)
            result.append(condition);
    }
    return result;
}

void FilterColumnsTableWidget::onAdd()
{
    {
        // The inner scope ends before contentChanged is emitted; with the blocker still alive that
        // signal would be lost and the new row would not be stored.
        SignalBlocker blocker(this);
        setRowCount(rowCount() + 1);
        setRow(lastRow(), ColumnCondition());
        focusRow(lastRow());
    }
    onOperatorChanged();
    updateGeometry();
    emit contentChanged();
}

// Disables the value editor for operators that take no value. Its text is kept and still read by
// conditions(), so it is there again when the user switches back.
void FilterColumnsTableWidget::onOperatorChanged()
{
    for (int row = 0; row < rowCount(); ++row) {
        auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 1));
        if (QWidget *edit = cellWidget(row, 2); combo && edit)
            edit->setEnabled(!operatorTakesNoValue(fromInt<ValueOperator>(combo->currentIndex())));
    }
}

// Writes the column id, the operator's number and the value for each condition, the three-field
// layout that onPaste reads. An empty first field stands for any column.
void FilterColumnsTableWidget::onCopy()
{
    QList<QStringList> rows;
    for (const ColumnCondition &condition : conditions())
        rows.append({condition.column.isNull() ? QString() : condition.column.toString(),
                     QString::number(int(condition.op)), condition.operand});
    copyTextToClipboard(rowsToCommaText(rows));
}

// Appends a row for each clipboard row, starting from a copy of the table's last row. Three fields
// replace column, operator and value, two replace column and value, and one replaces the value
// only. If the last row tests column A with operator 2, pasting the single field y adds A,
// operator 2, y. Each added row is the model for the next.
void FilterColumnsTableWidget::onPaste()
{
    const QList<QStringList> rows = clipboardRows();
    if (rows.isEmpty())
        return;
    for (const QStringList &fields : rows) {
        ColumnCondition condition;
        if (rowCount() > 0) {
            bool complete = false;
            const ColumnCondition last = rowCondition(lastRow(), &complete);
            if (complete)
                condition = last;
        }
        if (fields.size() >= 3) {
            condition.column = ColumnId::fromString(fields.at(0));
            bool ok = false;
            // An operator field that is not a number falls back to operator 0, not to the one of
            // the row before.
            const int op = parseInt(fields.at(1), false, false, &ok);
            condition.op = fromInt<ValueOperator>(ok ? op : 0);
            condition.operand = fields.at(2);
        } else if (fields.size() == 2) {
            condition.column = ColumnId::fromString(fields.at(0));
            condition.operand = fields.at(1);
        } else if (fields.size() == 1) {
            condition.operand = fields.at(0);
        }
        setRowCount(rowCount() + 1);
        setRow(lastRow(), condition);
    }
    onOperatorChanged();
    updateGeometry();
    emit contentChanged();
}

void FilterColumnsTableWidget::keyPressEvent(QKeyEvent *event)
{
    // Without columns a new condition could only test any column.
    if (!handleRowKeys(event, canAdd() ? std::function<void()>([this] { onAdd(); }) : nullptr))
        TableWidget::keyPressEvent(event);
}

void FilterColumnsTableWidget::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that the message is drawn over the table and not covered by
    // it.
    TableWidget::paintEvent(event);
    paintEmptyMessage(tr("Add filter terms"), true);
}

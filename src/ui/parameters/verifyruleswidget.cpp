/*
 * Shows verification rules as a tree and turns the edited tree back into a VerifyRules value.
 * setRules builds the items under blocked signals, and rules() reads them back. A column's value
 * and severity editors are built by onItemExpanded the first time it opens; until then its rules
 * live in m_pendingRules, which rules() reads instead. A check box change runs through
 * onItemChanged, which applies exclusions, updates labels and emits contentChanged. A rule counts
 * as active only if it is checked and not itself hidden, and validateRanges keeps the warning
 * colours and the "no active rule" flag in step with that.
 */
#include "ui/parameters/verifyruleswidget.h"

#include "core/rulenames.h"
#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "ui/appaccess.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/parameters/userinteraction.h"
#include "ui/widgets/attentionmark.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/highlightemptylineedit.h"
#include "ui/widgets/updateblocker.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeWidgetItemIterator>

#include <limits>

namespace {

// The height sizeHint falls back on until setRules has built the Columns group. A filled tree
// computes its own height and is not capped by this.
const int maximumColumnsHeight = 500;

bool isRuleItem(const QTreeWidgetItem *item)
{
    return item
        && (item->type() == VerifyRulesWidget::DatasetRule || item->type() == VerifyRulesWidget::ColumnRule);
}

// A rule item without its number counts as no rule.
int ruleNumber(const QTreeWidgetItem *item)
{
    const QVariant number = item->data(0, Qt::UserRole);
    if (number.isValid())
        return number.toInt();
    return item->type() == VerifyRulesWidget::DatasetRule ? VerifyRule::NoDatasetRule
                                                          : VerifyRule::NoColumnRule;
}

// An item that was never given a check state reads as unchecked, so group counting can pass a
// column's type line here without special treatment.
bool isChecked(const QTreeWidgetItem *item)
{
    return item->checkState(0) == Qt::Checked;
}

QString ruleCountText(int count)
{
    return count == 1 ? QStringLiteral("rule") : QStringLiteral("rules");
}

// The range rules compared by validateRanges: minimum, maximum and how their values compare.
enum class RangeKind { Count, Real, Integer, Date };

struct RangePair
{
    int minimumRule;
    int maximumRule;
    RangeKind kind;
};

// Dataset and column rules are numbered separately, and these are the numbers kept under
// Qt::UserRole. validateRanges collects only dataset rules 1 to 4 and column rules 9 to 16, so a
// pair outside those spans also needs the tests there widened.
const RangePair datasetRanges[] = {{1, 2, RangeKind::Count}, {3, 4, RangeKind::Count}};
const RangePair columnRanges[] = {{9, 10, RangeKind::Real},
                                  {11, 12, RangeKind::Integer},
                                  {13, 14, RangeKind::Date},
                                  {15, 16, RangeKind::Count}};

// Equal bounds do not contradict: minimum 5 with maximum 5 passes, minimum 5 with maximum 3 fails.
// A null number converts to 0, so two null values compare equal, and a date pair with an invalid
// end is never a contradiction.
bool isContradiction(RangeKind kind, const QVariant &minimum, const QVariant &maximum)
{
    switch (kind) {
    case RangeKind::Real:
        return minimum.toDouble() > maximum.toDouble();
    case RangeKind::Date: {
        const QDate first = minimum.toDate();
        const QDate last = maximum.toDate();
        return first.isValid() && last.isValid() && last < first;
    }
    default:
        return maximum.toInt() < minimum.toInt();
    }
}

} // namespace

VerifyRulesWidget::VerifyRulesWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(this, &QTreeWidget::itemChanged, this, &VerifyRulesWidget::onItemChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &VerifyRulesWidget::onScrollChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &VerifyRulesWidget::onScrollChanged);
    connect(this, &QTreeWidget::itemExpanded, this, &VerifyRulesWidget::onItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &VerifyRulesWidget::onItemCollapsed);
}

// Rebuilds the whole tree. Signals of the tree stay blocked throughout, so filling in check boxes
// and texts is not taken for user edits and contentChanged is not emitted.
void VerifyRulesWidget::setRules(const QList<ColumnId> &ids, const QStringList &names,
                                 const QStringList &samples, VerifyRules rules)
{
    BusyCursor busy;
    UpdateBlocker updates(this);
    SignalBlocker blocker(this);
    clear();
    // clear() has destroyed the items, so the containers keyed by item pointers and the pointers
    // themselves must be emptied with it, or later lookups would use dangling addresses.
    m_checkedItems.clear();
    m_expandedColumns.clear();
    m_pendingRules.clear();
    m_unshownColumns.clear();
    m_datasetItem = nullptr;
    m_columnsItem = nullptr;
    m_filterEdit = nullptr;

    setColumnCount(3);
    setHeaderLabels({tr("Verify"), tr("Value"), tr("Severity")});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    header()->setMinimumSectionSize(140);

    m_datasetItem = new QTreeWidgetItem(this, DatasetGroup);
    m_datasetItem->setText(0, tr("Dataset"));
    m_datasetItem->setToolTip(0, tr("Rules that apply to the whole dataset"));
    m_datasetItem->setFirstColumnSpanned(true);
    for (const VerifyRule &entry : rules.datasetRules()) {
        auto *item = new QTreeWidgetItem(m_datasetItem, DatasetRule);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setText(0, datasetRuleName(entry.rule, true));
        item->setToolTip(0, datasetRuleToolTip(entry.rule));
        item->setCheckState(0, entry.enabled ? Qt::Checked : Qt::Unchecked);
        item->setData(0, Qt::UserRole, entry.rule);
        // The check state has to be set before the editors are added, since both helpers enable or
        // disable their widget according to it.
        addValueEditor(item, datasetRuleValueKind(entry.rule), entry.value, datasetRuleToolTip(entry.rule));
        addSeverityCombo(item, entry.severity);
    }
    updateGroupLabel(m_datasetItem);
    m_datasetItem->setExpanded(true);

    m_columnsItem = new QTreeWidgetItem(this, ColumnsGroup);
    m_filterEdit = new DelayedFilterEdit(this, tr("Filter columns"), true);
    m_filterEdit->setAttribute(Qt::WA_MacSmallSize);
    m_filterEdit->setMaximumWidth(300);
    m_filterEdit->setToolTip(
        tr("Temporarily hide columns whose name do not contains this text.\nSensitive to "
           "whitespace, but not case. Does *not* change the dataset."));
    setItemWidget(m_columnsItem, 1, m_filterEdit);
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this,
            &VerifyRulesWidget::onFilterChanged);

    // Built apart and added at once: inserting thousands of rule items one by one into the
    // model is what would make wide datasets slow.
    QList<QTreeWidgetItem *> columnItems;
    QSet<ColumnId> shown;
    for (int i = 0; i < ids.size(); ++i) {
        const ColumnId id = ids.at(i);
        shown.insert(id);
        auto *column = new QTreeWidgetItem(Column);
        column->setFlags(Qt::ItemIsEnabled);
        // The label counts columns from 1 while the index starts at 0. value(i) yields an empty
        // string where the names or samples list is shorter than the ids.
        column->setText(0,
                        tr("Column %1: %2 %3").arg(QString::number(i + 1), names.value(i), samples.value(i)));
        column->setData(0, Qt::UserRole, id.toVariant());
        // The bare name is kept apart from the label because the filter must match the name alone,
        // not the column number, the sample or the active count shown beside it.
        column->setData(0, Qt::UserRole + 1, names.value(i));
        // The type line must stay the first child: typeCombo looks only at child 0, and the loops
        // over rules below start at child 1.
        auto *type = new QTreeWidgetItem(column, ColumnType);
        type->setFlags(Qt::ItemIsEnabled);
        type->setText(0, tr("Column type:"));
        type->setToolTip(0, tr("Set the column type to change the verification rules available."));
        type->setData(0, Qt::UserRole, id.toVariant());
        for (const VerifyRule &entry : rules.ruleLines(id)) {
            auto *item = new QTreeWidgetItem(column, ColumnRule);
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            // The entry waits here until the column is first expanded. Only the check state and
            // rule number go on the item now, which is enough for counting, exclusions and
            // unchecking without any editor.
            m_pendingRules.insert(item, entry);
            item->setCheckState(0, entry.enabled ? Qt::Checked : Qt::Unchecked);
            item->setData(0, Qt::UserRole, entry.rule);
        }
        columnItems.append(column);
    }
    m_columnsItem->addChildren(columnItems);
    QStringList typeNames;
    for (int type : verifyValueTypeOrder())
        typeNames.append(verifyValueTypeName(type));
    const QString typeToolTip
        = tr("Set the expected type for this column. Use:\n'%1' if free format text is expected.\n"
             "'%2' if a choice among a fixed number of text values is expected (categorical data). "
             "E.g. 'Yes' or 'No'.\n'%3' if floating point numerical values are expected. "
             "E.g. '1.23', '0.0', '-0.123'.\n'%4' if integer (whole number) numeric values are expected. "
             "E.g. '17', '0', '-1'.\n'%5' if date values are expected. E.g. '01/01/2024'.")
              .arg(typeNames.value(0), typeNames.value(1), typeNames.value(2), typeNames.value(3),
                   typeNames.value(4));
    // A second pass is needed because spanning, hiding and item widgets only take effect on items
    // that already belong to a tree.
    for (int i = 0; i < columnItems.size(); ++i) {
        QTreeWidgetItem *column = columnItems.at(i);
        column->setFirstColumnSpanned(true);
        const int valueType = rules.columnRuleValueType(ids.at(i));
        auto *combo = new QComboBox(this);
        combo->setAttribute(Qt::WA_MacSmallSize);
        installMouseWheelFilter(combo);
        combo->addItems(typeNames);
        // The index is used directly as the value type, here and in rules(), so the names must be
        // listed in value type order. It is set before the connection is made, because the blocker
        // silences the tree but not this combo.
        combo->setCurrentIndex(valueType);
        combo->setToolTip(typeToolTip);
        setItemWidget(column->child(0), 1, combo);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &VerifyRulesWidget::onColumnTypeChange);
        const QList<int> offered = columnRulesForValueType(valueType);
        for (int child = 1; child < column->childCount(); ++child) {
            QTreeWidgetItem *item = column->child(child);
            if (!offered.contains(ruleNumber(item)))
                item->setHidden(true);
        }
        // If two checked rules exclude each other, the first in child order wins: it unchecks and
        // hides the second, which then fails the isChecked test when its own turn comes.
        for (int child = 1; child < column->childCount(); ++child)
            if (isChecked(column->child(child)))
                applyExclusions(column->child(child));
        updateGroupLabel(column);
    }
    m_columnsItem->setText(0, tr("Columns [%1]").arg(m_columnsItem->childCount()));
    m_columnsItem->setToolTip(0, tr("Rules that apply per column"));
    m_columnsItem->setExpanded(true);

    // Stored settings for columns missing from the given ids are set aside, so that rules() can
    // return them rather than lose them.
    for (const ColumnId id : rules.columnRuleKeys())
        if (!shown.contains(id))
            m_unshownColumns.insert(id, qMakePair(rules.columnRuleValueType(id), rules.ruleLines(id)));

    // Records the starting state that onItemChanged compares against. Without it, the first change
    // of any kind to a checked rule would look like a fresh check.
    rememberCheckedItems();
    validateRanges();
}

// Builds a new value from the tree without changing it. The enabled flag comes from the check box
// in every shown column, while value and severity come from the editors if the column was expanded
// and from m_pendingRules otherwise.
VerifyRules VerifyRulesWidget::rules() const
{
    BusyCursor busy;
    VerifyRules result;
    if (m_datasetItem) {
        for (int i = 0; i < m_datasetItem->childCount(); ++i) {
            QTreeWidgetItem *item = m_datasetItem->child(i);
            auto *severity = qobject_cast<QComboBox *>(itemWidget(item, 2));
            result.setDatasetRule(ruleNumber(item), editorValue(item),
                                  severity ? severity->currentIndex() : VerifySeverity::Warning,
                                  isChecked(item) && !item->isHidden());
        }
    }
    if (m_columnsItem) {
        for (int c = 0; c < m_columnsItem->childCount(); ++c) {
            QTreeWidgetItem *column = m_columnsItem->child(c);
            const ColumnId id = ColumnId::fromVariant(column->data(0, Qt::UserRole));
            // An unexpanded column has no editors to read; taking the editor path for it would
            // replace the stored values with null and the severities with Warning.
            const bool realised = m_expandedColumns.contains(column);
            for (int i = 0; i < column->childCount(); ++i) {
                QTreeWidgetItem *item = column->child(i);
                if (item->type() == ColumnType) {
                    QComboBox *combo = typeCombo(column);
                    result.setColumnRuleValueType(id, combo ? combo->currentIndex() : VerifyValueType::Text);
                    continue;
                }
                // A hidden rule is not active, whether or not its column was ever opened.
                const bool enabled = isChecked(item) && !item->isHidden();
                if (realised) {
                    auto *severity = qobject_cast<QComboBox *>(itemWidget(item, 2));
                    result.setColumnRule(id, ruleNumber(item), editorValue(item),
                                         severity ? severity->currentIndex() : VerifySeverity::Warning,
                                         enabled);
                } else {
                    const VerifyRule entry = m_pendingRules.value(item);
                    result.setColumnRule(id, entry.rule, entry.value, entry.severity, enabled);
                }
            }
        }
    }
    for (auto it = m_unshownColumns.cbegin(); it != m_unshownColumns.cend(); ++it) {
        result.setColumnRuleValueType(it.key(), it.value().first);
        for (const VerifyRule &entry : it.value().second)
            result.setColumnRule(it.key(), entry.rule, entry.value, entry.severity, entry.enabled);
    }
    return result;
}

// Reports only an open combo popup on the current line, either a rule's severity or a column's
// type. Focus in a value editor does not count as busy.
bool VerifyRulesWidget::isUserBusy() const
{
    QTreeWidgetItem *item = currentItem();
    if (!item)
        return false;
    if (isRuleItem(item))
        return isComboPopupVisible(qobject_cast<QComboBox *>(itemWidget(item, 2)));
    if (item->type() == ColumnType)
        return isComboPopupVisible(qobject_cast<QComboBox *>(itemWidget(item, 1)));
    return false;
}

// Leaves the tree at an overview level: Dataset and each column are closed, but the Columns group
// is opened so that the list of columns remains visible.
void VerifyRulesWidget::collapseAll()
{
    BusyCursor busy;
    UpdateBlocker updates(this);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *group = topLevelItem(i);
        for (int c = 0; c < group->childCount(); ++c)
            if (group->child(c)->childCount() > 0)
                group->child(c)->setExpanded(false);
        group->setExpanded(group == m_columnsItem);
    }
}

// Counts check marks whether or not the rule is hidden, unlike the group labels and the active
// count in validateRanges, which skip hidden rules.
int VerifyRulesWidget::checkedCount() const
{
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<VerifyRulesWidget *>(this)); *it; ++it)
        if (isRuleItem(*it) && isChecked(*it))
            ++count;
    return count;
}

void VerifyRulesWidget::updateIcons()
{
    if (m_filterEdit)
        m_filterEdit->updateIcons();
}

// Unchecks every rule, including hidden ones. Signals are not blocked, so each setCheckState runs
// onItemChanged at once and emits contentChanged for that rule; a listener that wants a single
// notification has to defer its own work until the end.
void VerifyRulesWidget::uncheckAll()
{
    BusyCursor busy;
    UpdateBlocker updates(this);
    QList<QTreeWidgetItem *> checkedItems;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (isRuleItem(*it) && isChecked(*it))
            checkedItems.append(*it);
    QSet<QTreeWidgetItem *> parents;
    int unchecked = 0;
    for (QTreeWidgetItem *item : checkedItems) {
        // An exclusion may have unchecked it already.
        if (!isChecked(item))
            continue;
        // The contains test matters because operator[] would insert a default entry for an item
        // that has none.
        if (item->type() == ColumnRule && m_pendingRules.contains(item))
            m_pendingRules[item].enabled = false;
        item->setCheckState(0, Qt::Unchecked);
        parents.insert(item->parent());
        setRuleItemChecked(item, false);
        if (item->type() == ColumnRule)
            applyExclusions(item);
        ++unchecked;
    }
    // Columns that the tree does not show are switched off too; their values, severities and types
    // are kept.
    for (auto &column : m_unshownColumns) {
        for (VerifyRule &entry : column.second) {
            if (entry.enabled) {
                entry.enabled = false;
                ++unchecked;
            }
        }
    }
    for (QTreeWidgetItem *parent : parents)
        updateGroupLabel(parent);
    validateRanges();
    if (unchecked > 0)
        emit contentChanged();
}

// Counts the active children and rewrites the suffix, so "Dataset [2 rules active]" becomes
// "Dataset [1 rule active]" after one is unchecked. The old suffix is removed first, or the counts
// would pile up. The text change raises itemChanged, which onItemChanged ignores because groups
// and columns are not rule items.
void VerifyRulesWidget::updateGroupLabel(QTreeWidgetItem *item)
{
    if (!item)
        return;
    int active = 0;
    for (int i = 0; i < item->childCount(); ++i)
        if (isChecked(item->child(i)) && !item->child(i)->isHidden())
            ++active;
    static const QRegularExpression countSuffix(QStringLiteral(" \\[\\d+ rules? active\\]$"));
    QString text = item->text(0);
    text.remove(countSuffix);
    item->setText(0, tr("%1 [%2 %3 active]").arg(text, QString::number(active), ruleCountText(active)));
    QFont font = item->font(0);
    font.setWeight(active == 0 ? QFont::Normal : QFont::Bold);
    item->setFont(0, font);
}

// Finds the value by the type of the widget in column 1. The result is an invalid QVariant when
// there is no editor, as for a rule that takes no value or one in a column not yet expanded.
QVariant VerifyRulesWidget::editorValue(QTreeWidgetItem *item) const
{
    QWidget *editor = item ? itemWidget(item, 1) : nullptr;
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit->text();
    if (auto *spinBox = qobject_cast<QSpinBox *>(editor))
        return spinBox->value();
    if (auto *spinBox = qobject_cast<QDoubleSpinBox *>(editor))
        return spinBox->value();
    if (auto *dateEdit = qobject_cast<QDateEdit *>(editor))
        return dateEdit->date();
    return QVariant();
}

// Creates the editor that suits the value kind. Each editor gets its value before its signal is
// connected, since the spin boxes and the date edit also signal changes made by code. A kind
// without an editor only gets the tool tip.
void VerifyRulesWidget::addValueEditor(QTreeWidgetItem *item, int editorType, const QVariant &value,
                                       const QString &toolTip)
{
    QWidget *editor = nullptr;
    switch (editorType) {
    case VerifyValueKind::Text:
    case VerifyValueKind::List: {
        auto *edit = new HighlightEmptyLineEdit(this);
        edit->setText(value.toString());
        connect(edit, &QLineEdit::textEdited, this, &VerifyRulesWidget::onRuleValueChanged);
        editor = edit;
        break;
    }
    case VerifyValueKind::Real: {
        auto *spinBox = new QDoubleSpinBox(this);
        // The range must be widened before the value is set, because a spin box clamps to its
        // current range and the default one is narrow.
        spinBox->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        spinBox->setValue(value.toDouble());
        connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &VerifyRulesWidget::onRuleValueChanged);
        editor = spinBox;
        break;
    }
    case VerifyValueKind::Integer:
    case VerifyValueKind::Count: {
        auto *spinBox = new QSpinBox(this);
        // Counts start at 0, so a stored -3 would show as 0. The integer range is symmetric,
        // leaving out the single lowest int.
        spinBox->setRange(editorType == VerifyValueKind::Count ? 0 : -std::numeric_limits<int>::max(),
                          std::numeric_limits<int>::max());
        spinBox->setValue(value.toInt());
        connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &VerifyRulesWidget::onRuleValueChanged);
        editor = spinBox;
        break;
    }
    case VerifyValueKind::Date: {
        auto *dateEdit = new QDateEdit(this);
        // QDateEdit ignores an invalid date, so a rule stored without one opens on the editor's
        // own initial date.
        dateEdit->setDate(value.toDate());
        connect(dateEdit, &QDateEdit::dateChanged, this, &VerifyRulesWidget::onRuleValueChanged);
        editor = dateEdit;
        break;
    }
    default:
        break;
    }
    item->setToolTip(1, toolTip);
    if (!editor)
        return;
    editor->setAttribute(Qt::WA_MacSmallSize);
    if (editorType != VerifyValueKind::Text && editorType != VerifyValueKind::List)
        installMouseWheelFilter(editor);
    editor->setEnabled(isChecked(item));
    setItemWidget(item, 1, editor);
}

void VerifyRulesWidget::addSeverityCombo(QTreeWidgetItem *item, int severity)
{
    auto *combo = new QComboBox(this);
    combo->setAttribute(Qt::WA_MacSmallSize);
    combo->setStyleSheet(QStringLiteral("QComboBox{margin-right:1px;}"));
    installMouseWheelFilter(combo);
    for (int level : verifySeverityOrder())
        combo->addItem(verifySeverityName(level));
    // The index doubles as the severity value, and rules() reads it back the same way, so
    // verifySeverityOrder must list the levels in value order.
    combo->setCurrentIndex(severity);
    combo->setEnabled(isChecked(item));
    setItemWidget(item, 2, combo);
    item->setToolTip(2, tr("The severity of a fail for this verification rule."));
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VerifyRulesWidget::onFailComboChanged);
}

// Carries a rule's check state over to the column rules that conflict with it. Checking it
// unchecks and hides them; unchecking it shows them again, still unchecked, provided the column's
// current type offers them. Dataset rules leave early, as their parent is not a column.
void VerifyRulesWidget::applyExclusions(QTreeWidgetItem *ruleItem)
{
    QTreeWidgetItem *column = ruleItem ? ruleItem->parent() : nullptr;
    if (!column || column->type() != Column)
        return;
    BusyCursor busy;
    UpdateBlocker updates(this);
    const QComboBox *combo = typeCombo(column);
    const QList<int> offered = columnRulesForValueType(combo ? combo->currentIndex() : VerifyValueType::Text);
    const QList<int> conflicts = exclusiveColumnRules(ruleNumber(ruleItem));
    const bool checked = isChecked(ruleItem);
    for (int i = 0; i < column->childCount(); ++i) {
        QTreeWidgetItem *other = column->child(i);
        if (other == ruleItem || other->type() == ColumnType)
            continue;
        const int rule = ruleNumber(other);
        if (!conflicts.contains(rule))
            continue;
        if (checked) {
            if (isChecked(other)) {
                // Blocking keeps this uncheck from re-entering onItemChanged, so
                // setRuleItemChecked has to be called by hand to keep m_checkedItems and the
                // editors in step.
                SignalBlocker blocker(this);
                other->setCheckState(0, Qt::Unchecked);
                setRuleItemChecked(other, false);
            }
            other->setHidden(true);
        } else if (other->isHidden() && offered.contains(rule)) {
            other->setHidden(false);
        }
    }
}

void VerifyRulesWidget::validateRanges()
{
    int active = 0;
    QHash<int, QTreeWidgetItem *> datasetRules;
    QHash<QTreeWidgetItem *, QHash<int, QTreeWidgetItem *>> columnRules;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem *item = *it;
        if (!isRuleItem(item))
            continue;
        if (isChecked(item) && !item->isHidden())
            ++active;
        const int rule = ruleNumber(item);
        if (item->type() == DatasetRule && rule >= 1 && rule <= 4)
            datasetRules.insert(rule, item);
        else if (item->type() == ColumnRule && rule >= 9 && rule <= 16)
            columnRules[item->parent()].insert(rule, item);
    }
    // Setting a foreground raises itemChanged for column 0 of a rule item, which would lead back
    // through onItemChanged into this method.
    SignalBlocker blocker(this);
    const auto mark = [this](const QHash<int, QTreeWidgetItem *> &items, const RangePair &pair) {
        QTreeWidgetItem *minimum = items.value(pair.minimumRule);
        QTreeWidgetItem *maximum = items.value(pair.maximumRule);
        const bool marked = minimum && maximum && isChecked(minimum) && isChecked(maximum)
            && isContradiction(pair.kind, editorValue(minimum), editorValue(maximum));
        setRangeWarning(minimum, marked);
        setRangeWarning(maximum, marked);
    };
    for (const RangePair &pair : datasetRanges)
        mark(datasetRules, pair);
    for (const auto &items : qAsConst(columnRules))
        for (const RangePair &pair : columnRanges)
            mark(items, pair);
    m_noActiveRule = active == 0;
    viewport()->update();
}

// Accepts null because a pair may have only one of its rules in the tree. The empty brush gives
// the item back its normal text colour.
void VerifyRulesWidget::setRangeWarning(QTreeWidgetItem *item, bool on)
{
    if (item)
        item->setForeground(0, on ? QBrush(attentionColor()) : QBrush());
}

// Only announces the interaction; the event still goes on to the base class.
bool VerifyRulesWidget::eventFilter(QObject *object, QEvent *event)
{
    if (isUserInteractionEvent(event))
        emit userInteraction();
    return QTreeWidget::eventFilter(object, event);
}

// Asks for enough height to show the tree down to its last visible line. The walk starts at the
// Columns group, the last top-level item, and follows the last child that is not hidden through
// each expanded level. If that line ends at 300, with a header of 25 and a scroll bar of 15, the
// height is 342. The base hint wins when it is taller.
QSize VerifyRulesWidget::sizeHint() const
{
    QSize size = QAbstractScrollArea::sizeHint();
    int height = maximumColumnsHeight;
    if (m_columnsItem) {
        QTreeWidgetItem *last = m_columnsItem;
        while (last->isExpanded()) {
            QTreeWidgetItem *child = nullptr;
            for (int i = last->childCount() - 1; i >= 0 && !child; --i)
                if (!last->child(i)->isHidden())
                    child = last->child(i);
            if (!child)
                break;
            last = child;
        }
        height = visualItemRect(last).bottom() + 2 + header()->height()
            + horizontalScrollBar()->sizeHint().height();
    }
    if (size.height() < height)
        size.setHeight(height);
    return size;
}

// Finds the column whose type combo sent the signal and shows just the rules its new type offers.
// A rule that becomes hidden keeps its check mark but no longer counts as active, so rules()
// returns it as disabled.
void VerifyRulesWidget::onColumnTypeChange()
{
    BusyCursor busy;
    UpdateBlocker updates(this);
    auto *combo = qobject_cast<QComboBox *>(sender());
    if (combo && m_columnsItem) {
        for (int c = 0; c < m_columnsItem->childCount(); ++c) {
            QTreeWidgetItem *column = m_columnsItem->child(c);
            if (typeCombo(column) != combo)
                continue;
            const QList<int> offered = columnRulesForValueType(combo->currentIndex());
            for (int i = 0; i < column->childCount(); ++i) {
                QTreeWidgetItem *item = column->child(i);
                if (item->type() != ColumnType)
                    item->setHidden(!offered.contains(ruleNumber(item)));
            }
            updateGroupLabel(column);
            break;
        }
    }
    validateRanges();
    emit contentChanged();
}

void VerifyRulesWidget::onItemChanged(QTreeWidgetItem *item, int column)
{
    // Labels, fonts and marks change items too; only a rule's check box is an edit.
    if (!isRuleItem(item) || column != 0 || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    BusyCursor busy;
    const bool checked = isChecked(item);
    // itemChanged also fires for texts and colours in column 0, so the remembered state tells a
    // real toggle from those. Exclusions run before the label is updated, so that the label counts
    // the final state.
    if (checked != m_checkedItems.contains(item)) {
        if (item->type() == ColumnRule)
            applyExclusions(item);
        setRuleItemChecked(item, checked);
        updateGroupLabel(item->parent());
        emit contentChanged();
    }
    emit numCheckedChanged(checkedCount());
    if (!item->isHidden())
        scrollToItem(item, QAbstractItemView::EnsureVisible);
    validateRanges();
}

// An edited value cannot change which rules are active, but it can create or resolve a
// contradiction between a minimum and its maximum.
void VerifyRulesWidget::onRuleValueChanged()
{
    validateRanges();
    emit contentChanged();
}

void VerifyRulesWidget::onFailComboChanged()
{
    emit contentChanged();
}

// Scrolling moves the pixels already painted, so the attention frame would travel with the rows; a
// full repaint puts it back at the edges.
void VerifyRulesWidget::onScrollChanged()
{
    if (m_noActiveRule)
        viewport()->update();
}

// Gives a column its rule names, editors and severity combos the first time it opens; later
// openings only refresh the size hint.
void VerifyRulesWidget::onItemExpanded(QTreeWidgetItem *item)
{
    if (!item || item->type() != Column)
        return;
    if (!m_expandedColumns.contains(item)) {
        BusyCursor busy;
        UpdateBlocker updates(this);
        {
            // Texts set here are no edits; handling each as one would validate the whole tree
            // once per rule.
            SignalBlocker blocker(this);
            for (int i = 0; i < item->childCount(); ++i) {
                QTreeWidgetItem *child = item->child(i);
                if (child->type() != ColumnRule)
                    continue;
                VerifyRule entry = m_pendingRules.value(child);
                if (!m_pendingRules.contains(child))
                    entry.rule = ruleNumber(child);
                child->setText(0, columnRuleName(entry.rule, true));
                child->setToolTip(0, columnRuleToolTip(entry.rule));
                addValueEditor(child, columnRuleValueKind(ruleNumber(child)), entry.value,
                               columnRuleToolTip(entry.rule));
                addSeverityCombo(child, entry.severity);
            }
        }
        // From here on rules() reads this column's editors instead of m_pendingRules, so the
        // column may be entered only once all its editors exist.
        m_expandedColumns.insert(item);
        validateRanges();
    }
    updateGeometry();
}

void VerifyRulesWidget::onItemCollapsed(QTreeWidgetItem *)
{
    updateGeometry();
}

// Hides columns whose name lacks the filter text, so "am" keeps both "Name" and "Amount", and an
// empty filter shows everything. Only the column item is hidden, not its rules, so rules() and the
// active count still include them.
void VerifyRulesWidget::onFilterChanged()
{
    if (!m_columnsItem || !m_filterEdit)
        return;
    BusyCursor busy;
    UpdateBlocker updates(this);
    SignalBlocker blocker(this);
    const QString filter = m_filterEdit->text().toLower();
    for (int c = 0; c < m_columnsItem->childCount(); ++c) {
        QTreeWidgetItem *column = m_columnsItem->child(c);
        const QString name = column->data(0, Qt::UserRole + 1).toString();
        column->setHidden(!filter.isEmpty() && !name.contains(filter, Qt::CaseInsensitive));
    }
    updateGeometry();
}

// The frame is drawn after the base class so that it lies over the rows, and a disabled tree gets
// none.
void VerifyRulesWidget::paintEvent(QPaintEvent *event)
{
    QTreeWidget::paintEvent(event);
    if (isEnabled() && m_noActiveRule)
        paintAttentionFrame(viewport(), 1);
}

void VerifyRulesWidget::rememberCheckedItems()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (isRuleItem(*it) && isChecked(*it))
            m_checkedItems.insert(*it);
}

// Updates what depends on a check box, not the box itself, which the caller has to set. In an
// unexpanded column both widgets are null and are skipped; they take their enabled state from the
// check box when they are built.
void VerifyRulesWidget::setRuleItemChecked(QTreeWidgetItem *item, bool checked)
{
    if (checked)
        m_checkedItems.insert(item);
    else
        m_checkedItems.remove(item);
    if (QWidget *editor = itemWidget(item, 1))
        editor->setEnabled(checked);
    if (QWidget *severity = itemWidget(item, 2))
        severity->setEnabled(checked);
}

// Returns null for a null item or for one whose first child is not a type line; callers then fall
// back on the Text type.
QComboBox *VerifyRulesWidget::typeCombo(QTreeWidgetItem *columnItem) const
{
    QTreeWidgetItem *type = columnItem && columnItem->childCount() > 0 ? columnItem->child(0) : nullptr;
    if (!type || type->type() != ColumnType)
        return nullptr;
    return qobject_cast<QComboBox *>(itemWidget(type, 1));
}

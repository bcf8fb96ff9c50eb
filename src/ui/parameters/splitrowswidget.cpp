/*
 * Lays out a form with three ways of cutting a row, one per radio button, and carries settings
 * into and out of its controls. The setter fills the controls while this widget's signals are
 * blocked, and the getter reads them back through the small accessors. A user's edit first runs
 * the slot that adapts suffixes, highlights and enabled states, and then sends the changed signal.
 * The start column takes part in both directions through the map from column ids to combo rows,
 * which has to match the rows the combo holds.
 */
#include "ui/parameters/splitrowswidget.h"

#include "services/signalblocker.h"
#include "transforms/parameter_records.h"
#include "transforms/valuetests.h"
#include "ui/appaccess.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/parameters/operatorcomboboxdelegate.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Upper end of both spin boxes. The setter clamps stored values to the same range, from 1 to this
// number.
const int maximumCount = 9999;

// The layout is made without a parent and belongs to the form once addLayout takes it in.
QHBoxLayout *rowLayout()
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(2);
    return layout;
}

// The range starts at 1, so neither the number of splits nor their spacing can be read back as
// zero or negative.
QSpinBox *countSpinBox(QWidget *parent, const QString &name)
{
    auto *spinBox = new QSpinBox(parent);
    spinBox->setObjectName(name);
    spinBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    spinBox->setRange(1, maximumCount);
    spinBox->setValue(1);
    return spinBox;
}

} // namespace

SplitRowsWidget::SplitRowsWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(506, 94);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(2);
    auto *label = new QLabel(tr("Split each row:"), this);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label);

    QHBoxLayout *matchRow = rowLayout();
    m_matchingColNameRadioButton = new QRadioButton(tr("before each column where name"), this);
    m_matchingColNameRadioButton->setObjectName(QStringLiteral("m_matchingColNameRadioButton"));
    m_matchingColNameRadioButton->setToolTip(
        tr("Split the row before each column where the column header name matches the criteria."));
    m_matchOperationComboBox = new QComboBox(this);
    m_matchOperationComboBox->setObjectName(QStringLiteral("m_matchOperationComboBox"));
    m_matchOperationComboBox->setToolTip(tr("Match type."));
    m_matchValueEdit = new HighlightEmptyLineEdit(this);
    m_matchValueEdit->setObjectName(QStringLiteral("m_matchValueEdit"));
    m_matchValueEdit->setToolTip(tr("Match value."));
    QSizePolicy valuePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The stretch gives the spare width of the row to the value, not to the button or the
    // operator.
    valuePolicy.setHorizontalStretch(1);
    m_matchValueEdit->setSizePolicy(valuePolicy);
    matchRow->addWidget(m_matchingColNameRadioButton);
    matchRow->addWidget(m_matchOperationComboBox);
    matchRow->addWidget(m_matchValueEdit);
    layout->addLayout(matchRow);

    QHBoxLayout *everyRow = rowLayout();
    // The button has no text of its own: the controls after it read as its sentence, such as "3
    // times starting before [column] then every 2 columns".
    m_everyNColsRadioButton = new QRadioButton(this);
    m_everyNColsRadioButton->setObjectName(QStringLiteral("m_everyNColsRadioButton"));
    m_everyNColsRadioButton->setToolTip(
        tr("Specify how many times to split row, where to start and how many columns each time. Any "
           "splits after the end of the row are ignored."));
    m_timesSpinBox = countSpinBox(this, QStringLiteral("m_timesSpinBox"));
    m_timesSpinBox->setSuffix(tr(" times"));
    m_timesSpinBox->setToolTip(tr("Split each row this many times. E.g. if you split each row 2 times, then "
                                  "you will have 3 times as many rows."));
    m_startingLabel = new QLabel(tr("starting before"), this);
    m_startingLabel->setObjectName(QStringLiteral("m_startingLabel"));
    m_startColComboBox = new NodeColumnComboBox(this);
    m_startColComboBox->setObjectName(QStringLiteral("m_startColComboBox"));
    QSizePolicy startPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    startPolicy.setHorizontalStretch(1);
    m_startColComboBox->setSizePolicy(startPolicy);
    m_startColComboBox->setToolTip(tr("Make first split before this column.."));
    m_everyLabel = new QLabel(tr("then every"), this);
    m_everyLabel->setObjectName(QStringLiteral("m_everyLabel"));
    m_everySpinBox = countSpinBox(this, QStringLiteral("m_everySpinBox"));
    m_everySpinBox->setSuffix(tr(" column"));
    m_everySpinBox->setToolTip(tr("How many columns apart to repeat the split."));
    // The order of this list is the order of the words in the sentence.
    for (QWidget *widget :
         std::initializer_list<QWidget *> {m_everyNColsRadioButton, m_timesSpinBox, m_startingLabel,
                                           m_startColComboBox, m_everyLabel, m_everySpinBox})
        everyRow->addWidget(widget);
    layout->addLayout(everyRow);

    QHBoxLayout *autoRow = rowLayout();
    autoRow->setContentsMargins(0, 0, 0, 0);
    m_autoByColNameRadioButton = new QRadioButton(tr("automatically using repeated column names"), this);
    m_autoByColNameRadioButton->setObjectName(QStringLiteral("m_autoByColNameRadioButton"));
    m_autoByColNameRadioButton->setToolTip(
        tr("Make a guess where to split rows based on the first repeated column name."));
    autoRow->addWidget(m_autoByColNameRadioButton);
    autoRow->addStretch();
    layout->addLayout(autoRow);

    // Each call links one control to the next, so the chain follows the form from top to bottom.
    // The combo and spin boxes take their place here as they stand on screen, left to right.
    setTabOrder(m_matchingColNameRadioButton, m_matchOperationComboBox);
    setTabOrder(m_matchOperationComboBox, m_matchValueEdit);
    setTabOrder(m_matchValueEdit, m_everyNColsRadioButton);
    setTabOrder(m_everyNColsRadioButton, m_timesSpinBox);
    setTabOrder(m_timesSpinBox, m_startColComboBox);
    setTabOrder(m_startColComboBox, m_everySpinBox);
    setTabOrder(m_everySpinBox, m_autoByColNameRadioButton);

    installMouseWheelFilter(m_timesSpinBox);
    installMouseWheelFilter(m_everySpinBox);
    installMouseWheelFilter(m_matchOperationComboBox);
    // The three buttons share this widget as parent, which makes them exclusive in Qt: checking
    // one unchecks the others. One is checked before the signals are connected, so the start state
    // is not reported as a selection.
    m_matchingColNameRadioButton->setChecked(true);
    // The index of an item doubles as the integer value of its operator, both when settings are
    // loaded and when they are read. The list must therefore run in the order of the enum values,
    // from 0 and without gaps.
    for (ValueOperator op : valueOperatorList(false))
        m_matchOperationComboBox->addItem(valueOperatorName(op, true));
    // A width of seven letters keeps long operator names from widening the row.
    m_matchOperationComboBox->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("xxxxxxx")));
    OperatorComboBoxDelegate::attach(m_matchOperationComboBox);

    layout->setContentsMargins(1, 1, 1, 1);
    // Brings suffixes, highlights and enabled states in line with the start values, such as "
    // time" for a count of 1. The connections follow below, so none of this runs the slots.
    refresh();

    // Moving the check toggles two buttons; the one that gains it reports the change once.
    for (QRadioButton *radio :
         {m_matchingColNameRadioButton, m_everyNColsRadioButton, m_autoByColNameRadioButton})
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                onRadioSelectionChanged();
        });
    // Slots run in the order they were connected. The ones that adapt the form come before the
    // changed signal, so a receiver of that signal finds the form up to date.
    connect(m_timesSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SplitRowsWidget::onTimesChanged);
    connect(m_everySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SplitRowsWidget::onSpacingChanged);
    connect(m_matchOperationComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SplitRowsWidget::onOperatorChanged);
    connect(m_timesSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &SplitRowsWidget::changed);
    connect(m_everySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &SplitRowsWidget::changed);
    connect(m_startColComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SplitRowsWidget::changed);
    connect(m_matchOperationComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SplitRowsWidget::changed);
    // Unlike textChanged, textEdited is sent for typing but not for setText, so loading a value
    // does not count as an edit.
    connect(m_matchValueEdit, &QLineEdit::textEdited, this, &SplitRowsWidget::changed);
}

// The start column combo must hold its rows before this is called, because only an index is set
// here.
void SplitRowsWidget::setSettings(const SplitRowsSettings &settings, const QHash<ColumnId, int> &columnMap)
{
    // Loading is no edit.
    SignalBlocker blocker(this);
    m_columnMap = columnMap;
    // With a map at hand nothing is kept, so a stored column that the map lacks reads back as a
    // null id.
    m_keptStartColumn = columnMap.isEmpty() ? settings.column : ColumnId();
    switch (SplitRowsMode(settings.mode)) {
    case SplitRowsMode::RepeatedColumnNames:
        m_autoByColNameRadioButton->setChecked(true);
        break;
    case SplitRowsMode::EveryNColumns:
        m_everyNColsRadioButton->setChecked(true);
        break;
    // An unknown mode number ends up here, in agreement with mode(), which also falls back to
    // matching by name.
    default:
        m_matchingColNameRadioButton->setChecked(true);
        break;
    }
    // A stored 0 is shown as 1 and a stored 20000 as 9999, and these are the values read back
    // later.
    m_timesSpinBox->setValue(std::clamp(settings.times, 1, maximumCount));
    m_everySpinBox->setValue(std::clamp(settings.spacing, 1, maximumCount));
    // Row 0 stands for no column. A null id and an id missing from the map both lead there, while
    // the third upstream column (index 2) is at row 3.
    m_startColComboBox->setCurrentIndex(settings.column.isNull() ? 0 : m_columnMap.value(settings.column, 0));
    // An operator outside the list leaves the combo at its earlier choice. Passing it on could
    // clear the choice.
    const int op = int(settings.op);
    if (op >= 0 && op < m_matchOperationComboBox->count())
        m_matchOperationComboBox->setCurrentIndex(op);
    m_matchValueEdit->setText(settings.text);
    // Needed although the controls' signals already run the slots: a control set to the value it
    // had sends none.
    refresh();
}

// Reads every control whichever way of splitting is chosen, so the values of the disabled rows
// survive a switch to another mode and back.
SplitRowsSettings SplitRowsWidget::settings() const
{
    SplitRowsSettings settings;
    settings.mode = mode();
    settings.times = times();
    settings.spacing = spacing();
    settings.column = startColumn();
    settings.op = matchOperator();
    settings.text = matchValue();
    return settings;
}

int SplitRowsWidget::mode() const
{
    if (m_autoByColNameRadioButton->isChecked())
        return int(SplitRowsMode::RepeatedColumnNames);
    if (m_everyNColsRadioButton->isChecked())
        return int(SplitRowsMode::EveryNColumns);
    return int(SplitRowsMode::MatchingColumnName);
}

ValueOperator SplitRowsWidget::matchOperator() const
{
    return fromInt<ValueOperator>(m_matchOperationComboBox->currentIndex());
}

QString SplitRowsWidget::matchValue() const
{
    return m_matchValueEdit->text();
}

int SplitRowsWidget::times() const
{
    return m_timesSpinBox->value();
}

int SplitRowsWidget::spacing() const
{
    return m_everySpinBox->value();
}

// Row 0, and -1 for an empty combo, mean that no column is chosen. The kept id is used only while
// the map is empty; otherwise no choice gives a null id.
ColumnId SplitRowsWidget::startColumn() const
{
    const int row = m_startColComboBox->currentIndex();
    if (row > 0)
        return columnForIndex(row);
    return m_columnMap.isEmpty() ? m_keptStartColumn : ColumnId();
}

// The map leads from id to row, so the way back is a search through it. A row that no column has
// gives a null id.
ColumnId SplitRowsWidget::columnForIndex(int row) const
{
    for (auto it = m_columnMap.cbegin(); it != m_columnMap.cend(); ++it)
        if (it.value() == row)
            return it.key();
    return ColumnId();
}

bool SplitRowsWidget::isPopupShown() const
{
    return m_matchOperationComboBox->view()->isVisible() || m_startColComboBox->view()->isVisible();
}

// The text is also disabled for operators that compare with nothing. The spacing needs more than
// one split: with 1 there is a single cut before the start column and no distance to repeat.
void SplitRowsWidget::updateEnabled()
{
    const bool matching = m_matchingColNameRadioButton->isChecked();
    const bool everyN = m_everyNColsRadioButton->isChecked();
    m_matchOperationComboBox->setEnabled(matching);
    m_matchValueEdit->setEnabled(matching && !operatorTakesNoValue(matchOperator()));
    m_timesSpinBox->setEnabled(everyN);
    m_startColComboBox->setEnabled(everyN);
    m_everySpinBox->setEnabled(everyN && times() > 1);
}

// Suffixes and enabled states are set after the signal, so they reflect the controls as its
// directly connected receivers leave them.
void SplitRowsWidget::refresh()
{
    updateHighlights();
    updateEnabled();
    emit changed();
    updateSuffixes();
    updateEnabled();
}

void SplitRowsWidget::onRadioSelectionChanged()
{
    updateHighlights();
    updateEnabled();
    emit changed();
}

void SplitRowsWidget::onTimesChanged()
{
    updateSuffixes();
    updateEnabled();
}

void SplitRowsWidget::onSpacingChanged()
{
    updateSuffixes();
}

void SplitRowsWidget::onOperatorChanged()
{
    updateEnabled();
}

// At most one field is marked as missing: the text when matching by name, the start column when
// splitting every few columns, and neither in automatic mode.
void SplitRowsWidget::updateHighlights()
{
    m_matchValueEdit->setHighlightIfEmpty(m_matchingColNameRadioButton->isChecked());
    m_startColComboBox->setHighlightIfNoneSelected(m_everyNColsRadioButton->isChecked());
}

// A count of 1 reads "1 time before", a count of 3 "3 times starting before". Setting a suffix
// leaves the value alone, so it does not bring the slots back here.
void SplitRowsWidget::updateSuffixes()
{
    m_timesSpinBox->setSuffix(times() == 1 ? tr(" time") : tr(" times"));
    m_startingLabel->setText(times() == 1 ? tr("before") : tr("starting before"));
    m_everySpinBox->setSuffix(spacing() == 1 ? tr(" column") : tr(" columns"));
}

/*
 * Searches the graph scene for items holding the typed terms and selects them, either all at once
 * or one after another. The constructor fills the controls from the settings and then connects
 * them; from there a change of the text, the all/any choice or a place or type box runs
 * onUpdateButtons, which decides whether a search is possible. The select buttons run findMatches
 * afresh on each click, so no match list is kept and the current position is taken from the
 * scene's own selection. The destructor writes the control values back to the settings.
 */
#include "ui/dialogs/finditemsdialog.h"

#include "graph/graphscene.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/settings.h"
#include "ui/appaccess.h"
#include "ui/canvas/graphpane.h"
#include "ui/widgets/filteredit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

const QString findItemsGeometryKey = QStringLiteral("find_items_window_geometry");

// The box belongs to the parent window, while the row only places it. For the places to search,
// the label text also appears in searchDescription.
QCheckBox *makeRowCheckBox(QWidget *parent, QHBoxLayout *row, const char *objectName, const QString &text,
                           const QString &toolTip, bool checked)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(objectName));
    box->setToolTip(toolTip);
    box->setChecked(checked);
    row->addWidget(box);
    return box;
}

// ActionRole keeps a click from emitting accepted or rejected, so the window stays open after a
// selection.
QPushButton *addButton(QDialogButtonBox *box, const QString &text, const QString &toolTip)
{
    QPushButton *button = box->addButton(text, QDialogButtonBox::ActionRole);
    button->setToolTip(toolTip);
    return button;
}

} // namespace

FindItemsDialog::FindItemsDialog(QWidget *parent, GraphScene *scene)
    : QWidget(parent,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint
                  | Qt::WindowCloseButtonHint)
    , m_scene(scene)
{
    setObjectName(QStringLiteral("FindItemsDialog"));
    setWindowTitle(tr("Find Items"));
    resize(578, 175);
    // Closing then runs the destructor, which is where the settings are saved; a window that was
    // merely hidden would not store them.
    setAttribute(Qt::WA_DeleteOnClose);

    Settings *settings = appSettings();
    auto *form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    auto *findRow = new QHBoxLayout;
    m_findLineEdit = new FilterEdit(this, tr("Search term(s)"), false);
    m_findLineEdit->setObjectName(QStringLiteral("m_findLineEdit"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHorizontalStretch(1);
    m_findLineEdit->setSizePolicy(policy);
    m_findLineEdit->setToolTip(tr("Text to be matched in items in the Center pane."));
    findRow->addWidget(m_findLineEdit, 1);
    m_matchingComboBox = new QComboBox(this);
    m_matchingComboBox->setObjectName(QStringLiteral("m_matchingComboBox"));
    // The order matters: index 0 means all terms and index 1 any term, in findMatches,
    // searchDescription and the saved setting.
    m_matchingComboBox->addItems({tr("Matching all"), tr("Matching any")});
    m_matchingComboBox->setToolTip(
        tr("Set whether any or all search terms have to be matched for each item."));
    findRow->addWidget(m_matchingComboBox);
    form->addRow(tr("Find:"), findRow);

    auto *inRow = new QHBoxLayout;
    m_inNamesCheckBox = makeRowCheckBox(this, inRow, "m_inNamesCheckBox", tr("names"),
                                        tr("Check to match in item names."), settings->findInNames());
    m_inIdsCheckBox
        = makeRowCheckBox(this, inRow, "m_inIdsCheckBox", tr("ids"),
                          tr("Check to match in item ids. Matches as text.\nE.g. '7' matches '7', "
                             "'17' and '71'."),
                          settings->findInIds());
    m_inCommentsCheckBox
        = makeRowCheckBox(this, inRow, "m_inCommentsCheckBox", tr("comments"),
                          tr("Check to match in item comments."), settings->findInComments());
    m_inOptionsCheckBox
        = makeRowCheckBox(this, inRow, "m_inOptionsCheckBox", tr("option values"),
                          tr("Check to match in item option values. \nOptions are matched using "
                             "the text version of the values shown in the 'Details' tab."),
                          settings->findInOptions());
    m_inColNamesCheckBox
        = makeRowCheckBox(this, inRow, "m_inColNamesCheckBox", tr("column names"),
                          tr("Check to match in item column names. \nAn item is matched if 1 or "
                             "more column names contains the 'Find' term."),
                          settings->findInColNames());
    m_inDataCheckBox
        = makeRowCheckBox(this, inRow, "m_inDataCheckBox", tr("data values (slow)"),
                          tr("Check to match in item data values. \nAn item is matched if 1 or more "
                             "data values contains the 'Find' term.\nCan be slow for large datasets."),
                          settings->findInData());
    inRow->addStretch();
    form->addRow(tr("In:"), inRow);

    auto *ofRow = new QHBoxLayout;
    m_inputsCheckBox = makeRowCheckBox(this, ofRow, "m_inputsCheckBox", tr("Inputs"),
                                       tr("Check to match in Input items."), settings->findOfInputs());
    m_transformsCheckBox
        = makeRowCheckBox(this, ofRow, "m_transformsCheckBox", tr("Transforms"),
                          tr("Check to match in Transform items."), settings->findOfTransforms());
    m_outputsCheckBox = makeRowCheckBox(this, ofRow, "m_outputsCheckBox", tr("Outputs"),
                                        tr("Check to match in Output items."), settings->findOfOutputs());
    m_notesCheckBox = makeRowCheckBox(this, ofRow, "m_notesCheckBox", tr("Notes"),
                                      tr("Check to match in Note items."), settings->findOfNotes());
    ofRow->addStretch();
    form->addRow(tr("Of:"), ofRow);

    auto *optionsRow = new QHBoxLayout;
    m_zoomSelectedCheckBox
        = makeRowCheckBox(this, optionsRow, "m_zoomSelectedCheckBox", tr("zoom selected"),
                          tr("Check to zoom in on items selected."), settings->findZoomSelected());
    m_caseSensitiveCheckBox
        = makeRowCheckBox(this, optionsRow, "m_caseSensitiveCheckBox", tr("case sensitive"),
                          tr("Check for case sensitive matching."), settings->findCaseSenstive());
    optionsRow->addStretch();
    form->addRow(tr("Options:"), optionsRow);

    m_resultsLabel = new QLabel(this);
    m_resultsLabel->setObjectName(QStringLiteral("m_resultsLabel"));
    QFont italic = m_resultsLabel->font();
    italic.setItalic(true);
    m_resultsLabel->setFont(italic);
    // The line repeats what the user typed, so plain text keeps a term with angle brackets from
    // being read as markup.
    m_resultsLabel->setTextFormat(Qt::PlainText);
    m_resultsLabel->setAlignment(Qt::AlignCenter);
    form->addRow(m_resultsLabel);
    form->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setFocusPolicy(Qt::TabFocus);
    form->addRow(m_buttonBox);

    // Starts hidden; onUpdateButtons shows it once there are two terms to combine.
    m_matchingComboBox->hide();
    m_selectAllButton
        = addButton(m_buttonBox, tr("Select &All"), tr("Select all matching items in the Center pane."));
    m_selectNextButton
        = addButton(m_buttonBox, tr("Select &Next"), tr("Select the next matching item in the Center pane."));
    m_selectPrevButton = addButton(m_buttonBox, tr("Select &Previous"),
                                   tr("Select the previous matching item in the Center pane."));
    QPushButton *closeButton = m_buttonBox->button(QDialogButtonBox::Close);
    closeButton->setText(tr("&Close"));
    closeButton->setToolTip(tr("Close this window"));

    // Set before the signals are connected, so restoring the values does not run onUpdateButtons
    // for each one.
    m_findLineEdit->setText(settings->findText());
    m_matchingComboBox->setCurrentIndex(settings->findAllAny());

    setTabOrder(m_matchingComboBox, m_inNamesCheckBox);
    setTabOrder(m_inNamesCheckBox, m_inIdsCheckBox);
    setTabOrder(m_inIdsCheckBox, m_inCommentsCheckBox);
    setTabOrder(m_inCommentsCheckBox, m_inOptionsCheckBox);
    setTabOrder(m_inOptionsCheckBox, m_inColNamesCheckBox);
    setTabOrder(m_inColNamesCheckBox, m_findLineEdit);
    setTabOrder(m_findLineEdit, m_inDataCheckBox);
    setTabOrder(m_inDataCheckBox, m_inputsCheckBox);
    setTabOrder(m_inputsCheckBox, m_transformsCheckBox);
    setTabOrder(m_transformsCheckBox, m_outputsCheckBox);
    setTabOrder(m_outputsCheckBox, m_notesCheckBox);
    setTabOrder(m_notesCheckBox, m_zoomSelectedCheckBox);
    setTabOrder(m_zoomSelectedCheckBox, m_caseSensitiveCheckBox);
    setTabOrder(m_caseSensitiveCheckBox, m_buttonBox);

    // The zoom and case boxes get no connection here, because neither affects whether a search is
    // possible or how the description reads.
    connect(m_findLineEdit, &QLineEdit::textChanged, this, &FindItemsDialog::onUpdateButtons);
    connect(m_matchingComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FindItemsDialog::onUpdateButtons);
    for (QCheckBox *box : inCheckBoxes() + ofCheckBoxes())
        connect(box, &QCheckBox::toggled, this, &FindItemsDialog::onUpdateButtons);
    connect(m_selectAllButton, &QPushButton::clicked, this, &FindItemsDialog::onSelectAll);
    connect(m_selectNextButton, &QPushButton::clicked, this, &FindItemsDialog::onSelectNext);
    connect(m_selectPrevButton, &QPushButton::clicked, this, &FindItemsDialog::onSelectPrev);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
    // Nothing has triggered the slot yet, so this call sets the first button state and status
    // text.
    onUpdateButtons();
    restoreWindowGeometry(this, findItemsGeometryKey, true);
    m_findLineEdit->updateIcons();
}

// The child widgets are still alive in this body, since QWidget destroys them afterwards, so their
// values can be read. A new option needs a line here as well as its initial value in the
// constructor.
FindItemsDialog::~FindItemsDialog()
{
    Settings *settings = appSettings();
    settings->setFindText(m_findLineEdit->text());
    settings->setFindAllAny(m_matchingComboBox->currentIndex());
    settings->setFindInNames(m_inNamesCheckBox->isChecked());
    settings->setFindInIds(m_inIdsCheckBox->isChecked());
    settings->setFindInComments(m_inCommentsCheckBox->isChecked());
    settings->setFindInOptions(m_inOptionsCheckBox->isChecked());
    settings->setFindInColNames(m_inColNamesCheckBox->isChecked());
    settings->setFindInData(m_inDataCheckBox->isChecked());
    settings->setFindOfInputs(m_inputsCheckBox->isChecked());
    settings->setFindOfTransforms(m_transformsCheckBox->isChecked());
    settings->setFindOfOutputs(m_outputsCheckBox->isChecked());
    settings->setFindOfNotes(m_notesCheckBox->isChecked());
    settings->setFindZoomSelected(m_zoomSelectedCheckBox->isChecked());
    settings->setFindCaseSenstive(m_caseSensitiveCheckBox->isChecked());
    saveWindowGeometry(this, findItemsGeometryKey);
}

void FindItemsDialog::updateIcons()
{
    m_findLineEdit->updateIcons();
}

// The places to search, in screen order. searchDescription lists the checked ones in this order,
// onUpdateButtons requires at least one, and the constructor connects them; a box missing here
// would take part in none of that.
QList<QCheckBox *> FindItemsDialog::inCheckBoxes() const
{
    return {m_inNamesCheckBox,   m_inIdsCheckBox,      m_inCommentsCheckBox,
            m_inOptionsCheckBox, m_inColNamesCheckBox, m_inDataCheckBox};
}

// The item types to search. At least one must be checked, but they are not named in the
// description.
QList<QCheckBox *> FindItemsDialog::ofCheckBoxes() const
{
    return {m_inputsCheckBox, m_transformsCheckBox, m_outputsCheckBox, m_notesCheckBox};
}

// Splits at spaces and drops empty pieces, so '  red   blue ' gives red and blue, and a field of
// blanks gives an empty list. Quotation marks have no special meaning: a phrase typed in quotes is
// still split.
QStringList FindItemsDialog::searchTerms() const
{
    return m_findLineEdit->text().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// With the terms red and blue, 'Matching all' and the names and ids boxes checked, the result is
// "red" AND "blue" IN names OR ids. With no place checked the IN part is left out.
QString FindItemsDialog::searchDescription() const
{
    QStringList quoted;
    for (const QString &term : searchTerms())
        quoted << QLatin1Char('"') + term + QLatin1Char('"');
    QString description = quoted.join(m_matchingComboBox->currentIndex() == 0 ? QStringLiteral(" AND ")
                                                                              : QStringLiteral(" OR "));
    QStringList places;
    for (const QCheckBox *box : inCheckBoxes()) {
        if (box->isChecked())
            places << box->text();
    }
    if (!places.isEmpty())
        description += QStringLiteral(" IN ") + places.join(QStringLiteral(" OR "));
    return description;
}

// The arguments go by position and most are plain booleans, so a swapped pair would compile and
// search the wrong place. Their order differs from the screen: ids follow comments and options
// here, but come second in the window. Empty terms are not checked here; onUpdateButtons disables
// the buttons in that case.
QList<Node *> FindItemsDialog::findMatches() const
{
    return m_scene->findNodes(
        searchTerms(), m_matchingComboBox->currentIndex() == 0, m_inNamesCheckBox->isChecked(),
        m_inCommentsCheckBox->isChecked(), m_inOptionsCheckBox->isChecked(), m_inIdsCheckBox->isChecked(),
        m_inColNamesCheckBox->isChecked(), m_inDataCheckBox->isChecked(), m_inputsCheckBox->isChecked(),
        m_transformsCheckBox->isChecked(), m_outputsCheckBox->isChecked(), m_notesCheckBox->isChecked(),
        m_caseSensitiveCheckBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Allows a search when there is at least one term, one place and one item type. The status line
// names the first of these that is missing, in that order, or else describes the search a click
// would run. This overwrites the result text of an earlier search.
void FindItemsDialog::onUpdateButtons()
{
    const QStringList terms = searchTerms();
    const auto anyChecked = [](const QList<QCheckBox *> &boxes) {
        return std::any_of(boxes.cbegin(), boxes.cend(),
                           [](const QCheckBox *box) { return box->isChecked(); });
    };
    const bool anyIn = anyChecked(inCheckBoxes());
    const bool anyOf = anyChecked(ofCheckBoxes());
    const bool possible = !terms.isEmpty() && anyIn && anyOf;
    m_selectAllButton->setEnabled(possible);
    m_selectNextButton->setEnabled(possible);
    m_selectPrevButton->setEnabled(possible);
    // All and any mean the same for a single term, so the choice appears from two terms on.
    m_matchingComboBox->setVisible(terms.size() >= 2);
    if (terms.isEmpty())
        m_resultsLabel->setText(tr("Type one or more search terms"));
    else if (!anyIn)
        m_resultsLabel->setText(tr("Choose what to search in"));
    else if (!anyOf)
        m_resultsLabel->setText(tr("Choose type(s) of item to search"));
    else
        m_resultsLabel->setText(tr("Find items matching %1").arg(searchDescription()));
}

// Replaces the scene's selection with the full list of matches. The old selection is cleared
// before the search, so a search without a match leaves nothing selected.
void FindItemsDialog::onSelectAll()
{
    BusyCursor busy;
    m_scene->clearSelection();
    const QList<Node *> matches = findMatches();
    const QString description = searchDescription();
    if (matches.isEmpty()) {
        m_resultsLabel->setText(tr("No items matching %1").arg(description));
        return;
    }
    for (Node *node : matches)
        node->setSelected(true);
    // One arg call with both values fills them in a single pass, so a search term such as %2 is
    // shown as typed and not replaced.
    showSelection(tr("Selected %1 item(s) matching %2").arg(QString::number(matches.size()), description));
}

void FindItemsDialog::onSelectNext()
{
    selectAdjacent(true);
}

void FindItemsDialog::onSelectPrev()
{
    selectAdjacent(false);
}

// Selects one match, stepping from the item selected now. Its position is looked up in a fresh
// match list, in the order findNodes returns, so there is no stored index that could go stale when
// the graph changes.
void FindItemsDialog::selectAdjacent(bool forward)
{
    BusyCursor busy;
    // Read before clearSelection, which would leave no item to step from.
    const QList<Node *> selected = m_scene->nodes(true);
    m_scene->clearSelection();
    const QList<Node *> matches = findMatches();
    const QString description = searchDescription();
    const int count = matches.size();
    if (count == 0) {
        m_resultsLabel->setText(tr("No items matching %1").arg(description));
        return;
    }
    // Stands when there is no single selected item or it is not a match: forward starts at the
    // first match, backward at the last.
    int target = forward ? 0 : count - 1;
    if (selected.size() == 1) {
        const int current = matches.indexOf(selected.first());
        // Wraps at both ends. With three matches, forward from index 2 gives 3 % 3 = 0, and
        // backward from 0 gives (0 - 1 + 3) % 3 = 2; without the added count, % would yield -1.
        if (current >= 0)
            target = forward ? (current + 1) % count : (current - 1 + count) % count;
    }
    matches.at(target)->setSelected(true);
    showSelection(tr("Selected item %1 of %2 item(s) matching %3")
                      .arg(QString::number(target + 1), QString::number(count), description));
}

// The common ending of both kinds of selection, called once the nodes are selected so that the
// zoom comes after them.
void FindItemsDialog::showSelection(const QString &result)
{
    m_scene->update();
    m_resultsLabel->setText(result);
    if (m_zoomSelectedCheckBox->isChecked()) {
        // The cast gives null when the scene's pane is absent or of another type, and the zoom is
        // then skipped.
        if (auto *pane = qobject_cast<GraphPane *>(m_scene->graphPane()))
            pane->zoomToNodes();
    }
}

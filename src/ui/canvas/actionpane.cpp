/*
 * Builds the palette of input, transform and output buttons, decides which transform buttons are
 * shown, and keeps the record of recently and frequently used transforms. Category, checkbox and
 * keyword changes, as well as new node counts, end in applyFilter(), which reads the controls and
 * the used sets and sets the visibility. The used sets are derived from the recent list and the
 * use counts by rebuildUsedSets(), so they must be rebuilt before filtering by them. Usage is
 * loaded in the constructor and written back in the destructor. ActionPane wraps the palette in a
 * scroll area, passes calls down to it and relays its signals outwards.
 */
#include "actionpane.h"

#include "graph/balloontips.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodetexts.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "transforms/transform.h"
#include "transforms/transform_identity.h"
#include "transforms/transformprototypes.h"
#include "ui/appaccess.h"
#include "ui/canvas/actionbutton.h"
#include "ui/widgets/collapsibleheaderlabel.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/highlightuncheckedcheckbox.h"
#include "ui/widgets/updateblocker.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString balloonTitleFilter = QStringLiteral("Find transforms");
constexpr int actionTipDurationMs = 20000;

QColor roleColor(int role)
{
    return ApplicationServices::color(static_cast<ColourRole>(role));
}

// The category combo carries one code per entry: 0 is all transforms, 1 to 6 a category, -1 to -5
// the last used lists and -6 to -10 the most used lists.
bool isUsedListCode(int code)
{
    return code >= -10 && code <= -1;
}

// The keyword text as searched: lower case, commas and dashes as spaces, nothing but letters,
// digits and spaces.
QStringList keywordWords(const QString &text)
{
    QString cleaned = text.trimmed().toLower();
    // Separators become spaces before other characters are dropped, otherwise "add-col" would
    // merge into "addcol". "Add-col, CSV!" gives the three words add, col and csv.
    cleaned.replace(QLatin1Char(','), QLatin1Char(' '));
    cleaned.replace(QLatin1Char('-'), QLatin1Char(' '));
    QString kept;
    for (const QChar c : qAsConst(cleaned)) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' '))
            kept.append(c);
    }
    return kept.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool keywordsActive(const QStringList &words)
{
    // A single letter would match too much, so "x" leaves the category filter in charge, while
    // "xy" or "x y" switches to keyword search.
    return words.size() >= 2 || (words.size() == 1 && words.constFirst().size() >= 2);
}

} // namespace

// Loads the stored usage and prepares an empty layout. The sections appear when buildSections() is
// called, which is why many methods here test their widgets for null.
ActionPaneWidgets::ActionPaneWidgets(QWidget *parent)
    : QWidget(parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(2);
    m_mainLayout->setContentsMargins(1, 1, 1, 1);
    Settings *settings = appSettings();
    m_recentIds = settings->keyValue(SettingsKey::recentTransformsAdded).toStringList();
    const QStringList counts = settings->keyValue(SettingsKey::allTransformsAddedCount).toStringList();
    // Entries have the form "identifier:count". "sort:12" stores 12 under sort, while "sort" and
    // "sort:x" are skipped, so one damaged entry does not spoil the rest.
    for (const QString &text : counts) {
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() < 2)
            continue;
        bool ok = false;
        const int count = parts.at(1).toInt(&ok, 10);
        if (ok)
            m_useCounts[parts.at(0)] = count;
    }
}

ActionPaneWidgets::~ActionPaneWidgets()
{
    // Usage recorded during the session is written here and nowhere else in the class, so the
    // settings must still be available at this point. The checkbox can still be read because child
    // widgets are deleted after this body has run.
    Settings *settings = appSettings();
    if (m_advancedBox)
        settings->setShowAdvancedTransforms(m_advancedBox->isChecked());
    settings->setKeyValue(SettingsKey::recentTransformsAdded, m_recentIds);
    QStringList counts;
    for (auto it = m_useCounts.constBegin(); it != m_useCounts.constEnd(); ++it)
        counts.append(it.key() + QLatin1Char(':') + QString::number(it.value()));
    settings->setKeyValue(SettingsKey::allTransformsAddedCount, counts);
}

// Appends a header to the main layout, so the order of the calls is the order on screen. The role
// numbers given here are repeated in updateColors() and have to match there.
CollapsibleHeaderLabel *ActionPaneWidgets::addHeader(int itemType, int boxRole, int textRole, int borderRole)
{
    auto *header = new CollapsibleHeaderLabel(nodeTypeMenuText(itemType, false), roleColor(boxRole),
                                              roleColor(textRole), roleColor(borderRole), this);
    header->setAlignment(Qt::AlignCenter);
    m_mainLayout->addWidget(header);
    return header;
}

// Meant to run once, since it appends widgets and connections without removing earlier ones. Every
// widget goes into the layout and also to its header, which needs to know what belongs to its
// section.
void ActionPaneWidgets::buildSections(const QList<Transform *> &prototypes)
{
    const QString formats
        = QStringLiteral("CSV/Excel/fixed width/JSON/plain text/TSV/vCard/XML formats are supported.");
    m_inputHeader = addHeader(InputNodeType, 3, 5, 4);
    m_fromFileButton = new ActionButton(this, QStringLiteral("From File"),
                                        QStringLiteral("Input a dataset from a file. (%1)\n\n") + formats,
                                        QStringLiteral("Input_data"), QStringLiteral("Alt+I"));
    m_fromClipboardButton
        = new ActionButton(this, QStringLiteral("From Clipboard"),
                           QStringLiteral("Input a dataset from the clipboard. (%1)\n\n") + formats,
                           QStringLiteral("Input_data"), QStringLiteral("Alt+Shift+I"));
    connect(m_fromFileButton, &ActionButton::clicked, this, &ActionPaneWidgets::inputFileClicked);
    connect(m_fromClipboardButton, &ActionButton::clicked, this, &ActionPaneWidgets::inputClipboardClicked);
    for (ActionButton *button : {m_fromFileButton, m_fromClipboardButton}) {
        m_mainLayout->addWidget(button);
        m_inputHeader->addSectionWidget(button);
    }

    m_transformHeader = addHeader(TransformNodeType, 6, 8, 7);
    m_transformControls = new QVBoxLayout;
    m_transformControls->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addLayout(m_transformControls);
    m_categoryCombo = new QComboBox(this);
    m_categoryCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_categoryCombo->setToolTip(QStringLiteral("Filter the type of transforms to display."));
    // Keeps the wheel from changing the category while the user scrolls the pane across the combo.
    installMouseWheelFilter(m_categoryCombo);
    // All takes index 0 and the categories indexes 1 to 6; resetFilters() and the insert position
    // in updateUsedEntries() rely on this.
    m_categoryCombo->addItem(QStringLiteral("%1 transforms").arg(QStringLiteral("All")), 0);
    for (int category = 1; category <= 6; ++category)
        m_categoryCombo->addItem(QStringLiteral("%1 transforms").arg(transformCategoryName(category, false)),
                                 category);
    // The combo is filled before its signal is connected. The first item added changes the current
    // index, and applyFilter() would then use the checkbox and keyword field before they exist.
    updateUsedEntries();
    connect(m_categoryCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ActionPaneWidgets::onCategoryChanged);
    m_transformControls->addWidget(m_categoryCombo);
    m_advancedBox = new HighlightUncheckedCheckBox(QStringLiteral("show advanced"), this);
    m_advancedBox->setToolTip(
        QStringLiteral("Check to show all available transforms, including the advanced ones."));
    // Set before connecting, so that restoring the stored state does not count as the user's
    // toggle and mark the advanced tip as shown.
    m_advancedBox->setChecked(appSettings()->showAdvancedTransforms());
    connect(m_advancedBox, &QCheckBox::toggled, this, &ActionPaneWidgets::onAdvancedChanged);
    m_transformControls->addWidget(m_advancedBox);
    auto *keywordRow = new QHBoxLayout;
    keywordRow->addSpacerItem(new QSpacerItem(0, 0));
    m_keywordFilter = new DelayedFilterEdit(this, QStringLiteral("Transform keywords"), true);
    m_keywordFilter->setToolTip(
        QStringLiteral("Type one or more keywords, separated by Spaces, to find the transform you want. (%1)")
            .arg(QKeySequence(QStringLiteral("Ctrl+K")).toString(QKeySequence::PortableText)));
    connect(m_keywordFilter, &DelayedFilterEdit::delayedEditTextChanged, this,
            &ActionPaneWidgets::onMatchTextChanged);
    keywordRow->addWidget(m_keywordFilter);
    keywordRow->addSpacerItem(new QSpacerItem(0, 0));
    m_transformControls->addLayout(keywordRow);
    m_transformHeader->addSectionWidget(m_transformControls);
    for (Transform *prototype : prototypes) {
        // Hidden transforms get no button at all, so no category or keyword search can bring them
        // up.
        if (!prototype || prototype->isHidden())
            continue;
        auto *button = new TransformButton(this, prototype);
        m_mainLayout->addWidget(button);
        m_transformHeader->addSectionWidget(button);
        connect(button, &ActionButton::clicked, this, &ActionPaneWidgets::onTransformButtonClicked);
        connect(button, &ActionButton::hoverStatusChange, this, &ActionPaneWidgets::onHoverStatusChange);
        m_transformButtons.append(button);
    }
    // Opening the section goes through the category handler, so the buttons shown follow the
    // current filter.
    connect(m_transformHeader, &CollapsibleHeaderLabel::opened, this, &ActionPaneWidgets::onCategoryChanged);

    m_outputHeader = addHeader(OutputNodeType, 9, 11, 10);
    m_toFileButton = new ActionButton(
        this, QStringLiteral("To File"),
        QStringLiteral(
            "Output a dataset to a file. (%1)\n\nCSV/Excel/HTML/JSON/Markdown/plain text/TSV/vCard/XML/"
            "YAML formats are supported.\n\nSelect 1 input/transform item in the center pane and then "
            "click this button to add an output."),
        QStringLiteral("Output_data"), QStringLiteral("Alt+O"));
    connect(m_toFileButton, &ActionButton::clicked, this, &ActionPaneWidgets::outputFileClicked);
    m_mainLayout->addWidget(m_toFileButton);
    m_outputHeader->addSectionWidget(m_toFileButton);
    // The expanding spacer takes up the spare height and keeps the sections together at the top.
    m_mainLayout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

int ActionPaneWidgets::currentCode() const
{
    // An absent combo counts as 0, the code for all transforms.
    return m_categoryCombo ? m_categoryCombo->currentData().toInt() : 0;
}

int ActionPaneWidgets::usedListSize(int code)
{
    // Both families of five codes give the sizes 10, 15, 20, 25 and 30. For -3 the remainder is 2
    // and the size 20; for -8 it is 7 % 5 = 2, so 20 again.
    return 10 + 5 * ((-code - 1) % 5);
}

// Works in two passes: the category code sets the visibility of every transform button, then an
// active keyword search overrides it. The used sets are only read here, so callers refresh them
// first.
void ActionPaneWidgets::applyFilter()
{
    if (!m_transformHeader)
        return;
    BusyCursor busy;
    // Many widgets change visibility below, and holding back the updates avoids repainting for
    // each of them.
    UpdateBlocker blockPalette(this);
    UpdateBlocker blockHeader(m_transformHeader);
    UpdateBlocker blockParent(parentWidget());

    // Transforms and outputs need something to work on, so both sections stay hidden until the
    // graph has an input or transform node.
    const bool anyItems = m_inputCount + m_transformCount > 0;
    m_transformHeader->setVisible(anyItems);
    const bool open = m_transformHeader->isOpened() && anyItems;
    m_categoryCombo->setVisible(open);
    m_advancedBox->setVisible(open);
    m_keywordFilter->setVisible(open);

    const QStringList words = keywordWords(m_keywordFilter->text());
    const int code = currentCode();
    for (TransformButton *button : qAsConst(m_transformButtons)) {
        const Transform *transform = button->transform();
        bool visible = false;
        // The used lists show their members whether advanced or not; the checkbox matters only for
        // code 0 and the categories. In a closed section the buttons all end up hidden.
        if (open) {
            if (code <= -6 && code >= -10)
                visible = m_mostUsedSet.contains(transform->identifier());
            else if (code <= -1 && code >= -5)
                visible = m_lastUsedSet.contains(transform->identifier());
            else if (code >= 0 && code <= 6)
                visible = (code == 0 || transform->category() == code)
                    && !(!m_advancedBox->isChecked() && transform->isAdvanced());
        }
        button->setVisible(visible);
    }

    const bool active = keywordsActive(words);
    // Leftover keywords in a closed or hidden section must not bring its buttons back.
    if (active && open) {
        QList<int> scores;
        int best = 0;
        for (TransformButton *button : qAsConst(m_transformButtons)) {
            const int score = button->transform()->keywordMatchCount(words);
            scores.append(score);
            best = std::max(best, score);
        }
        // Only the buttons that share the best score stay visible: scores 0, 2, 1, 2 keep the
        // second and fourth. The floor of 1 hides everything when nothing matches, as a threshold
        // of 0 would show all. Category and advanced state play no part here.
        const int threshold = std::max(best, 1);
        for (int i = 0; i < m_transformButtons.size(); ++i)
            m_transformButtons.at(i)->setVisible(scores.at(i) >= threshold);
    }
    // Controls without influence are disabled: both during a keyword search, and the checkbox also
    // while a used list is selected.
    m_categoryCombo->setEnabled(!active);
    m_advancedBox->setEnabled(!active && code >= 0 && code <= 6);

    m_outputHeader->setVisible(anyItems);
    m_toFileButton->setVisible(m_outputHeader->isOpened() && anyItems);
    // Pending events are handled here, so other slots may run before this method returns.
    QCoreApplication::processEvents();
}

// Clears both sets and fills the one the current code asks for; with a code of 0 or above both
// stay empty. The result tells whether either set differs from before, which lets
// recordTransformAdded() skip a needless filtering.
bool ActionPaneWidgets::rebuildUsedSets()
{
    const QSet<QString> oldLast = m_lastUsedSet;
    const QSet<QString> oldMost = m_mostUsedSet;
    m_lastUsedSet.clear();
    m_mostUsedSet.clear();
    const int code = currentCode();
    if (code <= -6 && code >= -10) {
        const int n = usedListSize(code);
        // Highest count first; within a count the identifiers that sort later come first.
        QList<QPair<int, QString>> ranked;
        for (auto it = m_useCounts.constBegin(); it != m_useCounts.constEnd(); ++it)
            ranked.append({it.value(), it.key()});
        // Ordering ties by identifier makes the cut at n independent of the order of the map.
        // Counts a:3, b:3 and c:5 rank as c, b, a.
        std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first > b.first : a.second > b.second;
        });
        for (const auto &entry : qAsConst(ranked)) {
            if (m_mostUsedSet.size() >= n)
                break;
            m_mostUsedSet.insert(entry.second);
        }
    } else if (code <= -1 && code >= -5) {
        const int n = usedListSize(code);
        // The list is kept newest first, so its first n entries are the last used ones.
        for (const QString &id : qAsConst(m_recentIds)) {
            if (m_lastUsedSet.size() >= n)
                break;
            m_lastUsedSet.insert(id);
        }
    }
    return oldLast != m_lastUsedSet || oldMost != m_mostUsedSet;
}

// Brings the used entries of the combo in line with the recorded usage. A list is offered once
// there are enough identifiers to fill it: 17 recent ones give the entries for 10 and 15 but not
// for 20.
void ActionPaneWidgets::updateUsedEntries()
{
    if (!m_categoryCombo)
        return;
    for (int k = 0; k < 10; ++k) {
        const int code = -1 - k;
        const int n = usedListSize(code);
        const bool lastUsed = code >= -5;
        const int available = lastUsed ? m_recentIds.size() : m_useCounts.size();
        const bool belongs = available >= n;
        const int index = m_categoryCombo->findData(code);
        if (belongs && index < 0) {
            const QString text
                = (lastUsed ? QStringLiteral("%1 last used") : QStringLiteral("%1 most used")).arg(n);
            // Seven fixed entries come first, so entry k belongs at 7 + k, or at the end while
            // earlier ones are missing. If "10 most used" (k = 5) is the first to be added,
            // min(12, 7) places it at 7.
            m_categoryCombo->insertItem(std::min(7 + k, m_categoryCombo->count()), QIcon(), text, code);
        } else if (!belongs && index >= 0) {
            m_categoryCombo->removeItem(index);
        }
    }
}

void ActionPaneWidgets::recordTransformAdded(const QString &identifier)
{
    // Removing before prepending moves a repeated identifier to the front without a duplicate:
    // adding C to A, B, C gives C, A, B.
    m_recentIds.removeAll(identifier);
    m_recentIds.prepend(identifier);
    // The longest last used list has 30 entries, so older identifiers would never be shown.
    while (m_recentIds.size() > 30)
        m_recentIds.removeLast();
    // An identifier not seen before starts from 0.
    m_useCounts[identifier] += 1;
    updateUsedEntries();
    // Usage affects visibility only while a used list is selected, and then only if its members
    // changed.
    if (isUsedListCode(currentCode()) && rebuildUsedSets())
        applyFilter();
}

void ActionPaneWidgets::resetFilters()
{
    const int code = currentCode();
    // A selected used list is left in place; only a category goes back to All. Blocking the signal
    // keeps the change from running onCategoryChanged().
    if (m_categoryCombo && code >= 0 && code <= 6) {
        const QSignalBlocker blocker(m_categoryCombo);
        m_categoryCombo->setCurrentIndex(0);
    }
    if (m_keywordFilter)
        m_keywordFilter->clear();
}

QScrollArea *ActionPaneWidgets::scrollArea() const
{
    // Walks up the parents because QScrollArea places its content inside a viewport widget, so the
    // area is not the direct parent.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    }
    return nullptr;
}

void ActionPaneWidgets::showInputTip()
{
    // The tip needs a visible button to point at; returning early also leaves its settings key
    // untouched for a later attempt.
    if (!isVisible() || !m_fromFileButton)
        return;
    showBalloonTipOnce(
        m_fromFileButton, scrollArea(), SettingsKey::tipInputButton,
        QStringLiteral("Add datasets to transform"),
        QStringLiteral("Click an input button to add your dataset (or drag the file(s) onto the "
                       "Center pane).\nCSV/Excel/fixed width/JSON/plain text/TSV/vCard/XML formats "
                       "are supported."),
        QString(), actionTipDurationMs);
}

void ActionPaneWidgets::updateColors()
{
    if (!m_inputHeader)
        return;
    // The roles are looked up again so that changed colours take effect. Box, text and border
    // follow the argument order of addHeader().
    m_inputHeader->setColors(roleColor(3), roleColor(5), roleColor(4));
    m_transformHeader->setColors(roleColor(6), roleColor(8), roleColor(7));
    m_outputHeader->setColors(roleColor(9), roleColor(11), roleColor(10));
}

void ActionPaneWidgets::updateUITheme()
{
    if (!m_inputHeader)
        return;
    for (CollapsibleHeaderLabel *header : {m_inputHeader, m_transformHeader, m_outputHeader})
        header->refreshStyle();
    m_fromFileButton->updateUITheme();
    m_fromClipboardButton->updateUITheme();
    for (TransformButton *button : qAsConst(m_transformButtons))
        button->updateUITheme();
    m_toFileButton->updateUITheme();
    m_keywordFilter->updateIcons();
    m_advancedBox->update();
}

void ActionPaneWidgets::updateNodeCounts(const QList<Node *> &nodes)
{
    m_inputCount = 0;
    m_transformCount = 0;
    for (const Node *node : nodes) {
        if (node->type() == InputNodeType)
            ++m_inputCount;
        else if (node->type() == TransformNodeType)
            ++m_transformCount;
    }
    // Filtering comes after the counting because applyFilter() uses both totals to decide whether
    // the sections are shown.
    applyFilter();
    Settings *settings = appSettings();
    const QString flag = SettingsKey::tipTransformButton;
    if (isVisible() && m_inputCount > 0 && m_transformCount == 0 && !settings->flag(flag)) {
        // The flag is set before the movie is shown, so a further call arriving in the meantime
        // does not start it again.
        settings->setFlag(flag);
        promptService()->showAddTransformsMovie(this);
    }
}

// Enables the buttons that fit the selected nodes and connections, then may offer tips. Hiding is
// left to applyFilter(); a button that does not fit stays visible but disabled.
void ActionPaneWidgets::updateSelection(const QList<Node *> &nodes, const QList<Connection *> &connections)
{
    const NodeTypeCounts counts = countNodeTypes(nodes);
    const int connectionCount = connections.size();
    const bool gray = appSettings()->grayLeftPaneButtons();
    for (TransformButton *button : qAsConst(m_transformButtons)) {
        // With graying switched off every button stays enabled, whatever the selection.
        const bool fits = canAddTransform(button->transform(), counts.inputs, counts.transforms,
                                          counts.outputs, counts.notes, connectionCount);
        button->setButtonEnabled(!gray || fits);
    }
    if (m_toFileButton)
        m_toFileButton->setButtonEnabled(!gray
                                         || canAddOutput(counts.inputs, counts.transforms, counts.outputs));

    // The tips below are meant for a selection that holds a transform and no input.
    if (!isVisible() || counts.inputs > 0 || counts.transforms == 0)
        return;
    Settings *settings = appSettings();
    // They also wait until the edit and help tips have been shown, so that a new user does not get
    // them all at once.
    if (!settings->flag(SettingsKey::tipEditTransform) || !settings->flag(SettingsKey::tipHelpTransform))
        return;
    if (m_advancedBox && !m_advancedBox->isChecked())
        showBalloonTipOnce(m_advancedBox, scrollArea(), SettingsKey::tipAdvancedTransform,
                           QStringLiteral("Advanced transforms"),
                           QStringLiteral("Check to show all transforms, including advanced."), QString(),
                           actionTipDurationMs);
    showBalloonTipOnce(
        m_keywordFilter, scrollArea(), SettingsKey::tipFilterTransform, balloonTitleFilter,
        QStringLiteral("Type keywords in the transforms filter to find the right transform (%1).")
            .arg(QKeySequence(QStringLiteral("Ctrl+K")).toString(QKeySequence::PortableText)),
        QString(), actionTipDurationMs);
}

void ActionPaneWidgets::onTransformButtonClicked()
{
    // One slot serves all transform buttons, so the transform is taken from the sender; a direct
    // call has no sender and does nothing.
    auto *button = qobject_cast<TransformButton *>(sender());
    if (!button || !button->transform())
        return;
    emit addedTransform(button->transform());
    // Someone who has added a transform no longer needs the introduction that updateNodeCounts()
    // would show under this key.
    markBalloonTipShown(SettingsKey::tipTransformButton);
}

void ActionPaneWidgets::onCategoryChanged()
{
    // The sets have to match the new code before applyFilter() reads them. Other codes do not use
    // them, so the rebuild is skipped.
    if (isUsedListCode(currentCode()))
        rebuildUsedSets();
    applyFilter();
}

void ActionPaneWidgets::onAdvancedChanged()
{
    markBalloonTipShown(SettingsKey::tipAdvancedTransform);
    applyFilter();
    // The transform tool tips mention the checkbox while it is unchecked, so their text has to be
    // composed again.
    for (TransformButton *button : qAsConst(m_transformButtons))
        button->updateToolTip();
}

void ActionPaneWidgets::onMatchTextChanged()
{
    markBalloonTipShown(SettingsKey::tipFilterTransform);
    applyFilter();
}

void ActionPaneWidgets::onHoverStatusChange(bool on)
{
    // Passes on the transform's type along with the hover state, so that a receiver can mark the
    // matching nodes and clear them again when the pointer leaves.
    if (auto *button = qobject_cast<TransformButton *>(sender()))
        emit highlightTransformNodes(on, button->transform()->typeId());
}

ActionPane::ActionPane(QWidget *parent)
    : QScrollArea(parent)
{
    UpdateBlocker blocker(this);
    setObjectName(QStringLiteral("ActionPane"));
    setWidgetResizable(true);
    // The policy is changed on a copy and set back, which preserves its vertical part.
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Minimum);
    policy.setHorizontalStretch(0);
    setSizePolicy(policy);
    m_widgets = new ActionPaneWidgets(this);
    setWidget(m_widgets);
    // The sections have to be built before adjustSize(), or the width measured would be that of an
    // empty palette.
    m_widgets->buildSections(installedTransformPrototypes());
    m_widgets->adjustSize();
    // Leaves room for the vertical scroll bar beside the buttons: a palette 200 wide with a bar of
    // 16 gives a minimum of 218.
    setMinimumWidth(m_widgets->width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    // Puts the buttons into the state for an empty selection until the first real one is reported.
    m_widgets->updateSelection({}, {});
    // Signals are relayed one to one, so outside code connects to the pane and need not know the
    // inner widget.
    connect(m_widgets, &ActionPaneWidgets::inputFileClicked, this, &ActionPane::inputFileClicked);
    connect(m_widgets, &ActionPaneWidgets::inputClipboardClicked, this, &ActionPane::inputClipboardClicked);
    connect(m_widgets, &ActionPaneWidgets::addedTransform, this, &ActionPane::addedTransform);
    connect(m_widgets, &ActionPaneWidgets::outputFileClicked, this, &ActionPane::outputFileClicked);
    connect(m_widgets, &ActionPaneWidgets::highlightTransformNodes, this,
            &ActionPane::highlightTransformNodes);
    connect(m_widgets, &ActionPaneWidgets::scrollSoVisible, this, &ActionPane::onScrollSoVisible);
}

void ActionPane::resetFilters()
{
    m_widgets->resetFilters();
}

void ActionPane::focusKeywordFilter()
{
    if (m_widgets->keywordFilter())
        m_widgets->keywordFilter()->setFocus();
}

void ActionPane::showInputTip()
{
    m_widgets->showInputTip();
}

void ActionPane::updateColors()
{
    m_widgets->updateColors();
    // Repaints at once instead of waiting for the next paint event.
    repaint();
}

void ActionPane::updateUITheme()
{
    m_widgets->updateUITheme();
}

void ActionPane::updateNodeCounts(const QList<Node *> &nodes)
{
    m_widgets->updateNodeCounts(nodes);
}

void ActionPane::updateSelection(const QList<Node *> &nodes, const QList<Connection *> &connections)
{
    m_widgets->updateSelection(nodes, connections);
}

ActionButton *ActionPane::toFileButton() const
{
    return m_widgets->toFileButton();
}

void ActionPane::onTransformNodeAddedByUser(const QString &internalTransformName)
{
    // The name must be the transform's identifier, because applyFilter() looks for identifiers in
    // the sets built from this record.
    m_widgets->recordTransformAdded(internalTransformName);
}

void ActionPane::onScrollSoVisible(QWidget *w)
{
    // The margins of 50 pixels keep some of the surroundings in view instead of leaving the widget
    // right at the edge.
    if (w)
        ensureWidgetVisible(w, 50, 50);
}

/*
 * Builds the Colors page, moves colour values between the settings and the editors, and paints a
 * small sample graph with the result. buildColorsPage() creates the widgets, then
 * loadColorValues() fills them, builds the preview and only then connects the signals. After that
 * an edit reaches a slot, the slot calls updatePreview(), and painting asks the dialog for its
 * colours, which it reads straight from the widgets. No copy of the edited scheme is kept
 * elsewhere, and storeColorValues() reads the same widgets when the values are saved. Two optional
 * colours, selection and shadow, use an invalid QColor to mean that none is set.
 */
#include "ui/dialogs/preferencesdialog.h"

#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "ui/appaccess.h"
#include "ui/canvas/graphpane.h"
#include "ui/widgets/colorbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The shadow swatch's colour while a scheme has no shadow.
const QColor noShadowSwatch(160, 160, 160);

// The parent owns the swatch. Passing false for takesFocus keeps it out of the tab order and stops
// a click from giving it the keyboard focus; the selection swatch is made that way.
ColorButton *makeSwatch(QWidget *parent, const char *objectName, const QString &toolTip,
                        bool takesFocus = true)
{
    auto *swatch = new ColorButton(parent);
    swatch->setObjectName(QLatin1String(objectName));
    swatch->setToolTip(toolTip);
    swatch->setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    return swatch;
}

// QSlider clamps later setValue() calls to this range, so a loaded value outside it is moved to
// the nearest end.
QSlider *makeSlider(QWidget *parent, const char *objectName, const QString &toolTip, int minimum, int maximum)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(objectName));
    slider->setToolTip(toolTip);
    slider->setRange(minimum, maximum);
    return slider;
}

QLabel *centredLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Creates widgets and layouts only: the combos stay empty and no signal is connected here.
// m_tabWidget must already exist, and loadColorValues() must follow before chosenScheme() gives a
// meaningful answer.
void PreferencesDialog::buildColorsPage()
{
    m_colorsTab = new QWidget(this);
    m_colorsTab->setObjectName(QStringLiteral("m_colorsTab"));
    m_tabWidget->addTab(m_colorsTab, tr("Colors"));
    auto *form = new QFormLayout(m_colorsTab);
    form->setObjectName(QStringLiteral("formLayout_3"));
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    m_colorSchemeLabel = new QLabel(tr("Color scheme:"), m_colorsTab);
    m_colorSchemeLabel->setObjectName(QStringLiteral("m_colorSchemeLabel"));
    m_colorSchemeComboBox = new QComboBox(m_colorsTab);
    m_colorSchemeComboBox->setObjectName(QStringLiteral("m_colorSchemeComboBox"));
    m_colorSchemeComboBox->setToolTip(
        tr("Choose a color scheme for the Center pane.\nSelect 'Custom' to set your own."));
    form->addRow(m_colorSchemeLabel, m_colorSchemeComboBox);

    // The Custom editors share this parent, so hiding it for the other schemes also removes their
    // space from the form. Its zero margins let the grid start at the same left edge as the form's
    // labels.
    m_customColorsWidget = new QWidget(m_colorsTab);
    m_customColorsWidget->setObjectName(QStringLiteral("m_customColorsWidget"));
    auto *customLayout = new QVBoxLayout(m_customColorsWidget);
    customLayout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    customLayout->addLayout(grid);
    QWidget *custom = m_customColorsWidget;

    m_selectionLabel = new QLabel(tr("Selection:"), custom);
    m_selectionLabel->setObjectName(QStringLiteral("m_selectionLabel"));
    grid->addWidget(m_selectionLabel, 0, 0);
    auto *selectionRow = new QHBoxLayout;
    m_selectedFromOSCheckBox = new QCheckBox(tr("from operating system"), custom);
    m_selectedFromOSCheckBox->setObjectName(QStringLiteral("m_selectedFromOSCheckBox"));
    m_selectedFromOSCheckBox->setToolTip(
        tr("Check to use the operating system selection highlight color in the Center pane."));
    selectionRow->addWidget(m_selectedFromOSCheckBox);
    m_selectedColorButton
        = makeSwatch(custom, "m_selectedColorButton",
                     tr("The selection highlight color for the Center pane. Disabled if 'from "
                        "operating system' is checked. "),
                     false);
    selectionRow->addWidget(m_selectedColorButton);
    selectionRow->addStretch();
    grid->addLayout(selectionRow, 0, 1, 1, 3);

    auto *backgroundLabel = new QLabel(tr("Background:"), custom);
    backgroundLabel->setObjectName(QStringLiteral("m_backgroundLabel"));
    grid->addWidget(backgroundLabel, 1, 0);
    m_backgroundColorButton
        = makeSwatch(custom, "m_backgroundColorButton", tr("Center pane background color."));
    grid->addWidget(m_backgroundColorButton, 1, 1, 1, 3, Qt::AlignLeft);

    auto *connectionsLabel = new QLabel(tr("Connections:"), custom);
    connectionsLabel->setObjectName(QStringLiteral("m_connectionsLabel"));
    grid->addWidget(connectionsLabel, 2, 0);
    m_connectionsColorButton
        = makeSwatch(custom, "m_connectionsColorButton", tr("Center pane connections color."));
    grid->addWidget(m_connectionsColorButton, 2, 1);
    auto *thicknessRow = new QHBoxLayout;
    auto *thicknessLabel = new QLabel(tr("Thickness:"), custom);
    thicknessLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    thicknessRow->addWidget(thicknessLabel);
    // A QSlider holds whole numbers, so the range is in half units: 2 to 10 stands for a thickness
    // of 1.0 to 5.0. Code that reads the slider multiplies by 0.5 and code that sets it multiplies
    // by 2; changing the unit means changing each of those places.
    m_connectionsThicknessSlider
        = makeSlider(custom, "m_connectionsThicknessSlider", tr("Connection thickness."), 2, 10);
    thicknessRow->addWidget(m_connectionsThicknessSlider);
    grid->addLayout(thicknessRow, 2, 2, 1, 2);
    grid->addItem(new QSpacerItem(5, 5), 3, 2);
    grid->addWidget(centredLabel(custom, tr("Fill")), 4, 1);
    grid->addWidget(centredLabel(custom, tr("Border")), 4, 2);
    grid->addWidget(centredLabel(custom, tr("Text")), 4, 3);

    // Builds one row of label, fill, border and text. The button parameters are references to
    // pointers, so the assignments set the dialog's own members. Columns 1, 2 and 3 have to match
    // the Fill, Border and Text headings placed in row 4.
    const auto itemRow = [&](int row, const char *labelName, const QString &label, const QString &kind,
                             ColorButton *&fill, const char *fillName, ColorButton *&border,
                             const char *borderName, ColorButton *&text, const char *textName) {
        auto *rowLabel = new QLabel(label, custom);
        rowLabel->setObjectName(QLatin1String(labelName));
        grid->addWidget(rowLabel, row, 0);
        fill = makeSwatch(custom, fillName, tr("Center pane %1 item fill color.").arg(kind));
        grid->addWidget(fill, row, 1);
        border = makeSwatch(custom, borderName, tr("Center pane %1 item border color.").arg(kind));
        grid->addWidget(border, row, 2);
        text = makeSwatch(custom, textName, tr("Center pane %1 item text color.").arg(kind));
        grid->addWidget(text, row, 3);
    };
    itemRow(5, "m_inputsLabel", tr("Inputs:"), QStringLiteral("input"), m_inputBoxColorButton,
            "m_inputBoxColorButton", m_inputBorderColorButton, "m_inputBorderColorButton",
            m_inputTextColorButton, "m_inputTextColorButton");
    itemRow(6, "m_transformsLabel", tr("Transforms:"), QStringLiteral("transform"), m_transformBoxColorButton,
            "m_transformBoxColorButton", m_transformBorderColorButton, "m_transformBorderColorButton",
            m_transformTextColorButton, "m_transformTextColorButton");
    itemRow(7, "m_outputsLabel", tr("Outputs:"), QStringLiteral("output"), m_outputBoxColorButton,
            "m_outputBoxColorButton", m_outputBorderColorButton, "m_outputBorderColorButton",
            m_outputTextColorButton, "m_outputTextColorButton");

    grid->addWidget(new QLabel(tr("Gradient effect:"), custom), 8, 0);
    // The range ends at the limit defined by Colors, so the slider cannot produce a value above
    // it.
    m_gradientSlider
        = makeSlider(custom, "m_gradientSlider",
                     tr("All the way left = No gradient.\nAll the way right = Maximum gradient.\nWorks "
                        "best for dark color schemes."),
                     0, Colors::maxGradientEffect());
    grid->addWidget(m_gradientSlider, 8, 1, 1, 3);

    auto *notesLabel = new QLabel(tr("Notes:"), custom);
    notesLabel->setObjectName(QStringLiteral("m_notesLabel"));
    grid->addWidget(notesLabel, 9, 0);
    // Notes have no fill swatch, because the fill is set per note. Column 1 is left empty so that
    // these two swatches stay under the Border and Text headings.
    m_noteBorderColorButton
        = makeSwatch(custom, "m_noteBorderColorButton",
                     tr("Center pane note item border color. Set the fill color for each note "
                        "item in the Right pane."));
    grid->addWidget(m_noteBorderColorButton, 9, 2);
    m_noteTextColorButton
        = makeSwatch(custom, "m_noteTextColorButton",
                     tr("Center pane note item text color. Set the fill color for each note item "
                        "in the Right pane."));
    grid->addWidget(m_noteTextColorButton, 9, 3);

    auto *shadowsLabel = new QLabel(tr("Shadows:"), custom);
    shadowsLabel->setObjectName(QStringLiteral("m_shadowsLabel"));
    grid->addWidget(shadowsLabel, 10, 0);
    auto *shadowRow = new QHBoxLayout;
    m_shadowsCheckBox = new QCheckBox(custom);
    m_shadowsCheckBox->setObjectName(QStringLiteral("m_shadowsCheckBox"));
    m_shadowsCheckBox->setToolTip(tr("Check to show shadows in the Center pane."));
    shadowRow->addWidget(m_shadowsCheckBox);
    m_shadowColorButton = makeSwatch(custom, "m_shadowColorButton", tr("The Center pane shadow color."));
    shadowRow->addWidget(m_shadowColorButton);
    shadowRow->addStretch();
    grid->addLayout(shadowRow, 10, 1, 1, 2);

    auto *copyRow = new QHBoxLayout;
    copyRow->setObjectName(QStringLiteral("horizontalLayout_8"));
    copyRow->setSpacing(2);
    copyRow->addStretch();
    // This combo only selects a source scheme. Nothing is copied until the button next to it is
    // clicked, so browsing the list leaves the custom colours alone.
    m_setCustomToCombo = new QComboBox(custom);
    m_setCustomToCombo->setObjectName(QStringLiteral("m_setCustomToCombo"));
    m_setCustomToCombo->setToolTip(
        tr("Choose a color scheme to base your custom color scheme on then click the 'Set "
           "Custom To' button."));
    copyRow->addWidget(m_setCustomToCombo);
    m_setCustomToButton = new QPushButton(tr("<< Set Custom To"), custom);
    m_setCustomToButton->setObjectName(QStringLiteral("m_setCustomToButton"));
    m_setCustomToButton->setToolTip(
        tr("Set the custom colors to the color scheme selected in the drop-down menu to the left."));
    copyRow->addWidget(m_setCustomToButton);
    copyRow->addStretch();
    customLayout->addLayout(copyRow);
    form->addRow(m_customColorsWidget);

    auto *previewBox = new QGroupBox(tr("Preview"), m_colorsTab);
    previewBox->setObjectName(QStringLiteral("groupBox"));
    // The expanding vertical policy gives the preview the spare height of the page, including the
    // space freed when the Custom editors are hidden.
    previewBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *previewLayout = new QVBoxLayout(previewBox);
    m_previewGraphView = new GraphPane(previewBox);
    m_previewGraphView->setObjectName(QStringLiteral("m_previewGraphView"));
    m_previewGraphView->setMinimumHeight(150);
    m_previewGraphView->setFocusPolicy(Qt::NoFocus);
    m_previewGraphView->setToolTip(tr("Preview of the selected color scheme."));
    previewLayout->addWidget(m_previewGraphView);
    form->addRow(previewBox);

    // The grid's first column lines up with the form's label column.
    const int labelWidth = qMax(m_colorSchemeLabel->sizeHint().width(), m_selectionLabel->sizeHint().width());
    m_colorSchemeLabel->setMinimumWidth(labelWidth);
    // Both labels get the wider of the two size hints: with hints of 80 and 60, both become at
    // least 80 wide. The grid's label is fixed rather than given a minimum, so its column does not
    // grow on that label's account.
    m_selectionLabel->setFixedWidth(labelWidth);
}

// The order matters. The combo is filled and set first because the colour getters depend on
// chosenScheme(), the editors come next because the preview reads them, and the connections come
// last so that loading does not run the slots.
void PreferencesDialog::loadColorValues()
{
    // Each entry carries the scheme's number as item data. Lookups go by that number, so neither
    // the order of the entries nor the displayed names matter to the rest of the code.
    for (ColourScheme scheme : colourSchemeOrder()) {
        m_colorSchemeComboBox->addItem(colourSchemeName(scheme), int(scheme));
        if (scheme != ColourScheme::Custom)
            m_setCustomToCombo->addItem(colourSchemeName(scheme), int(scheme));
    }
    // findData() returns -1 when the stored number matches no entry; the Custom entry is then
    // selected instead of leaving the combo with no choice.
    const int stored = m_colorSchemeComboBox->findData(appSettings()->colorScheme());
    m_colorSchemeComboBox->setCurrentIndex(
        stored >= 0 ? stored : m_colorSchemeComboBox->findData(int(ColourScheme::Custom)));
    // The editors are filled with the Custom colours even when another scheme is chosen, so they
    // are ready if the user switches to Custom, and storing them unedited does not replace them
    // with leftovers. The preview does not exist yet, so the refresh inside this call returns at
    // once.
    loadCustomColors(ColourScheme::Custom);
    buildPreview();

    // Connected after filling, because adding the first item to an empty QComboBox changes its
    // current index and would run the slot before the preview is there.
    connect(m_colorSchemeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PreferencesDialog::onColorSchemeChanged);
    connect(m_selectedFromOSCheckBox, &QCheckBox::toggled, this, &PreferencesDialog::onSelectedFromOSChanged);
    for (ColorButton *swatch :
         {m_selectedColorButton, m_backgroundColorButton, m_connectionsColorButton, m_inputBoxColorButton,
          m_inputBorderColorButton, m_inputTextColorButton, m_transformBoxColorButton,
          m_transformBorderColorButton, m_transformTextColorButton, m_outputBoxColorButton,
          m_outputBorderColorButton, m_outputTextColorButton, m_shadowColorButton})
        connect(swatch, &ColorButton::colorChanged, this, &PreferencesDialog::onCustomSchemeColorChange);
    // The sliders and the shadow check box share one slot that takes no argument. The new value
    // need not be passed on, since the preview reads it from the widget.
    connect(m_connectionsThicknessSlider, &QSlider::valueChanged, this,
            &PreferencesDialog::onCustomSchemeColorChange);
    connect(m_gradientSlider, &QSlider::valueChanged, this, &PreferencesDialog::onCustomSchemeColorChange);
    connect(m_shadowsCheckBox, &QCheckBox::toggled, this, &PreferencesDialog::onCustomSchemeColorChange);
    connect(m_setCustomToButton, &QPushButton::clicked, this, &PreferencesDialog::onSetCustomButtonClicked);

    // The slots did not run during loading, so the first visibility and the first painting have to
    // be set here.
    m_customColorsWidget->setVisible(chosenScheme() == ColourScheme::Custom);
    updatePreview();
}

// Puts an input, a transform and an output in a row and joins neighbours with connections. When no
// transform is installed the chain is just input and output, with one connection between them.
void PreferencesDialog::buildPreview()
{
    m_previewScene = new GraphScene(this);
    // The scene is given the dialog itself as its colour source, so colour requests arrive at
    // color(), gradientEffect() and connectionThickness() and reflect unsaved edits.
    m_previewScene->setColors(this);
    auto *input = new InputNode(FileType::DelimitedText, QString(), QString(), QString());
    auto *output = new OutputNode(FileType::DelimitedText, QString(), QString(), QString());
    // The preview shows a Case transform; without one installed, the first transform there is.
    Transform *prototype = installedTransformPrototype(QStringLiteral("Case"));
    if (!prototype && !installedTransformPrototypes().isEmpty())
        prototype = installedTransformPrototypes().first();
    TransformNode *transform = nullptr;
    if (prototype) {
        // The installed prototype is shared, so a clone is set up for the sample and the prototype
        // is left as it was. Parameters are defined with the input node, which is why that node is
        // created first.
        Transform *clone = prototype->clone();
        clone->defineParameters({input}, true);
        transform = new TransformNode(clone);
    }
    QList<Node *> nodes {input};
    if (transform)
        nodes << transform;
    nodes << output;
    const QList<QPointF> centres {QPointF(0, 0), QPointF(239.4, 0), QPointF(478.8, 0)};
    for (int i = 0; i < nodes.size(); ++i) {
        Node *node = nodes.at(i);
        node->setSample(true);
        m_previewScene->addItem(node);
        // The last node takes the last centre, whatever the count. With three nodes the x
        // positions are 0, 239.4 and 478.8; with two, the output has index 1 but still goes to
        // 478.8, so the sample keeps its full width.
        node->setCentre(i + 1 == nodes.size() ? centres.last() : centres.at(i));
    }
    // Each step joins a node to its successor, so three nodes give two connections. The nodes are
    // already in the scene and in place by now.
    for (int i = 0; i + 1 < nodes.size(); ++i)
        m_previewScene->addItem(new Connection(nodes.at(i), nodes.at(i + 1)));
    // Run once the positions are final and the connections exist; the scene rectangle is then
    // updated before the view is given the scene.
    updateConnections(nodes);
    m_previewScene->updateSceneRect();
    m_previewGraphView->setScene(m_previewScene);
    // With interaction off, the view does not pass mouse and key events to the sample items, so
    // they cannot be selected or dragged.
    m_previewGraphView->setInteractive(false);
    m_previewGraphView->setAutoZoom(true);
}

// Reads the scheme from the item data, not from the row. With no current entry the data is an
// invalid QVariant and toInt() gives 0, so the combo must be filled before the result means
// anything.
ColourScheme PreferencesDialog::chosenScheme() const
{
    return fromInt<ColourScheme>(m_colorSchemeComboBox->currentData().toInt());
}

// A scheme other than Custom is answered by the application's colours and the editors are ignored.
// For Custom, the two roles with a check box are handled first and the others are looked up by
// role number.
QColor PreferencesDialog::color(ColourRole role) const
{
    const ColourScheme scheme = chosenScheme();
    if (scheme != ColourScheme::Custom)
        return ApplicationServices::colors()->colorFor(scheme, role);
    switch (role) {
    case ColourRole::Selection:
        // The check box need not be consulted: ticking it copies the system highlight colour into
        // this swatch, so the swatch already shows the right answer.
        return m_selectedColorButton->color();
    case ColourRole::Shadow:
        // An invalid colour tells the caller that there is no shadow. The swatch keeps its colour
        // meanwhile, so ticking the box again brings it back.
        return m_shadowsCheckBox->isChecked() ? m_shadowColorButton->color() : QColor();
    default:
        break;
    }
    const QList<ColorButton *> swatches = customSwatches();
    const int index = int(role);
    // The list has 15 entries, so index 14 is the last valid one. A role outside the list, or a
    // swatch not created yet, yields an invalid colour instead of a bad access.
    return index >= 0 && index < swatches.size() && swatches.at(index) ? swatches.at(index)->color()
                                                                       : QColor();
}

int PreferencesDialog::gradientEffect() const
{
    const ColourScheme scheme = chosenScheme();
    if (scheme == ColourScheme::Custom)
        return m_gradientSlider->value();
    return ApplicationServices::colors()->gradientEffectFor(scheme);
}

// For Custom the slider's half units are converted back: 2 gives 1.0, 3 gives 1.5 and 10 gives
// 5.0.
double PreferencesDialog::connectionThickness() const
{
    const ColourScheme scheme = chosenScheme();
    if (scheme == ColourScheme::Custom)
        return m_connectionsThicknessSlider->value() * 0.5;
    return ApplicationServices::colors()->connectionThicknessFor(scheme);
}

// Callers index this list with int(role), so a role added or moved in ColourRole needs the same
// change here; otherwise colours would be loaded into and stored from the wrong swatches. It is
// built from the current pointers on each call, so calling it before buildColorsPage() gives null
// entries.
QList<ColorButton *> PreferencesDialog::customSwatches() const
{
    // By role: the selection and shadow swatches go with their check boxes.
    return {m_selectedColorButton,     m_backgroundColorButton,      m_connectionsColorButton,
            m_inputBoxColorButton,     m_inputBorderColorButton,     m_inputTextColorButton,
            m_transformBoxColorButton, m_transformBorderColorButton, m_transformTextColorButton,
            m_outputBoxColorButton,    m_outputBorderColorButton,    m_outputTextColorButton,
            m_noteBorderColorButton,   m_noteTextColorButton,        m_shadowColorButton};
}

// Changes widgets only; nothing reaches the settings. It serves both the first load, with Custom
// as the source, and the copying of another scheme into the editors.
void PreferencesDialog::loadCustomColors(ColourScheme scheme)
{
    const Colors *colors = ApplicationServices::colors();
    const QColor selection = colors->colorFor(scheme, ColourRole::Selection);
    // An invalid selection colour means that the operating system's colour is used. The swatch
    // then shows highlightColor(), so it still displays what the user will see.
    m_selectedFromOSCheckBox->setChecked(!selection.isValid());
    m_selectedColorButton->setColor(selection.isValid() ? selection : highlightColor());
    // Set here as well as in the slot, because toggled() is emitted only when the state really
    // changes and is not yet connected during the first load.
    m_selectedColorButton->setEnabled(!m_selectedFromOSCheckBox->isChecked());
    updatePreview();

    const QList<ColorButton *> swatches = customSwatches();
    // Runs over the roles from Background to NoteText. Selection and Shadow are left out because
    // an invalid colour has a meaning for them that a plain swatch cannot show.
    for (int role = int(ColourRole::Background); role <= int(ColourRole::NoteText); ++role)
        swatches.at(role)->setColor(colors->colorFor(scheme, ColourRole(role)));
    // Converts to half units, and the cast drops what does not fit: 1.5 becomes 3 and is kept
    // exactly, while 1.7 gives 3.4, becomes 3 and reads back as 1.5. A thickness of 6.0 gives 12,
    // which the slider clamps to 10.
    m_connectionsThicknessSlider->setValue(int(colors->connectionThicknessFor(scheme) * 2));
    m_gradientSlider->setValue(colors->gradientEffectFor(scheme));

    const QColor shadow = colors->colorFor(scheme, ColourRole::Shadow);
    m_shadowsCheckBox->setChecked(shadow.isValid());
    // Without a shadow the swatch gets a neutral grey, so there is a usable colour to start from
    // if the box is ticked later.
    m_shadowColorButton->setColor(shadow.isValid() ? shadow : noShadowSwatch);
}

// The guard is needed because loadCustomColors() calls this during loading, before buildPreview()
// has created the scene.
void PreferencesDialog::updatePreview()
{
    if (!m_previewScene || !m_previewGraphView)
        return;
    for (QGraphicsItem *item : m_previewScene->items())
        item->update();
    // The brush holds its own copy of the background colour, so it has to be set afresh at each
    // refresh.
    m_previewScene->setBackgroundBrush(QBrush(color(ColourRole::Background), Qt::SolidPattern));
    // repaint() draws at once instead of waiting for the event loop as update() would, so the
    // preview follows while a slider is being dragged.
    m_previewGraphView->viewport()->repaint();
}

// Stores the chosen scheme and, separately, the whole Custom set. The editors are written even
// when they are hidden, so choosing another scheme does not lose the custom colours.
void PreferencesDialog::storeColorValues()
{
    Settings *settings = appSettings();
    settings->setColorScheme(int(chosenScheme()));
    // The invalid colour written for a ticked box is what loadCustomColors() tests for, so the
    // choice survives a save and reload. Shadow is stored by the same convention.
    settings->setCustomColor(ColourRole::Selection,
                             m_selectedFromOSCheckBox->isChecked() ? QColor()
                                                                   : m_selectedColorButton->color());
    const QList<ColorButton *> swatches = customSwatches();
    for (int role = int(ColourRole::Background); role <= int(ColourRole::NoteText); ++role)
        settings->setCustomColor(ColourRole(role), swatches.at(role)->color());
    settings->setCustomColor(ColourRole::Shadow,
                             m_shadowsCheckBox->isChecked() ? m_shadowColorButton->color() : QColor());
    // Stored in real units, not slider steps: a slider at 5 is saved as 2.5, which loads again as
    // 5.
    settings->setCustomConnectionThickness(m_connectionsThicknessSlider->value() * 0.5);
    settings->setCustomGradientEffect(m_gradientSlider->value());
}

// The editors keep their values while hidden, so switching to another scheme and back to Custom
// loses no edits.
void PreferencesDialog::onColorSchemeChanged()
{
    m_customColorsWidget->setVisible(chosenScheme() == ColourScheme::Custom);
    updatePreview();
}

// Repainting is enough, because the colour getters read the widgets each time they are called.
void PreferencesDialog::onCustomSchemeColorChange()
{
    updatePreview();
}

// Ticking the box replaces the swatch's colour with the system one. Unticking does not restore the
// earlier colour: the swatch is enabled again and keeps the system colour as the starting point
// for an edit.
void PreferencesDialog::onSelectedFromOSChanged()
{
    const bool fromSystem = m_selectedFromOSCheckBox->isChecked();
    m_selectedColorButton->setEnabled(!fromSystem);
    if (fromSystem)
        m_selectedColorButton->setColor(highlightColor());
    updatePreview();
}

// Overwrites the Custom editors with the scheme picked beside the button. The scheme combo is left
// as it is, so Custom stays chosen and the copied colours can be adjusted further.
void PreferencesDialog::onSetCustomButtonClicked()
{
    loadCustomColors(fromInt<ColourScheme>(m_setCustomToCombo->currentData().toInt()));
    updatePreview();
}

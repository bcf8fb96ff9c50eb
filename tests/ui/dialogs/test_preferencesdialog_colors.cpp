/*
 * Checks the colour side of the Preferences window, where the dialog is itself a Colors object
 * that its preview scene asks for colours. A choice in the dialog therefore shows in the preview
 * at once, while the application's own colours follow only after OK. Tests store a scheme or
 * custom values first, because the dialog loads them while it is built, then work the controls and
 * compare the preview, the application's colours and the settings file.
 */
#include "ui/dialogs/preferencesdialog.h"

#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "services/applicationservices.h"
#include "services/colors.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/transform.h"
#include "ui/appaccess.h"
#include "ui/canvas/graphpane.h"
#include "ui/widgets/colorbutton.h"
#include "widgetprobes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace { } // namespace

// The Colors page of the Preferences window: the schemes, the Custom editors and the preview that
// answers from them.
class TestPreferencesColors : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts with an empty store and a new folder, so a scheme or custom colour set by
    // one test is not seen by the next.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        clearNativeStore();
        openAppSettings(m_folder->path());
    }
    void cleanup()
    {
        closeAppSettings();
        clearNativeStore();
    }

    void previewShowsThreeDisplayOnlyItems();
    void schemeComboOrder();
    void customEditorsOnlyForCustom();
    void setCustomToHotblack();
    void thicknessRoundTrip();
    void noteSwatchStoredWithoutRepaint();
    void okStoresSchemeAndCustomValues();
    void applicationColorsUnchangedUntilOk();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestPreferencesColors::previewShowsThreeDisplayOnlyItems()
{
    // Done before the dialog is built, since its constructor fills the preview, which includes a
    // Case transform.
    registerTestTransforms();
    PreferencesDialog dialog(nullptr);
    const QList<Node *> nodes = dialog.previewScene()->nodes();
    QCOMPARE(nodes.size(), 3);
    QCOMPARE(dialog.previewScene()->connections().size(), 2);
    QStringList kinds;
    for (const TransformNode *node : dialog.previewScene()->transformNodes())
        kinds << node->transform()->identifier();
    QCOMPARE(kinds, QStringList {"Case"});
    for (const Node *node : nodes) {
        QVERIFY(node->isSample());
        // The items count as up to date although nothing was run, so the preview does not show
        // them as waiting for work.
        QCOMPARE(node->status(), NodeStatus::UpToDate);
    }
    QCOMPARE(dialog.m_previewGraphView->scene(), dialog.previewScene());
    QVERIFY(!dialog.m_previewGraphView->isInteractive());
}

void TestPreferencesColors::schemeComboOrder()
{
    appSettings()->setColorScheme(12);
    PreferencesDialog dialog(nullptr);
    QCOMPARE(comboTexts(dialog.m_colorSchemeComboBox),
             (QStringList {"Modern", "Original", "Candy", "Dark", "Vivid", "The Blues", "Hotblack",
                           "Quartzite", "Sapphire", "Obsidian", "Custom"}));
    // A scheme can be copied into Custom, but Custom cannot be copied into itself, so the second
    // list is the first ten entries without the last.
    QCOMPARE(comboTexts(dialog.m_setCustomToCombo), comboTexts(dialog.m_colorSchemeComboBox).mid(0, 10));
    QCOMPARE(dialog.m_colorSchemeComboBox->currentText(), QStringLiteral("Modern"));
}

void TestPreferencesColors::customEditorsOnlyForCustom()
{
    appSettings()->setColorScheme(int(ColourScheme::Custom));
    PreferencesDialog dialog(nullptr);
    // The dialog is never shown, so isVisible() would be false in both cases. isHidden() tells
    // whether the widget itself was hidden.
    QVERIFY(!dialog.m_customColorsWidget->isHidden());
    dialog.m_colorSchemeComboBox->setCurrentIndex(
        dialog.m_colorSchemeComboBox->findText(QStringLiteral("Candy")));
    QVERIFY(dialog.m_customColorsWidget->isHidden());
    QCOMPARE(dialog.chosenScheme(), ColourScheme::Candy);
    // An invalid colour stands for "no shadow" in a scheme that draws none.
    QVERIFY(!dialog.color(ColourRole::Shadow).isValid());
    // The cast gives the address of the Colors part of the dialog, which is the pointer the scene
    // holds.
    QCOMPARE(dialog.previewScene()->colors(), static_cast<Colors *>(&dialog));
    QCOMPARE(dialog.previewScene()->backgroundBrush().color(), dialog.color(ColourRole::Background));
}

void TestPreferencesColors::setCustomToHotblack()
{
    appSettings()->setColorScheme(int(ColourScheme::Custom));
    PreferencesDialog dialog(nullptr);
    // Ticked first, so that the copy has to clear it: Hotblack has no shadow.
    dialog.m_shadowsCheckBox->setChecked(true);
    dialog.m_setCustomToCombo->setCurrentIndex(
        dialog.m_setCustomToCombo->findText(QStringLiteral("Hotblack")));
    // Choosing an entry in the combo box copies nothing by itself; the button does.
    dialog.m_setCustomToButton->click();
    QVERIFY(dialog.m_selectedFromOSCheckBox->isChecked());
    QVERIFY(!dialog.m_selectedColorButton->isEnabled());
    // While the selection colour is taken from the system, its button is disabled and shows the
    // system's highlight colour.
    QCOMPARE(dialog.m_selectedColorButton->color(), highlightColor());
    QVERIFY(!dialog.m_shadowsCheckBox->isChecked());
    // With no shadow colour to copy, the button gets a plain gray, ready for when shadows are
    // ticked again.
    QCOMPARE(dialog.m_shadowColorButton->color(), QColor(QStringLiteral("#a0a0a0")));
    QCOMPARE(dialog.m_backgroundColorButton->color(),
             ApplicationServices::colors()->colorFor(ColourScheme::Hotblack, ColourRole::Background));
}

// The slider counts in half units, as it can hold whole numbers only: 5 is a thickness of 2.5,
// stored as 2.5 and turned back into 5 on loading.
void TestPreferencesColors::thicknessRoundTrip()
{
    appSettings()->setColorScheme(int(ColourScheme::Custom));
    {
        PreferencesDialog dialog(nullptr);
        dialog.m_connectionsThicknessSlider->setValue(5);
        QCOMPARE(dialog.previewScene()->connectionThickness(), 2.5);
        dialog.accept();
    }
    QSettings file(appSettings()->fileName(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("custom_connection_thickness")).toDouble(), 2.5);
    PreferencesDialog dialog(nullptr);
    QCOMPARE(dialog.m_connectionsThicknessSlider->value(), 5);
}

void TestPreferencesColors::noteSwatchStoredWithoutRepaint()
{
    appSettings()->setColorScheme(int(ColourScheme::Custom));
    PreferencesDialog dialog(nullptr);
    // A scene reports its changes later, from the event loop. Those left from building the dialog
    // are delivered here, before the spy starts to count.
    QCoreApplication::processEvents();
    QSignalSpy repaints(dialog.previewScene(), &QGraphicsScene::changed);
    const QColor note(1, 2, 3);
    dialog.m_noteBorderColorButton->setColor(note);
    // Sent by hand to stand for a colour picked by the user, in case setColor() alone does not
    // announce it.
    emit dialog.m_noteBorderColorButton->colorChanged(note);
    QCoreApplication::processEvents();
    QCOMPARE(repaints.count(), 0);
    dialog.accept();
    QCOMPARE(appSettings()->customColor(ColourRole::NoteBorder, QString()), note);
}

void TestPreferencesColors::okStoresSchemeAndCustomValues()
{
    // Custom values are stored while another scheme gets chosen, to show that OK keeps them for a
    // later return to Custom.
    appSettings()->setCustomColor(ColourRole::Background, QColor(10, 20, 30));
    appSettings()->setCustomGradientEffect(6);
    {
        PreferencesDialog dialog(nullptr);
        dialog.m_colorSchemeComboBox->setCurrentIndex(
            dialog.m_colorSchemeComboBox->findText(QStringLiteral("The Blues")));
        dialog.accept();
    }
    QSettings file(appSettings()->fileName(), QSettings::IniFormat);
    // The stored number is not the position in the list: "The Blues" is at index 5 but is kept as
    // 4.
    QCOMPARE(file.value(QStringLiteral("color_scheme")).toInt(), 4);
    QCOMPARE(file.value(QStringLiteral("custom_gradient_effect")).toInt(), 6);
    QCOMPARE(appSettings()->customColor(ColourRole::Background, QString()), QColor(10, 20, 30));
    // This colour was never set in the test, so its key shows that OK writes the custom colours
    // whichever scheme is chosen.
    QVERIFY(file.contains(Settings::customColorKey(ColourRole::NoteText)));
}

void TestPreferencesColors::applicationColorsUnchangedUntilOk()
{
    appSettings()->setColorScheme(int(ColourScheme::Modern));
    const QColor before = ApplicationServices::colors()->color(ColourRole::Background);
    PreferencesDialog dialog(nullptr);
    dialog.m_colorSchemeComboBox->setCurrentIndex(
        dialog.m_colorSchemeComboBox->findText(QStringLiteral("Dark")));
    QCOMPARE(ApplicationServices::colors()->color(ColourRole::Background), before);
    // The dialog already answers with the Dark background while the application still has the
    // Modern one.
    QVERIFY(dialog.color(ColourRole::Background) != before);
    dialog.accept();
    QCOMPARE(ApplicationServices::colors()->color(ColourRole::Background),
             dialog.color(ColourRole::Background));
}

MORVANE_TEST(TestPreferencesColors)
#include "test_preferencesdialog_colors.moc"

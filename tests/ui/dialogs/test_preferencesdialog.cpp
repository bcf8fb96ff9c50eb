/*
 * Drives a real PreferencesDialog and checks what it reads from the settings store, what OK
 * writes, and what a refusal or Cancel leaves alone. The dialog loads its controls while it is
 * built, so tests put their stored values in place first, then change controls and click or call
 * accept(). Results are read from appSettings(), from the file itself through a plain QSettings,
 * or from a second dialog. The settings, colour scheme reader, balloon listener and help handler
 * are shared by the whole process: init() and cleanup() reset the first two around each run, and a
 * test that sets one of the others puts it back itself.
 */
#include "ui/dialogs/preferencesdialog.h"

#include "core/runcontext.h"
#include "fakeprompts.h"
#include "graph/balloontips.h"
#include "platform/desktoptheme.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/help.h"
#include "ui/widgets/fileextensionstablewidget.h"
#include "ui/widgets/localewidget.h"
#include "ui/widgets/mousewheeleventfilter.h"
#include "widgetprobes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Sets a control of the dialog, found by its object name, to the value.
void setControl(PreferencesDialog &dialog, const QString &name, const QVariant &value)
{
    QWidget *control = dialog.findChild<QWidget *>(name);
    // A failed check returns from this helper only. The test is marked as failed, but its caller
    // goes on with the next line.
    QVERIFY2(control, qPrintable(name));
    if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setChecked(value.toBool());
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(value.toInt());
    else if (auto *spin = qobject_cast<QDoubleSpinBox *>(control))
        spin->setValue(value.toDouble());
    else if (auto *intSpin = qobject_cast<QSpinBox *>(control))
        intSpin->setValue(value.toInt());
    else if (auto *text = qobject_cast<QPlainTextEdit *>(control))
        text->setPlainText(value.toString());
    else
        QFAIL(qPrintable(name));
}

// Reads a control in the form that setControl() takes, so a value set in one dialog can be
// compared with a reopened one. A combo box gives its index, not its item data: "Disable auto run"
// comes back as 2, although 4 is stored.
QVariant controlValue(PreferencesDialog &dialog, const QString &name)
{
    QWidget *control = dialog.findChild<QWidget *>(name);
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return box->isChecked();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentIndex();
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(control))
        return spin->value();
    if (auto *intSpin = qobject_cast<QSpinBox *>(control))
        return intSpin->value();
    if (auto *text = qobject_cast<QPlainTextEdit *>(control))
        return text->toPlainText();
    // Also reached when no control has the name, as qobject_cast turns a null pointer into null.
    // The empty variant then differs from the value the caller expects.
    return QVariant();
}

// Keeps the errors in the order they were shown and drops other prompts, such as font choices.
// Comparing the result with a one-item list therefore also proves that the error came up once.
QStringList criticalTexts(const FakePrompts &prompts)
{
    QStringList texts;
    for (const FakePrompts::Prompt &prompt : prompts.prompts) {
        if (prompt.kind == FakePrompts::Kind::Critical)
            texts << prompt.text;
    }
    return texts;
}

// A filter counts only when it is a direct child of the widget. One that belongs to a nested
// widget, such as the line edit inside a spin box, is not taken for the widget's own.
bool hasWheelFilter(const QWidget *widget)
{
    return widget->findChild<MouseWheelEventFilter *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

// Adds both rows itself, so the duplicate exists whether or not the table already lists csv. The
// text goes into the last row, where onAdd() is expected to have put the new one.
void addDuplicateCsv(FileExtensionsTableWidget *table)
{
    for (int i = 0; i < 2; ++i) {
        table->onAdd();
        table->setItem(table->rowCount() - 1, 0, new QTableWidgetItem(QStringLiteral("csv")));
    }
}

} // namespace

// The Preferences window: what it loads, what OK stores and refuses, and the store switch.
class TestPreferencesDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds init() and cleanup() by name and runs them around each test function, and
    // around each row of one that has data.
    void init();
    void cleanup();

    // Rows come from the slot with the same name plus _data, so the two must be renamed together.
    void okStoresEveryControl_data();
    void okStoresEveryControl();
    void optimizeModeFollowsOk();
    void cancelStoresNothing();
    void geometryCarriesOver();
    void duplicateExtensionKeepsDialogOpen_data();
    void duplicateExtensionKeepsDialogOpen();
    void storageSwitchToIniSurvivesCancel();
    void storageSwitchRefusedWhenFolderUnwritable();
    void storageSwitchBackRemovesIniFile();
    void storageSwitchBackKeepsIniWhenNativeStoreFails();
    void autoRunComboCarriesValues();
    void zoomWheelTextsNameCtrl();
    void themeComboFollowsDarkModeSupport();
    void unmatchedStoredValuesKept_data();
    void unmatchedStoredValuesKept();
    void wheelFilterOnListedControls();
    void fontsAndDefaults();
    void fontsAndMapsStoredByOk();
    void proportionalDataFontTipOnce();
    void dateFormats();
    void helpTopic();

private:
    // Holds the folder of the running test. The next init() replaces it, which deletes the old
    // folder, by then no longer in use because cleanup() has closed the settings.
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Gives the test an empty native store and an application folder of its own. The store is cleared
// before the settings are opened, so that nothing left by an earlier run is read. The native store
// is the one in use at first, and morvane.ini appears in the folder only after a switch.
void TestPreferencesDialog::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    clearNativeStore();
    openAppSettings(m_folder->path());
}

void TestPreferencesDialog::cleanup()
{
    // The tests that install a reader leave its removal to this line, which also runs after a
    // failed check has ended the test early.
    Platform::setDesktopColorSchemeReader({});
    closeAppSettings();
    clearNativeStore();
}

// Here "value" is what goes into the control and "stored" is what the file must then hold under
// "key". Values are wrapped in QVariant because the type streamed into a row has to match the type
// of its column.
void TestPreferencesDialog::okStoresEveryControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("gray buttons") << "m_grayLeftPaneButtonsCheckBox"
                                  << "gray_left_pane_buttons" << QVariant(true) << QVariant(true);
    QTest::newRow("move notes") << "m_autoMoveNotesCheckBox"
                                << "auto_move_notes" << QVariant(false) << QVariant(false);
    QTest::newRow("native dialogs") << "m_useNativeFileDialogsCheckBox"
                                    << "use_native_file_dialogs" << QVariant(false) << QVariant(false);
    QTest::newRow("sound") << "m_makeSoundCheckBox"
                           << "beep_after_processing" << QVariant(true) << QVariant(true);
    QTest::newRow("locale warning") << "m_warnOnLocaleChangeCheckBox"
                                    << "warn_on_locale_change" << QVariant(false) << QVariant(false);
    QTest::newRow("start-up") << "m_startOpenComboBox"
                              << "open_previous_at_start" << QVariant(1) << QVariant(1);
    // The one row where the two values differ: index 2 of this combo box carries the item data 4,
    // and the data is what gets stored.
    QTest::newRow("auto run by item data") << "m_openAutoRunComboBox"
                                           << "open_auto_run" << QVariant(2) << QVariant(4);
    QTest::newRow("icon size") << "m_iconSizeComboBox"
                               << "toolbar_icon_size" << QVariant(2) << QVariant(2);
    QTest::newRow("clipboard") << "m_copyToClipAsComboBox"
                               << "copy_data_as" << QVariant(1) << QVariant(1);
    QTest::newRow("optimize") << "m_optimizeForComboBox"
                              << "optimize_for" << QVariant(1) << QVariant(1);
    QTest::newRow("memory") << "m_maxMemorySpinBox"
                            << "max_memory_usage" << QVariant(7.5) << QVariant(7.5);
    QTest::newRow("delay") << "m_delayDoubleSpinBox"
                           << "processing_delay" << QVariant(0.5) << QVariant(0.5);
    QTest::newRow("zoom wheel") << "m_mouseWheelComboBox"
                                << "mouse_wheel_behaviour" << QVariant(3) << QVariant(3);
    QTest::newRow("padding") << "m_dataFontPaddingSpinBox"
                             << "data_font_vertical_padding" << QVariant(4) << QVariant(4);
    // The blank line in the middle and the line break at the end must survive, so this row fails
    // if the text is trimmed or tidied on its way to the store.
    QTest::newRow("dates as typed") << "m_dateTextEdit"
                                    << "date_formats" << QVariant("d.M.yyyy\n\nyyyy-MM-dd\n")
                                    << QVariant("d.M.yyyy\n\nyyyy-MM-dd\n");
    QTest::newRow("blocked inputs") << "m_blockedInputExtensionsTextEdit"
                                    << "blocked_input_extensions" << QVariant("exe, bat")
                                    << QVariant("exe, bat");
    QTest::newRow("blocked outputs") << "m_blockedOutputExtensionsTextEdit"
                                     << "blocked_output_extensions" << QVariant("dll") << QVariant("dll");
}

void TestPreferencesDialog::okStoresEveryControl()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    // Fixes the desktop's answer, as the dialog's theme box depends on it and the result should
    // not vary with the machine.
    Platform::setDesktopColorSchemeReader([] { return Platform::DesktopColorScheme::Light; });
    {
        PreferencesDialog dialog(nullptr);
        setControl(dialog, control, value);
        dialog.m_buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // Read back from the file, as the next run would.
    QSettings file(appSettings()->fileName(), QSettings::IniFormat);
    // An .ini file holds text, so both sides are compared as strings: a stored true reads back as
    // "true" and 7.5 as "7.5".
    QCOMPARE(file.value(key).toString(), stored.toString());
    // Covers the way back from store to control. It compares with "value", not "stored": for auto
    // run the file holds 4 and the combo box must show index 2 again.
    PreferencesDialog reopened(nullptr);
    QCOMPARE(controlValue(reopened, control).toString(), value.toString());
}

// Ok sets the mode of the runs started after it; a run under way (a batch while the dialog is
// open) keeps the mode it started with.
void TestPreferencesDialog::optimizeModeFollowsOk()
{
    // A known mode to start from, different from the one that OK is about to choose.
    RunContext::outsideRuns().optimizeFor = OptimizeFor::MinimumMemoryUse;
    RunContext run = RunContext::current().forNewRun();
    {
        // Makes the run the current context until the block ends. The dialog is accepted inside
        // it, so the check in the block sees the mode of the run and the checks after it see the
        // one outside.
        const RunContext::Scope runScope(run);
        PreferencesDialog dialog(nullptr);
        dialog.m_optimizeForComboBox->setCurrentIndex(1);
        dialog.accept();
        QCOMPARE(RunContext::current().optimizeFor, OptimizeFor::MinimumMemoryUse);
    }
    QCOMPARE(RunContext::current().optimizeFor, OptimizeFor::MaximumSpeed);
    QCOMPARE(RunContext::current().forNewRun().optimizeFor, OptimizeFor::MaximumSpeed);
    // cleanup() does not touch the run context, so the mode is put back here for later tests.
    RunContext::outsideRuns().optimizeFor = OptimizeFor::MinimumMemoryUse;
}

void TestPreferencesDialog::cancelStoresNothing()
{
    // Reading some preferences writes keys of their own: take the store as a first opening leaves it.
    PreferencesDialog(nullptr).reject();
    QStringList keysBefore = appSettings()->allKeys();
    // The window stores its geometry however it closes, so this key may change on Cancel and is
    // left out of both lists.
    keysBefore.removeAll(QStringLiteral("prefs_window_geometry"));
    {
        PreferencesDialog dialog(nullptr);
        dialog.m_maxMemorySpinBox->setValue(9.0);
        dialog.m_dateTextEdit->setPlainText(QStringLiteral("yyyy"));
        dialog.m_buttonBox->button(QDialogButtonBox::Cancel)->click();
    }
    // No value was ever stored here, so 4.0 is the default, and the 9.0 typed into the dialog has
    // gone with it.
    QCOMPARE(appSettings()->maxMemoryUsage(), 4.0);
    QStringList keysAfter = appSettings()->allKeys();
    keysAfter.removeAll(QStringLiteral("prefs_window_geometry"));
    QCOMPARE(keysAfter, keysBefore);
}

void TestPreferencesDialog::geometryCarriesOver()
{
    QSize size;
    {
        // The dialog is neither shown nor accepted: its destruction at the end of the block is
        // enough to store the geometry.
        PreferencesDialog dialog(nullptr);
        dialog.resize(dialog.width() + 40, dialog.height() + 30);
        size = dialog.size();
    }
    QVERIFY(appSettings()->contains(QStringLiteral("prefs_window_geometry")));
    // The stored size comes back, within the 95% of the screen that a restored window may take.
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    PreferencesDialog dialog(nullptr);
    // Width and height are limited separately. With 800 by 600 available the limits are 760 and
    // 570, so a window of 900 by 500 would come back as 760 by 500.
    QCOMPARE(dialog.size(), size.boundedTo(QSize(int(area.width() * 0.95), int(area.height() * 0.95))));
}

void TestPreferencesDialog::duplicateExtensionKeepsDialogOpen_data()
{
    QTest::addColumn<bool>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("input") << true << "Extension 'csv' appears more than once in 'Input Extensions'.";
    QTest::newRow("output") << false << "Extension 'csv' appears more than once in 'Output Extensions'.";
}

// OK has to stop at the duplicate before it writes anything. The memory limit, a valid change
// elsewhere in the dialog, shows that nothing is stored in part.
void TestPreferencesDialog::duplicateExtensionKeepsDialogOpen()
{
    QFETCH(bool, input);
    QFETCH(QString, message);
    FakePrompts prompts;
    PreferencesDialog dialog(nullptr);
    // The dialog must be on show for the isVisible() check below to mean anything, since one that
    // was never shown reports false.
    dialog.show();
    dialog.m_maxMemorySpinBox->setValue(9.0);
    addDuplicateCsv(input ? dialog.m_inputExtensionsTableWidget : dialog.m_outputExtensionsTableWidget);
    dialog.m_buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(criticalTexts(prompts), QStringList {message});
    QVERIFY(dialog.isVisible());
    // Rejected is also the result of a dialog that has not finished, so this says only that OK was
    // not accepted. The visibility check above shows that the dialog is still open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!appSettings()->contains(QStringLiteral("max_memory_usage")));
}

// The switch happens as soon as the combo box changes, not on OK, so reject() cannot undo it. What
// was already stored moves along (the delay of 3.5), while edits still waiting in the controls
// (the memory limit of 9.0) are dropped as on any Cancel.
void TestPreferencesDialog::storageSwitchToIniSurvivesCancel()
{
    appSettings()->setProcessingDelay(3.5);
    QCOMPARE(comboTexts(PreferencesDialog(nullptr).m_prefsLocationComboBox),
             (QStringList {"User settings file", "portable .ini file"}));
    {
        PreferencesDialog dialog(nullptr);
        QVERIFY(dialog.m_prefsLocationComboBox->toolTip().contains(ApplicationServices::iniFilePath()));
        dialog.m_maxMemorySpinBox->setValue(9.0);
        dialog.m_prefsLocationComboBox->setCurrentIndex(1);
        dialog.reject();
    }
    QVERIFY(appSettings()->isIniFile());
    QSettings ini(m_folder->filePath(QStringLiteral("morvane.ini")), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("processing_delay")).toDouble(), 3.5);
    QCOMPARE(appSettings()->maxMemoryUsage(), 4.0);
    // A new dialog takes its choice from the store in use, so it opens on the .ini entry.
    QCOMPARE(PreferencesDialog(nullptr).m_prefsLocationComboBox->currentIndex(), 1);
}

void TestPreferencesDialog::storageSwitchRefusedWhenFolderUnwritable()
{
    // A folder below a plain file can never be created, whoever runs the test.
    QFile blocker(m_folder->filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Opens the settings again with an application folder that cannot exist, so the switch finds
    // no place for its .ini file.
    openAppSettings(m_folder->filePath(QStringLiteral("file/app")));
    FakePrompts prompts;
    PreferencesDialog dialog(nullptr);
    dialog.m_prefsLocationComboBox->setCurrentIndex(1);
    QCOMPARE(criticalTexts(prompts),
             QStringList {
                 QStringLiteral("Cannot write to '%1'.\nEnsure the file and folder have write permission or "
                                "move the executable to a folder with write permission.")
                     .arg(ApplicationServices::iniFilePath())});
    // The choice returns to the store that is really in use, so the combo box does not claim a
    // switch that failed.
    QCOMPARE(dialog.m_prefsLocationComboBox->currentIndex(), 0);
    QVERIFY(!appSettings()->isIniFile());
    // Counts prompts of any kind. Setting the combo box back changes its index once more, and that
    // change must not start another switch with a second message.
    QCOMPARE(prompts.prompts.size(), 1);
}

void TestPreferencesDialog::storageSwitchBackRemovesIniFile()
{
    const QString iniPath = m_folder->filePath(QStringLiteral("morvane.ini"));
    PreferencesDialog dialog(nullptr);
    dialog.m_prefsLocationComboBox->setCurrentIndex(1);
    // Without this check the file's absence further down would prove nothing, as it might never
    // have been written.
    QVERIFY(QFile::exists(iniPath));
    dialog.m_prefsLocationComboBox->setCurrentIndex(0);
    QVERIFY(!QFile::exists(iniPath));
    QVERIFY(!appSettings()->isIniFile());
}

// The .ini file may go only once the native store has taken over the values. When that write
// fails, the file stays, remains the store in use, and the message names both paths.
void TestPreferencesDialog::storageSwitchBackKeepsIniWhenNativeStoreFails()
{
    PreferencesDialog dialog(nullptr);
    dialog.m_prefsLocationComboBox->setCurrentIndex(1);
    // A folder where the native file belongs makes its sync fail, whoever runs the test.
    const QString nativePath = Settings().fileName();
    // The file has to go first, because mkpath() cannot create a folder where a file of that name
    // stands.
    QFile::remove(nativePath);
    QVERIFY(QDir().mkpath(nativePath));
    FakePrompts prompts;
    dialog.m_prefsLocationComboBox->setCurrentIndex(0);
    // Removed before the checks, as a failing one returns from the test and would leave the folder
    // blocking the native store for later tests.
    QDir(nativePath).removeRecursively();
    QCOMPARE(criticalTexts(prompts),
             QStringList {QStringLiteral("Cannot write to '%1'.\nThe preferences stay in '%2'.")
                              .arg(nativePath, ApplicationServices::iniFilePath())});
    QCOMPARE(dialog.m_prefsLocationComboBox->currentIndex(), 1);
    QVERIFY(appSettings()->isIniFile());
    QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("morvane.ini"))));
}

// The position of an entry and the value it stands for are different things in this combo box. The
// values run 0, 1, 4, 2, 3, so a stored 4 must select index 2; using it as an index would select
// the entry for 3.
void TestPreferencesDialog::autoRunComboCarriesValues()
{
    appSettings()->setOpenAutoRun(4);
    PreferencesDialog dialog(nullptr);
    QList<int> values;
    for (int i = 0; i < dialog.m_openAutoRunComboBox->count(); ++i)
        values << dialog.m_openAutoRunComboBox->itemData(i).toInt();
    QCOMPARE(values, (QList<int> {0, 1, 4, 2, 3}));
    QCOMPARE(dialog.m_openAutoRunComboBox->currentIndex(), 2);
    QCOMPARE(dialog.m_openAutoRunComboBox->currentText(), QStringLiteral("Disable auto run"));
}

void TestPreferencesDialog::zoomWheelTextsNameCtrl()
{
    PreferencesDialog dialog(nullptr);
    // The order matters as much as the words, because the index is what gets stored: "Does
    // nothing" is index 3 and is kept as 3.
    QCOMPARE(comboTexts(dialog.m_mouseWheelComboBox),
             (QStringList {"Forward=Scroll up (+Ctrl=Zoom in)", "Forward=Zoom in (+Ctrl=Scroll up)",
                           "Forward=Zoom out (+Ctrl=Scroll up)", "Does nothing"}));
    QCOMPARE(dialog.m_mouseWheelComboBox->toolTip(),
             QStringLiteral(
                 "Change the behavior of the mouse wheel in the center pane. \nHold down the Ctrl key to "
                 "swap between zoom and scroll behavior.\nHold down the Alt key to scroll left/right "
                 "instead of up/down."));
}

// With no answer from the desktop the theme cannot be chosen, but the stored choice is still shown
// and must outlive an OK.
void TestPreferencesDialog::themeComboFollowsDarkModeSupport()
{
    appSettings()->setUiTheme(2);
    Platform::setDesktopColorSchemeReader([] { return Platform::DesktopColorScheme::NoAnswer; });
    {
        PreferencesDialog dialog(nullptr);
        QVERIFY(!dialog.m_uiThemeComboBox->isEnabled());
        QCOMPARE(dialog.m_uiThemeComboBox->currentIndex(), 2);
        // Taking the key away while the dialog is open means that the 2 found afterwards can only
        // have been written by OK, from a disabled combo box.
        appSettings()->remove(QStringLiteral("ui_theme"));
        dialog.accept();
    }
    QCOMPARE(appSettings()->value(QStringLiteral("ui_theme")).toInt(), 2);
    // The earlier dialog is gone by now. The new answer applies to the next one, which asks again
    // while it is built.
    Platform::setDesktopColorSchemeReader([] { return Platform::DesktopColorScheme::Dark; });
    QVERIFY(PreferencesDialog(nullptr).m_uiThemeComboBox->isEnabled());
}

// Each row stores a number that its combo box has no entry for, such as 8 for auto run, where the
// item data are 0 to 4.
void TestPreferencesDialog::unmatchedStoredValuesKept_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("combo");
    QTest::newRow("icon size") << "toolbar_icon_size" << 7 << "m_iconSizeComboBox";
    QTest::newRow("theme") << "ui_theme" << -3 << "m_uiThemeComboBox";
    QTest::newRow("clipboard") << "copy_data_as" << 9 << "m_copyToClipAsComboBox";
    QTest::newRow("start-up") << "open_previous_at_start" << 5 << "m_startOpenComboBox";
    QTest::newRow("auto run") << "open_auto_run" << 8 << "m_openAutoRunComboBox";
}

// Such a number leaves the combo box without a selection, and OK must then keep the stored number
// rather than write -1 or the first entry over it.
void TestPreferencesDialog::unmatchedStoredValuesKept()
{
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(QString, combo);
    // Written under the bare key, so the test needs no setter for each preference.
    appSettings()->setKeyValue(key, value);
    {
        PreferencesDialog dialog(nullptr);
        QCOMPARE(dialog.findChild<QComboBox *>(combo)->currentIndex(), -1);
        dialog.accept();
    }
    QSettings file(appSettings()->fileName(), QSettings::IniFormat);
    QCOMPARE(file.value(key).toInt(), value);
}

// Pins down both sides of the list: the controls in the loop carry the filter, and the two checked
// after it do not. A control that gains or loses its filter has to be moved here as well.
void TestPreferencesDialog::wheelFilterOnListedControls()
{
    PreferencesDialog dialog(nullptr);
    for (QWidget *control : QList<QWidget *> {
             dialog.m_delayDoubleSpinBox, dialog.m_optimizeForComboBox, dialog.m_maxMemorySpinBox,
             dialog.m_startOpenComboBox, dialog.m_copyToClipAsComboBox, dialog.m_iconSizeComboBox,
             dialog.m_mouseWheelComboBox, dialog.m_uiThemeComboBox, dialog.m_colorSchemeComboBox,
             dialog.m_setCustomToCombo, dialog.m_openAutoRunComboBox})
        QVERIFY2(hasWheelFilter(control), qPrintable(control->objectName()));
    QVERIFY(!hasWheelFilter(dialog.m_prefsLocationComboBox));
    QVERIFY(!hasWheelFilter(dialog.m_dataFontPaddingSpinBox));
}

void TestPreferencesDialog::fontsAndDefaults()
{
    FakePrompts prompts;
    PreferencesDialog dialog(nullptr);
    const QFont chosen(QStringLiteral("DejaVu Sans"), 13);
    // The answer must be set before the click, because the button asks for the font and uses the
    // reply before click() returns.
    prompts.fontAnswer = chosen;
    dialog.m_uiFontButton->click();
    QCOMPARE(prompts.prompts.last().text, QStringLiteral("User interface font"));
    QCOMPARE(dialog.m_uiFontLabel->text(), QStringLiteral("DejaVu Sans, 13 pt"));
    QCOMPARE(dialog.uiFont(), chosen);
    dialog.m_defaultUiFontButton->click();
    QCOMPARE(dialog.uiFont(), ApplicationServices::uiFont());
    // The earlier answer still stands, so the data font first becomes the chosen one, and the
    // default button below has something to undo.
    dialog.m_dataFontButton->click();
    QCOMPARE(prompts.prompts.last().text, QStringLiteral("Data table font"));
    dialog.m_defaultDataFontButton->click();
    QCOMPARE(dialog.dataFont(), ApplicationServices::defaultDataFont());
    // Built from the font in the dialog, as the default family depends on the fonts installed on
    // the machine.
    QCOMPARE(dialog.m_dataFontLabel->text(),
             QStringLiteral("%1, %2 pt").arg(dialog.dataFont().family()).arg(dialog.dataFont().pointSize()));
    // A cancelled font dialog changes nothing.
    prompts.fontAnswer.reset();
    // With the answer reset, the fake font dialog acts as if it had been cancelled.
    dialog.m_uiFontButton->click();
    QCOMPARE(dialog.uiFont(), ApplicationServices::uiFont());
}

void TestPreferencesDialog::fontsAndMapsStoredByOk()
{
    FakePrompts prompts;
    const QFont ui(QStringLiteral("DejaVu Serif"), 11);
    const QFont data(QStringLiteral("DejaVu Sans Mono"), 9);
    {
        PreferencesDialog dialog(nullptr);
        prompts.fontAnswer = ui;
        dialog.m_uiFontButton->click();
        // Both buttons draw on the same answer, so it is changed between the clicks to tell the
        // two fonts apart.
        prompts.fontAnswer = data;
        dialog.m_dataFontButton->click();
        FileExtensionsTableWidget *inputs = dialog.m_inputExtensionsTableWidget;
        inputs->onAdd();
        inputs->setItem(inputs->rowCount() - 1, 0, new QTableWidgetItem(QStringLiteral("dat")));
        dialog.accept();
    }
    QCOMPARE(appSettings()->uiFont().family(), ui.family());
    QCOMPARE(appSettings()->dataFont().pointSize(), data.pointSize());
    QVERIFY(appSettings()->inputFileExtensions().contains(QStringLiteral("dat")));
    // The test never adds csv, so finding it shows that OK stores the whole table and not just the
    // new row.
    QVERIFY(appSettings()->inputFileExtensions().contains(QStringLiteral("csv")));
}

void TestPreferencesDialog::proportionalDataFontTipOnce()
{
    // A balloon left up by an earlier test holds every new one back.
    hideBalloonTip();
    // Sets the tip's flag back to false, so that a tip already given in an earlier test does not
    // hold this one back.
    appSettings()->setCachedValue(QStringLiteral("tip_monospace_font"), false);
    QStringList tips;
    setBalloonTipListener(
        [&](QWidget *, const QString &title, const QString &text) { tips << title + '|' + text; });
    FakePrompts prompts;
    PreferencesDialog dialog(nullptr);
    dialog.show();
    // Waits for the window system to place the window, since the positions worked out next are
    // screen coordinates.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The balloon points at the button: bring it onto the screen, which may be smaller than the window.
    const QPoint button = dialog.m_dataFontButton->mapToGlobal(dialog.m_dataFontButton->rect().center());
    // Shifts the window by the distance from the button to the middle of the screen. With the
    // button at (900, 700) and the middle at (400, 300), the window moves by (-500, -400).
    dialog.move(dialog.pos() + QGuiApplication::primaryScreen()->availableGeometry().center() - button);
    // A monospaced choice gives no tip, the first proportional one below does, and the second
    // proportional one stays silent, which leaves a single entry in the list.
    prompts.fontAnswer = QFont(QStringLiteral("DejaVu Sans Mono"), 10);
    dialog.m_dataFontButton->click();
    QVERIFY(tips.isEmpty());
    prompts.fontAnswer = QFont(QStringLiteral("DejaVu Sans"), 10);
    dialog.m_dataFontButton->click();
    prompts.fontAnswer = QFont(QStringLiteral("DejaVu Serif"), 10);
    dialog.m_dataFontButton->click();
    // The listener writes to a local list, so it is taken away before the comparison, which
    // returns from the test when it fails.
    setBalloonTipListener(nullptr);
    QCOMPARE(tips,
             QStringList {QStringLiteral("Data table font choice|Monospaced fonts, such as '%1' or 'Courier "
                                         "New',\nare generally recommended for data tables.")
                              .arg(ApplicationServices::defaultDataFontFamily())});
}

void TestPreferencesDialog::dateFormats()
{
    PreferencesDialog dialog(nullptr);
    // Text of the user's own, to show that the default buttons replace the whole list and do not
    // add to it.
    dialog.m_dateTextEdit->setPlainText(QStringLiteral("typed"));
    dialog.m_defaultNonUSDatesButton->click();
    QCOMPARE(dialog.m_dateTextEdit->toPlainText(), Settings::dayFirstDateFormats());
    // Twelve formats, one to a line. A line break at the end would add an empty thirteenth part
    // and fail the check.
    QCOMPARE(dialog.m_dateTextEdit->toPlainText().split(QLatin1Char('\n')).size(), 12);
    QVERIFY(dialog.m_dateTextEdit->toPlainText().startsWith(QStringLiteral("d/M/yyyy\nM/d/yyyy\n")));
    // The same two formats lead both lists in opposite order, so the button decides which one
    // comes first.
    dialog.m_defaultUSDatesButton->click();
    QCOMPARE(dialog.m_dateTextEdit->toPlainText(), Settings::monthFirstDateFormats());
    QVERIFY(dialog.m_dateTextEdit->toPlainText().startsWith(QStringLiteral("M/d/yyyy\nd/M/yyyy\n")));
}

void TestPreferencesDialog::helpTopic()
{
    QStringList topics;
    // Returning true reports the topic as handled. The handler that was there before is kept and
    // put back ahead of the comparison, as this one refers to a local list.
    const HelpTopicHandler previous = setHelpTopicHandler([&](const QString &topic, QWidget *) {
        topics << topic;
        return true;
    });
    PreferencesDialog dialog(nullptr);
    dialog.m_buttonBox->button(QDialogButtonBox::Help)->click();
    setHelpTopicHandler(previous);
    QCOMPARE(topics, QStringList {"Preferences_window"});
}

// The .moc file has to be included below because the class with Q_OBJECT is defined here and not
// in a header.
MORVANE_TEST(TestPreferencesDialog)
#include "test_preferencesdialog.moc"

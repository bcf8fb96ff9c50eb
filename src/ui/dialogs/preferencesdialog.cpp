/*
 * Lets the user edit the program's settings on tabbed pages and writes them back when OK is
 * pressed. The constructor builds the pages empty, then loads the stored values into the widgets;
 * the two fonts are held in m_uiFont and m_dataFont, as their labels show only a description.
 * accept() checks both extension tables before it stores anything, then copies the widgets into
 * Settings and syncs. The choice of where the preferences are stored is the exception: it takes
 * effect as soon as the combo changes, and Cancel does not take it back.
 */
#include "ui/dialogs/preferencesdialog.h"

#include "core/enums.h"
#include "core/filetypes.h"
#include "core/runcontext.h"
#include "core/sysinfo.h"
#include "core/theming.h"
#include "graph/balloontips.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "services/signalblocker.h"
#include "ui/appaccess.h"
#include "ui/help.h"
#include "ui/widgets/fileextensionstablewidget.h"
#include "ui/widgets/localewidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString preferencesGeometryKey = QStringLiteral("prefs_window_geometry");

// Gives the text of both font labels, for example "Courier New, 10 pt". Style and weight are not
// shown, although the font members keep them.
QString fontText(const QFont &font)
{
    return QStringLiteral("%1, %2 pt").arg(font.family()).arg(font.pointSize());
}

// Settings keeps the file types as plain numbers, so the table's map is converted on the way out.
// typedMap() is the reverse, and the keys pass through both unchanged.
QMap<QString, int> storedMap(const QMap<QString, FileType> &map)
{
    QMap<QString, int> stored;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        stored.insert(it.key(), int(it.value()));
    return stored;
}

// The numbers are cast without a range check. A stored value that matches no FileType reaches the
// table as it is, so checking is left to whoever uses the map.
QMap<QString, FileType> typedMap(const QMap<QString, int> &map)
{
    QMap<QString, FileType> typed;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        typed.insert(it.key(), FileType(it.value()));
    return typed;
}

QCheckBox *makeCheckBox(QWidget *parent, const char *objectName, const QString &text, const QString &toolTip)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(objectName));
    box->setToolTip(toolTip);
    return box;
}

// Items added this way carry no data, so such a combo's value is the position of its current item.
// Adding items to an empty combo makes the first one current; with an empty list there is no
// current item until the caller adds some.
QComboBox *makeComboBox(QWidget *parent, const char *objectName, const QString &toolTip,
                        const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(objectName));
    combo->setToolTip(toolTip);
    combo->addItems(items);
    return combo;
}

QPushButton *makeButton(QWidget *parent, const char *objectName, const QString &text, const QString &toolTip)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setToolTip(toolTip);
    return button;
}

// Keeps the order of the list, so the position of a name becomes the combo index that is loaded
// and stored. An order list used this way must therefore match the stored numbers. Since name is a
// plain function pointer, a lambda without captures fits only when E is written out at the call,
// because it cannot be deduced from a lambda.
template<typename E>
QStringList namesOf(const QList<E> &order, QString (*name)(E))
{
    QStringList names;
    for (E value : order)
        names << name(value);
    return names;
}

// A combo without a current item (a stored value that matched none) leaves its preference as
// it was: storing -1 or the first item would change a preference the user never touched.
template<typename Store>
void storeIndex(const QComboBox *combo, Store store)
{
    // Zero is a real choice and is stored; only -1, the index of a combo without a current item,
    // is skipped.
    if (combo->currentIndex() >= 0)
        store(combo->currentIndex());
}

} // namespace

PreferencesDialog::PreferencesDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));
    setWindowIcon(themedIcon(QStringLiteral("settings@2x.png")));
    resize(650, 600);
    auto *layout = new QVBoxLayout(this);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("m_tabWidget"));
    layout->addWidget(m_tabWidget);
    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    // Goes to this class's accept(), which may refuse to close. Reject goes straight to QDialog,
    // so leaving that way stores none of the edited values.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The calls set the order of the tabs. They must all come before the load calls below, which
    // write into the widgets created here.
    buildGeneralPage();
    buildDatesPage();
    buildExtensionPages();
    buildColorsPage();
    m_tabWidget->setCurrentWidget(m_generalTab);

    // The calls pass the widget pointers as they are now, so they have to follow the build calls
    // that set them.
    installMouseWheelFilter(m_delayDoubleSpinBox);
    installMouseWheelFilter(m_optimizeForComboBox);
    installMouseWheelFilter(m_maxMemorySpinBox);
    installMouseWheelFilter(m_startOpenComboBox);
    installMouseWheelFilter(m_copyToClipAsComboBox);
    installMouseWheelFilter(m_iconSizeComboBox);
    installMouseWheelFilter(m_mouseWheelComboBox);
    installMouseWheelFilter(m_uiThemeComboBox);
    installMouseWheelFilter(m_colorSchemeComboBox);
    installMouseWheelFilter(m_setCustomToCombo);
    installMouseWheelFilter(m_openAutoRunComboBox);

    // Must run before the connections below. It sets the storage combo, and with
    // onPrefsLocationChanged() already connected, merely opening the dialog on an ini file would
    // start a switch of the store.
    loadGeneralValues();
    connect(m_uiFontButton, &QPushButton::clicked, this, &PreferencesDialog::onUiFontChange);
    connect(m_dataFontButton, &QPushButton::clicked, this, &PreferencesDialog::onDataFontChange);
    connect(m_defaultUiFontButton, &QPushButton::clicked, this, &PreferencesDialog::onDefaultUiFontChange);
    connect(m_defaultDataFontButton, &QPushButton::clicked, this,
            &PreferencesDialog::onDefaultDataFontChange);
    connect(m_prefsLocationComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PreferencesDialog::onPrefsLocationChanged);
    connect(m_defaultUSDatesButton, &QPushButton::clicked, this, &PreferencesDialog::onDefaultUSDateFormats);
    connect(m_defaultNonUSDatesButton, &QPushButton::clicked, this,
            &PreferencesDialog::onDefaultNonUSDateFormats);
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &PreferencesDialog::onHelpRequested);
    addHelpKey(this, m_buttonBox->button(QDialogButtonBox::Help));

    // Adds and connects its own buttons, so it does not depend on the block of connections above.
    loadExtensionValues();
    loadColorValues();
    restoreWindowGeometry(this, preferencesGeometryKey, true);
}

// Saves only the window's geometry, and does so after Cancel as well. The preferences themselves
// are written in accept().
PreferencesDialog::~PreferencesDialog()
{
    saveWindowGeometry(this, preferencesGeometryKey);
}

// Creates the widgets with their ranges and choices but without the user's values, which
// loadGeneralValues() puts in. A new preference on this page needs three places: a widget here, a
// line there and a line in accept().
void PreferencesDialog::buildGeneralPage()
{
    m_generalTab = new QWidget(this);
    m_generalTab->setObjectName(QStringLiteral("m_generalTab"));
    m_tabWidget->addTab(m_generalTab, tr("General"));
    auto *form = new QFormLayout(m_generalTab);
    form->setObjectName(QStringLiteral("m_generalFormLayout"));

    m_grayLeftPaneButtonsCheckBox = makeCheckBox(
        m_generalTab, "m_grayLeftPaneButtonsCheckBox", tr("gray Left pane buttons when not available"),
        tr("If this button is checked then buttons in the Left pane will be grayed unless appropriate Center "
           "pane "
           "items are selected.\nChecked is recommended for advanced users."));
    form->addRow(m_grayLeftPaneButtonsCheckBox);
    m_autoMoveNotesCheckBox = makeCheckBox(
        m_generalTab, "m_autoMoveNotesCheckBox", tr("move Note items with associated items"),
        tr("Check to automatically move note items when you move the item that they point to."));
    // The null second widget keeps the box in the label column, while the form with one argument
    // spans both columns. The cast is needed because a bare nullptr would fit the overloads for a
    // widget and for a layout equally well.
    form->addRow(m_autoMoveNotesCheckBox, static_cast<QWidget *>(nullptr));
    m_useNativeFileDialogsCheckBox = makeCheckBox(
        m_generalTab, "m_useNativeFileDialogsCheckBox", tr("use native file windows"),
        tr("Check to use the native %1 file open/save windows.\nThis is generally recommended, "
           "unless there is an issue with the native windows.")
            .arg(QStringLiteral("Linux")));
    form->addRow(m_useNativeFileDialogsCheckBox, static_cast<QWidget *>(nullptr));
    m_makeSoundCheckBox
        = makeCheckBox(m_generalTab, "m_makeSoundCheckBox", tr("make a sound when processing completed"),
                       tr("Check to make a system sound every time processing is completed."));
    form->addRow(m_makeSoundCheckBox);
    m_warnOnLocaleChangeCheckBox
        = makeCheckBox(m_generalTab, "m_warnOnLocaleChangeCheckBox", tr("warn on locale change"),
                       tr("Warn when opening a .transform file changes the locale."));
    form->addRow(m_warnOnLocaleChangeCheckBox, static_cast<QWidget *>(nullptr));

    // startupActionName() takes a second argument, which a function pointer cannot leave to a
    // default. The lambda wraps it into the form with one argument that namesOf() expects.
    m_startOpenComboBox
        = makeComboBox(m_generalTab, "m_startOpenComboBox", tr("File open behavior at start-up."),
                       namesOf<StartupAction>(startupActionOrder(), [](StartupAction action) {
                           return startupActionName(action);
                       }));
    form->addRow(tr("At start-up:"), m_startOpenComboBox);
    // Starts empty because its items are added below with the enum value as data. Loading looks
    // that value up and storing reads it back, so unlike the combos filled by namesOf(), this one
    // may be reordered without changing what is stored.
    m_openAutoRunComboBox = makeComboBox(m_generalTab, "m_openAutoRunComboBox",
                                         tr("Choose what to do when opening a .transform with 'Run>Auto Run' "
                                            "checked.\nIgnored when run in command line mode (-cli)."),
                                         {});
    for (AutoRunOnOpen action : autoRunOnOpenOrder())
        m_openAutoRunComboBox->addItem(autoRunOnOpenName(action), int(action));
    form->addRow(tr("Opening a .transform with auto run:"), m_openAutoRunComboBox);
    m_uiThemeLabel = new QLabel(tr("User interface theme:"), m_generalTab);
    m_uiThemeLabel->setObjectName(QStringLiteral("m_uiThemeLabel"));
    m_uiThemeComboBox = makeComboBox(
        m_generalTab, "m_uiThemeComboBox",
        tr("Set the theme for the user interface. Set to 'Automatic' to follow the operating system theme."),
        namesOf<UiTheme>(uiThemeOrder(), uiThemeName));
    // A disabled combo still has its current index, so accept() writes the loaded theme back
    // unchanged.
    m_uiThemeComboBox->setEnabled(isDarkModeSupported());
    form->addRow(m_uiThemeLabel, m_uiThemeComboBox);
    m_iconSizeComboBox = makeComboBox(m_generalTab, "m_iconSizeComboBox",
                                      tr("Change the size of the icons in the tool bar."),
                                      namesOf<IconSize>(iconSizeOrder(), iconSizeName));
    m_iconSizeComboBox->setStatusTip(tr("Set size of tool bar icons."));
    m_iconSizeComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form->addRow(tr("Tool bar icon size:"), m_iconSizeComboBox);
    m_copyToClipAsComboBox
        = makeComboBox(m_generalTab, "m_copyToClipAsComboBox",
                       tr("Choose whether to copy values from data tables to the clipboard as Comma "
                          "Separated Values (quoted "
                          "where required), Tab Separated Values or undelimited plain text."),
                       namesOf<ClipboardFormat>(clipboardFormatOrder(), clipboardFormatName));
    form->addRow(tr("Copy data to clipboard text/plain as:"), m_copyToClipAsComboBox);
    m_optimizeForComboBox = makeComboBox(
        m_generalTab, "m_optimizeForComboBox",
        tr("Optimizing for minimum memory uses enables memory compression techniques and is usually "
           "recommended.\n\nOptimizing for maximum speed turns off memory compression and might be faster, "
           "but "
           "uses a lot more memory.\nIt might be slower if the memory required if more than your RAM and it "
           "might "
           "cause 'Maximum memory usage' to be exceeded."),
        namesOf<OptimizeFor>(optimizeForOrder(), optimizeForName));
    form->addRow(tr("Optimize processing for:"), m_optimizeForComboBox);
    // The box clamps and rounds what it is given, and accept() stores the result. A stored limit
    // of 0.2 is shown as 0.5, and pressing OK makes it 0.5 in the settings too; 1.24 becomes 1.2
    // because of the single decimal.
    m_maxMemorySpinBox = new QDoubleSpinBox(m_generalTab);
    m_maxMemorySpinBox->setObjectName(QStringLiteral("m_maxMemorySpinBox"));
    m_maxMemorySpinBox->setDecimals(1);
    m_maxMemorySpinBox->setRange(0.5, 1000.0);
    m_maxMemorySpinBox->setSingleStep(0.5);
    m_maxMemorySpinBox->setSuffix(tr(" GB"));
    m_maxMemorySpinBox->setToolTip(tr("The maximum amount of virtual memory the program is allowed to use. "
                                      "It will exit if it exceeds this."));
    form->addRow(tr("Maximum memory usage:"), m_maxMemorySpinBox);
    m_delayDoubleSpinBox = new QDoubleSpinBox(m_generalTab);
    m_delayDoubleSpinBox->setObjectName(QStringLiteral("m_delayDoubleSpinBox"));
    m_delayDoubleSpinBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_delayDoubleSpinBox->setDecimals(1);
    // Zero is allowed and means no wait. A stored delay of 7 loads as 5.0 and is written back as
    // 5.0 on OK.
    m_delayDoubleSpinBox->setRange(0.0, 5.0);
    m_delayDoubleSpinBox->setSingleStep(0.5);
    m_delayDoubleSpinBox->setSuffix(tr(" seconds"));
    m_delayDoubleSpinBox->setToolTip(tr(
        "<html><head/><body><p>The number of seconds to wait before processing changes made in the Right "
        "pane "
        "when 'Run>Auto Run' is selected.</p><p>Setting this to 2 seconds means that it will wait until you "
        "haven't changed anything in the Right pane for 2 seconds before processing the item and all items "
        "downstream.</p><p>Setting this to 0.0 seconds means it will process every change immediately, which "
        "can be tiresome when you are making multiple changes on a large dataset.</p></body></html>"));
    form->addRow(tr("Right pane processing delay:"), m_delayDoubleSpinBox);

    // The wheel texts name the modifier of another platform: Ctrl is the one here.
    QStringList wheelItems {tr("Forward=Scroll up (+Option=Zoom in)"),
                            tr("Forward=Zoom in (+Option=Scroll up)"),
                            tr("Forward=Zoom out (+Option=Scroll up)"), tr("Does nothing")};
    // The word is swapped after tr(), so the translation is still looked up by the source text.
    // Changing the literals instead would lose existing translations.
    for (QString &item : wheelItems)
        item.replace(QStringLiteral("Option"), QStringLiteral("Ctrl"));
    QString wheelTip
        = tr("Change the behavior of the mouse wheel in the center pane. \nHold down the Option key to "
             "swap between zoom and scroll behavior.");
    wheelTip.replace(QStringLiteral("Option"), QStringLiteral("Ctrl"));
    // Added after the replacement, so this sentence about another key stays outside it.
    wheelTip += tr("\nHold down the Alt key to scroll left/right instead of up/down.");
    m_mouseWheelComboBox = makeComboBox(m_generalTab, "m_mouseWheelComboBox", wheelTip, wheelItems);
    m_mouseWheelComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *wheelLabel = new QLabel(tr("Zoom wheel behavior:"), m_generalTab);
    wheelLabel->setObjectName(QStringLiteral("label_2"));
    wheelLabel->setBuddy(m_mouseWheelComboBox);
    form->addRow(wheelLabel, m_mouseWheelComboBox);

    // onPrefsLocationChanged() compares this combo's index with SettingsStorage values, and
    // loadGeneralValues() uses 0 and 1. settingsStorageOrder() must keep to those positions.
    m_prefsLocationComboBox
        = makeComboBox(m_generalTab, "m_prefsLocationComboBox",
                       tr("Storing these preferences in a .ini file can be useful if you want the "
                          "application to be portable "
                          "(e.g. installed on a USB memory stick). \nThe .ini file location is: %1\nSee "
                          "'Portability' in the "
                          "documentation for more details.")
                           .arg(ApplicationServices::iniFilePath()),
                       namesOf<SettingsStorage>(settingsStorageOrder(), settingsStorageName));
    form->addRow(tr("Store these preferences in:"), m_prefsLocationComboBox);

    // Builds a label with a choose and a reset button. The pointers come in by reference, so the
    // call fills the dialog's members, which the constructor connects later. The row is returned
    // without a parent and belongs to the form once addRow() takes it; the widgets belong to the
    // tab from the start.
    const auto fontRow = [this](QLabel *&label, const char *labelName, const QString &labelTip,
                                QPushButton *&choose, const char *chooseName, const QString &chooseTip,
                                QPushButton *&reset, const char *resetName, const QString &resetTip) {
        auto *row = new QHBoxLayout;
        label = new QLabel(m_generalTab);
        label->setObjectName(QLatin1String(labelName));
        label->setToolTip(labelTip);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The stretch gives the spare width to the label, which keeps the buttons of both font
        // rows at the right edge.
        row->addWidget(label, 1);
        choose = makeButton(m_generalTab, chooseName, tr("Choose..."), chooseTip);
        row->addWidget(choose);
        reset = makeButton(m_generalTab, resetName, tr("Default"), resetTip);
        row->addWidget(reset);
        return row;
    };
    form->addRow(tr("User interface font:"),
                 fontRow(m_uiFontLabel, "m_uiFontLabel", tr("User interface font."), m_uiFontButton,
                         "m_uiFontButton", tr("Click to change the user interface font."),
                         m_defaultUiFontButton, "m_defaultUiFontButton",
                         tr("Change the user interface font back to the user interface default.")));
    form->addRow(
        tr("Data table font:"),
        fontRow(m_dataFontLabel, "m_dataFontLabel", tr("Data table font."), m_dataFontButton,
                "m_dataFontButton",
                tr("Click to change the data table font.\nMonospaced fonts are generally recommended for "
                   "data tables."),
                m_defaultDataFontButton, "m_defaultDataFontButton",
                tr("Change the data table font back to the user interface default.")));
    m_dataFontPaddingSpinBox = new QSpinBox(m_generalTab);
    m_dataFontPaddingSpinBox->setObjectName(QStringLiteral("m_dataFontPaddingSpinBox"));
    m_dataFontPaddingSpinBox->setRange(0, 100);
    m_dataFontPaddingSpinBox->setSuffix(tr(" pixels"));
    m_dataFontPaddingSpinBox->setToolTip(
        tr("The default number of pixels to pad above and below text in the Data table."));
    form->addRow(tr("Data table default padding:"), m_dataFontPaddingSpinBox);
    m_defaultLocaleWidget = new LocaleWidget(m_generalTab);
    m_defaultLocaleWidget->setObjectName(QStringLiteral("m_defaultLocaleWidget"));
    // Strong focus takes Tab and clicks but not the wheel, so scrolling over the widget does not
    // move the focus to it.
    m_defaultLocaleWidget->setFocusPolicy(Qt::StrongFocus);
    form->addRow(tr("Default locale:"), m_defaultLocaleWidget);
    // Takes up the spare height below the last row, so the rows stay together at the top of a tall
    // window.
    form->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// The formats are edited as one block of text, which is loaded and stored whole. The order of the
// lines is part of the setting, as the tool tip tells the user.
void PreferencesDialog::buildDatesPage()
{
    m_datesTab = new QWidget(this);
    m_datesTab->setObjectName(QStringLiteral("m_datesTab"));
    m_tabWidget->addTab(m_datesTab, tr("Dates"));
    auto *layout = new QVBoxLayout(m_datesTab);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Supported date formats (1 per line):"), m_datesTab));
    row->addStretch();
    m_defaultUSDatesButton
        = makeButton(m_datesTab, "m_defaultUSDatesButton", tr("Default (US)"),
                     tr("<html><head/><body><p>Replace the current supported date formats with "
                        "US defaults.</p></body></html>"));
    row->addWidget(m_defaultUSDatesButton);
    m_defaultNonUSDatesButton
        = makeButton(m_datesTab, "m_defaultNonUSDatesButton", tr("Default (non-US)"),
                     tr("<html><head/><body><p>Replace the current supported date formats "
                        "with non-US defaults.</p></body></html>"));
    row->addWidget(m_defaultNonUSDatesButton);
    layout->addLayout(row);
    m_dateTextEdit = new QPlainTextEdit(m_datesTab);
    m_dateTextEdit->setObjectName(QStringLiteral("m_dateTextEdit"));
    // Tab moves on to the next widget instead of putting a tab character into a format.
    m_dateTextEdit->setTabChangesFocus(true);
    m_dateTextEdit->setToolTip(
        tr("A value that fits one of these formats will be treated as a date. \nOrder the formats in the "
           "order you "
           "are most likely to use them, most frequent at the top. \nClick 'Help' for more details."));
    layout->addWidget(m_dateTextEdit, 1);
}

// One lambda builds both pages, with input choosing the titles, object names and tips. The members
// come in by reference and are set here. The button boxes stay empty until loadExtensionValues()
// adds their buttons.
void PreferencesDialog::buildExtensionPages()
{
    const auto page = [this](bool input, QWidget *&tab, FileExtensionsTableWidget *&table,
                             QDialogButtonBox *&box, QPlainTextEdit *&blocked) {
        tab = new QWidget(this);
        tab->setObjectName(input ? QStringLiteral("m_inputExtensionsTab")
                                 : QStringLiteral("m_outputExtensionsTab"));
        m_tabWidget->addTab(tab, input ? tr("Input Extensions") : tr("Output Extensions"));
        auto *layout = new QVBoxLayout(tab);
        auto *row = new QHBoxLayout;
        table = new FileExtensionsTableWidget(tab);
        table->setObjectName(input ? QStringLiteral("m_inputExtensionsTableWidget")
                                   : QStringLiteral("m_outputExtensionsTableWidget"));
        row->addWidget(table);
        box = new QDialogButtonBox(Qt::Vertical, tab);
        box->setObjectName(input ? QStringLiteral("m_inputExtensionsButtonBox")
                                 : QStringLiteral("m_outputExtensionsButtonBox"));
        row->addWidget(box);
        layout->addLayout(row);
        layout->addWidget(new QLabel(input ? tr("Block input from files with extensions:")
                                           : tr("Block output to files with extensions:"),
                                     tab));
        blocked = new QPlainTextEdit(tab);
        blocked->setObjectName(input ? QStringLiteral("m_blockedInputExtensionsTextEdit")
                                     : QStringLiteral("m_blockedOutputExtensionsTextEdit"));
        blocked->setToolTip(
            input ? tr(
                "A Comma separated list of file extensions that Morvane should not read from.\nAttempting to "
                "input from a file with an extension in this list will lead to a read error.\nThis will help "
                "to protect you from accidental or malicious reads from the specified file types.")
                  : tr("A Comma separated list of file extensions that Morvane should not write "
                       "to.\nAttempting to "
                       "output to a file with an extension in this list will lead to a write error.\nThis "
                       "will help "
                       "to protect you from accidental or malicious writes to the specified file types."));
        layout->addWidget(blocked);
    };
    page(true, m_inputExtensionsTab, m_inputExtensionsTableWidget, m_inputExtensionsButtonBox,
         m_blockedInputExtensionsTextEdit);
    page(false, m_outputExtensionsTab, m_outputExtensionsTableWidget, m_outputExtensionsButtonBox,
         m_blockedOutputExtensionsTextEdit);
}

// Copies the stored values into widgets that already exist. An index outside a combo's items
// leaves it without a current item: a stored 7 for the wheel combo, which has four, gives -1, and
// storeIndex() then keeps the 7 in the settings. Spin boxes clamp instead, so their stored value
// can change on OK.
void PreferencesDialog::loadGeneralValues()
{
    Settings *settings = appSettings();
    m_iconSizeComboBox->setCurrentIndex(settings->toolbarIconSize());
    m_uiThemeComboBox->setCurrentIndex(settings->uiTheme());
    m_startOpenComboBox->setCurrentIndex(settings->openPreviousAtStart());
    // The stored number is the item's data, not its position. findData() gives -1 when no item has
    // it, which clears the combo and so protects the stored value in accept().
    m_openAutoRunComboBox->setCurrentIndex(m_openAutoRunComboBox->findData(settings->openAutoRun()));
    m_maxMemorySpinBox->setValue(settings->maxMemoryUsage());
    m_delayDoubleSpinBox->setValue(settings->processingDelay());
    m_autoMoveNotesCheckBox->setChecked(settings->autoMoveNotes());
    m_grayLeftPaneButtonsCheckBox->setChecked(settings->grayLeftPaneButtons());
    m_makeSoundCheckBox->setChecked(settings->beepAfterProcessing());
    m_warnOnLocaleChangeCheckBox->setChecked(settings->warnOnLocaleChange());
    m_mouseWheelComboBox->setCurrentIndex(settings->mouseWheelBehaviour());
    m_dateTextEdit->setPlainText(settings->dateFormats());
    // The fonts are kept as complete objects because a label's text could not be turned back into
    // the same font. The buttons change these members, and accept() stores them.
    m_uiFont = settings->uiFont();
    m_dataFont = settings->dataFont();
    m_dataFontPaddingSpinBox->setValue(settings->dataFontVerticalPadding());
    m_useNativeFileDialogsCheckBox->setChecked(settings->useNativeFileDialogs());
    m_copyToClipAsComboBox->setCurrentIndex(settings->copyDataAs());
    m_optimizeForComboBox->setCurrentIndex(settings->optimizeFor());
    m_defaultLocaleWidget->setLocale(settings->locale(), true);
    // The 1 and 0 stand for the positions of the ini file and the native store in the combo. The
    // index reflects where the preferences are now, so the slot later sees only real changes by
    // the user.
    m_prefsLocationComboBox->setCurrentIndex(settings->isIniFile() ? 1 : 0);
    m_uiFontLabel->setText(fontText(m_uiFont));
    m_dataFontLabel->setText(fontText(m_dataFont));
}

// Must run once per dialog: each run adds another three buttons to both boxes. The lambda does the
// same for input and output, and hands the buttons back through reference parameters.
void PreferencesDialog::loadExtensionValues()
{
    Settings *settings = appSettings();
    const auto load
        = [](FileExtensionsTableWidget *table, const QList<FileType> &types,
             const QMap<QString, FileType> &builtIn, const QMap<QString, int> &stored, QDialogButtonBox *box,
             QPushButton *&add, QPushButton *&remove, QPushButton *&reset, const QString &kind) {
              table->setFileTypes(types, builtIn);
              // Shows the user's stored map, not the built-in one, which is passed separately in
              // the line above.
              table->setExtensions(typedMap(stored));
              // With the action role a click emits neither accepted nor rejected, so the dialog
              // stays open. Each button needs its own connection, made below straight to the
              // table's slot.
              add = box->addButton(tr("Add"), QDialogButtonBox::ActionRole);
              add->setToolTip(tr("Add a new %1 file extension.").arg(kind));
              remove = box->addButton(tr("Remove"), QDialogButtonBox::ActionRole);
              remove->setToolTip(tr("Remove the selected %1 file extensions.").arg(kind));
              reset = box->addButton(tr("Default"), QDialogButtonBox::ActionRole);
              reset->setToolTip(tr("Set the %1 file extensions back to the default.").arg(kind));
              connect(add, &QPushButton::clicked, table, &FileExtensionsTableWidget::onAdd);
              connect(remove, &QPushButton::clicked, table, &FileExtensionsTableWidget::onDel);
              connect(reset, &QPushButton::clicked, table, &FileExtensionsTableWidget::onDefault);
          };
    load(m_inputExtensionsTableWidget, inputFileTypes(false), inputExtensionMap(),
         settings->inputFileExtensions(), m_inputExtensionsButtonBox, m_inputAddButton, m_inputRemoveButton,
         m_inputDefaultButton, QStringLiteral("input"));
    m_blockedInputExtensionsTextEdit->setPlainText(settings->blockedInputExtensions());
    load(m_outputExtensionsTableWidget, outputFileTypes(), outputExtensionMap(),
         settings->outputFileExtensions(), m_outputExtensionsButtonBox, m_outputAddButton,
         m_outputRemoveButton, m_outputDefaultButton, QStringLiteral("output"));
    m_blockedOutputExtensionsTextEdit->setPlainText(settings->blockedOutputExtensions());
}

// Returns true without a word when the table is valid. Otherwise it shows the table's own error
// with the tab's title, so the user knows which of the two similar pages is meant: an error text E
// gives "E in 'Input Extensions'.".
bool PreferencesDialog::extensionTableIsValid(const FileExtensionsTableWidget *table, const QWidget *tab)
{
    QString error;
    if (table->isValid(error))
        return true;
    // The cast is there only because indexOf() may ask for a non-const pointer; the tab is not
    // changed.
    promptService()->showCriticalMessage(
        this,
        tr("%1 in '%2'.").arg(error, m_tabWidget->tabText(m_tabWidget->indexOf(const_cast<QWidget *>(tab)))));
    return false;
}

// Replaces the default so that a click on OK first checks and stores. Only the call to
// QDialog::accept() at the end closes the window and reports acceptance to the caller.
void PreferencesDialog::accept()
{
    // Both checks come before the first setter, so a refusal leaves the stored preferences as they
    // were and the dialog open with the user's input. The second table is checked only when the
    // first is valid, so one click shows at most one message.
    if (!extensionTableIsValid(m_inputExtensionsTableWidget, m_inputExtensionsTab)
        || !extensionTableIsValid(m_outputExtensionsTableWidget, m_outputExtensionsTab))
        return;
    // Fetched here and not kept from the load, since the user may have switched the store while
    // the dialog was open.
    Settings *settings = appSettings();
    storeIndex(m_uiThemeComboBox, [settings](int index) { settings->setUiTheme(index); });
    storeIndex(m_iconSizeComboBox, [settings](int index) { settings->setToolbarIconSize(index); });
    settings->setMaxMemoryUsage(m_maxMemorySpinBox->value());
    settings->setProcessingDelay(m_delayDoubleSpinBox->value());
    storeIndex(m_startOpenComboBox, [settings](int index) { settings->setOpenPreviousAtStart(index); });
    // Stores the data of the item at this index, to match the findData() lookup used when loading.
    storeIndex(m_openAutoRunComboBox, [this, settings](int index) {
        settings->setOpenAutoRun(m_openAutoRunComboBox->itemData(index).toInt());
    });
    settings->setAutoMoveNotes(m_autoMoveNotesCheckBox->isChecked());
    settings->setGrayLeftPaneButtons(m_grayLeftPaneButtonsCheckBox->isChecked());
    settings->setBeepAfterProcessing(m_makeSoundCheckBox->isChecked());
    settings->setWarnOnLocaleChange(m_warnOnLocaleChangeCheckBox->isChecked());
    storeIndex(m_mouseWheelComboBox, [settings](int index) { settings->setMouseWheelBehaviour(index); });
    // The text goes in as typed, without a check of the single formats.
    settings->setDateFormats(m_dateTextEdit->toPlainText());
    settings->setUiFont(m_uiFont);
    settings->setDataFont(m_dataFont);
    settings->setDataFontVerticalPadding(m_dataFontPaddingSpinBox->value());
    settings->setLocale(m_defaultLocaleWidget->locale());
    settings->setUseNativeFileDialogs(m_useNativeFileDialogsCheckBox->isChecked());
    storeIndex(m_copyToClipAsComboBox, [settings](int index) { settings->setCopyDataAs(index); });
    storeIndex(m_optimizeForComboBox, [settings](int index) { settings->setOptimizeFor(index); });
    // Brings the running program's context in line with the new setting. The value is read back
    // from the settings and not from the combo, because storeIndex() may have skipped the store;
    // the combo's -1 must not become an enum value.
    RunContext::outsideRuns().optimizeFor = fromInt<OptimizeFor>(settings->optimizeFor());
    // The tables passed their check at the top, so the maps stored here and below are valid by the
    // table's own rules.
    settings->setInputFileExtensions(storedMap(m_inputExtensionsTableWidget->extensions()));
    settings->setBlockedInputExtensions(m_blockedInputExtensionsTextEdit->toPlainText());
    settings->setOutputFileExtensions(storedMap(m_outputExtensionsTableWidget->extensions()));
    settings->setBlockedOutputExtensions(m_blockedOutputExtensionsTextEdit->toPlainText());
    // Has to come before sync(), so that the colors are written out with the rest.
    storeColorValues();
    settings->sync();
    QDialog::accept();
}

void PreferencesDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Preferences_window"), this);
}

// An empty result means that no font was chosen, and the old one stays. A new font changes only
// the member and its label; the settings get it in accept().
void PreferencesDialog::onUiFontChange()
{
    const std::optional<QFont> font = promptService()->chooseFont(this, m_uiFont, tr("User interface font"));
    if (!font)
        return;
    m_uiFont = *font;
    m_uiFontLabel->setText(fontText(m_uiFont));
}

// Works as for the interface font, but then advises against a font with varying character widths,
// as columns of data line up badly in one. The choice is kept either way.
void PreferencesDialog::onDataFontChange()
{
    const std::optional<QFont> font = promptService()->chooseFont(this, m_dataFont, tr("Data table font"));
    if (!font)
        return;
    m_dataFont = *font;
    m_dataFontLabel->setText(fontText(m_dataFont));
    // QFontInfo describes the font the system really uses for this request. If the chosen family
    // is replaced by another, the pitch of the replacement counts.
    if (QFontInfo(m_dataFont).fixedPitch())
        return;
    // Lets waiting events through first, such as the repaint of the label with its new text,
    // before the tip is attached to the button. User input is handled here as well, so code added
    // below must not assume that the dialog is untouched.
    QApplication::processEvents();
    showBalloonTipOnce(
        m_dataFontButton, nullptr, QStringLiteral("tip_monospace_font"), tr("Data table font choice"),
        tr("Monospaced fonts, such as '%1' or 'Courier New',\nare generally recommended for data "
           "tables.")
            .arg(ApplicationServices::defaultDataFontFamily()),
        QString(), 20000, true, true, false);
}

// Goes back to the program's own default, not to the font that was stored when the dialog opened.
// As with a chosen font, nothing is stored before OK.
void PreferencesDialog::onDefaultUiFontChange()
{
    m_uiFont = ApplicationServices::uiFont();
    m_uiFontLabel->setText(fontText(m_uiFont));
}

void PreferencesDialog::onDefaultDataFontChange()
{
    m_dataFont = ApplicationServices::defaultDataFont();
    m_dataFontLabel->setText(fontText(m_dataFont));
}

// Replaces everything in the editor, including formats the user added. The stored list stays as it
// is until OK, so Cancel brings the old formats back.
void PreferencesDialog::onDefaultUSDateFormats()
{
    m_dateTextEdit->clear();
    m_dateTextEdit->setPlainText(Settings::monthFirstDateFormats());
}

void PreferencesDialog::onDefaultNonUSDateFormats()
{
    m_dateTextEdit->clear();
    m_dateTextEdit->setPlainText(Settings::dayFirstDateFormats());
}

// Moves the preferences at once, and the combo must afterwards show the store that is really in
// use. When a switch fails, the user is told and the combo is set back. Any index other than the
// ini file's is treated as the native store.
void PreferencesDialog::onPrefsLocationChanged()
{
    if (m_prefsLocationComboBox->currentIndex() == int(SettingsStorage::IniFile)) {
        bool switched = false;
        {
            // The inner block ends the life of the busy cursor before the message can open, so the
            // user does not answer it under a wait cursor. That is also why switched is declared
            // outside.
            BusyCursor busy;
            switched = ApplicationServices::useIniFile();
        }
        if (switched)
            return;
        promptService()->showCriticalMessage(
            this,
            tr("Cannot write to '%1'.\nEnsure the file and folder have write permission or move the "
               "executable to a folder with write permission.")
                .arg(ApplicationServices::iniFilePath()));
        // Setting the index would otherwise call this slot again and start a switch to the other
        // store. The blocker lasts until the return.
        SignalBlocker blocker(m_prefsLocationComboBox);
        m_prefsLocationComboBox->setCurrentIndex(int(SettingsStorage::Registry));
        return;
    }
    bool switched = false;
    {
        BusyCursor busy;
        switched = ApplicationServices::useRegistry();
    }
    if (switched)
        return;
    // The native store could not be written: the preferences stay in the ini file, which is kept.
    promptService()->showCriticalMessage(this,
                                         tr("Cannot write to '%1'.\nThe preferences stay in '%2'.")
                                             .arg(Settings().fileName(), ApplicationServices::iniFilePath()));
    // As in the other branch, the signal is held back, so that returning to the ini file does not
    // set off a new switch to it.
    SignalBlocker blocker(m_prefsLocationComboBox);
    m_prefsLocationComboBox->setCurrentIndex(int(SettingsStorage::IniFile));
}

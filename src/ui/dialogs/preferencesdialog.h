/*
 * Declares the preferences dialog and the Colors interface it implements, so that a sample graph
 * scene can ask it for colours while the user edits. The scheme combo decides where the answers
 * come from: the Custom editors when Custom is chosen, the application's colours otherwise. Editor
 * signals reach the slots, which refresh the preview, and the preview reads the widgets back
 * through color(), gradientEffect() and connectionThickness(). The widgets themselves hold the
 * unsaved colour state, so the Colors page must be built and its values loaded before those three
 * are called.
 */
#pragma once

#include "services/colors.h"

#include <QDialog>
#include <QFont>

class ColorButton;
class FileExtensionsTableWidget;
class GraphPane;
class GraphScene;
class LocaleWidget;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QWidget;

// The program-wide preferences. Values are written only by OK, and only when both extension
// tables are valid; the choice of store is the exception and takes effect at once. The dialog is
// itself a colour scheme that answers from its Colors page, so that its preview shows the choice
// before anything is stored.
class PreferencesDialog : public QDialog, public Colors
{
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget *parent);
    ~PreferencesDialog() override;

    // Under Custom this reads the swatches as they stand; under another scheme it asks the
    // application's colours. An invalid QColor is a normal answer, for instance for Shadow when
    // shadows are switched off.
    QColor color(ColourRole role) const override;
    int gradientEffect() const override;
    // The thickness slider counts in halves, so a slider value of 3 is reported as 1.5.
    double connectionThickness() const override;

    // Fills the Custom editors from the application's colours of the scheme.
    void loadCustomColors(ColourScheme scheme);
    // Does nothing until the preview scene and view exist, which lets the loading code call it
    // early.
    void updatePreview();
    // The scheme chosen in the scheme combo.
    ColourScheme chosenScheme() const;

    QFont uiFont() const { return m_uiFont; }
    QFont dataFont() const { return m_dataFont; }
    GraphScene *previewScene() const { return m_previewScene; }

    QTabWidget *m_tabWidget = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QWidget *m_generalTab = nullptr;
    QWidget *m_datesTab = nullptr;
    QWidget *m_inputExtensionsTab = nullptr;
    QWidget *m_outputExtensionsTab = nullptr;
    QWidget *m_colorsTab = nullptr;

    QCheckBox *m_grayLeftPaneButtonsCheckBox = nullptr;
    QCheckBox *m_autoMoveNotesCheckBox = nullptr;
    QCheckBox *m_useNativeFileDialogsCheckBox = nullptr;
    QCheckBox *m_makeSoundCheckBox = nullptr;
    QCheckBox *m_warnOnLocaleChangeCheckBox = nullptr;
    QComboBox *m_startOpenComboBox = nullptr;
    QComboBox *m_openAutoRunComboBox = nullptr;
    QLabel *m_uiThemeLabel = nullptr;
    QComboBox *m_uiThemeComboBox = nullptr;
    QComboBox *m_iconSizeComboBox = nullptr;
    QComboBox *m_copyToClipAsComboBox = nullptr;
    QComboBox *m_optimizeForComboBox = nullptr;
    QDoubleSpinBox *m_maxMemorySpinBox = nullptr;
    QDoubleSpinBox *m_delayDoubleSpinBox = nullptr;
    QComboBox *m_mouseWheelComboBox = nullptr;
    QComboBox *m_prefsLocationComboBox = nullptr;
    QLabel *m_uiFontLabel = nullptr;
    QPushButton *m_uiFontButton = nullptr;
    QPushButton *m_defaultUiFontButton = nullptr;
    QLabel *m_dataFontLabel = nullptr;
    QPushButton *m_dataFontButton = nullptr;
    QPushButton *m_defaultDataFontButton = nullptr;
    QSpinBox *m_dataFontPaddingSpinBox = nullptr;
    LocaleWidget *m_defaultLocaleWidget = nullptr;

    QPushButton *m_defaultUSDatesButton = nullptr;
    QPushButton *m_defaultNonUSDatesButton = nullptr;
    QPlainTextEdit *m_dateTextEdit = nullptr;

    FileExtensionsTableWidget *m_inputExtensionsTableWidget = nullptr;
    QDialogButtonBox *m_inputExtensionsButtonBox = nullptr;
    QPlainTextEdit *m_blockedInputExtensionsTextEdit = nullptr;
    FileExtensionsTableWidget *m_outputExtensionsTableWidget = nullptr;
    QDialogButtonBox *m_outputExtensionsButtonBox = nullptr;
    QPlainTextEdit *m_blockedOutputExtensionsTextEdit = nullptr;

    QLabel *m_colorSchemeLabel = nullptr;
    QComboBox *m_colorSchemeComboBox = nullptr;
    // Holds the editors of the Custom scheme in one container, so that a single setVisible() shows
    // or hides them together.
    QWidget *m_customColorsWidget = nullptr;
    QLabel *m_selectionLabel = nullptr;
    // Checked stands for an invalid selection colour, both when loading and when storing; the
    // swatch beside it is then disabled.
    QCheckBox *m_selectedFromOSCheckBox = nullptr;
    ColorButton *m_selectedColorButton = nullptr;
    ColorButton *m_backgroundColorButton = nullptr;
    ColorButton *m_connectionsColorButton = nullptr;
    // Runs from 2 to 10 in half units, that is 1.0 to 5.0.
    QSlider *m_connectionsThicknessSlider = nullptr;
    ColorButton *m_inputBoxColorButton = nullptr;
    ColorButton *m_inputBorderColorButton = nullptr;
    ColorButton *m_inputTextColorButton = nullptr;
    ColorButton *m_transformBoxColorButton = nullptr;
    ColorButton *m_transformBorderColorButton = nullptr;
    ColorButton *m_transformTextColorButton = nullptr;
    ColorButton *m_outputBoxColorButton = nullptr;
    ColorButton *m_outputBorderColorButton = nullptr;
    ColorButton *m_outputTextColorButton = nullptr;
    QSlider *m_gradientSlider = nullptr;
    ColorButton *m_noteBorderColorButton = nullptr;
    ColorButton *m_noteTextColorButton = nullptr;
    // Unchecked is stored as an invalid shadow colour, whatever the shadow swatch shows.
    QCheckBox *m_shadowsCheckBox = nullptr;
    ColorButton *m_shadowColorButton = nullptr;
    // Offers the schemes other than Custom as a starting point for the Custom editors.
    QComboBox *m_setCustomToCombo = nullptr;
    QPushButton *m_setCustomToButton = nullptr;
    GraphPane *m_previewGraphView = nullptr;

public slots:
    void accept() override;

protected slots:
    void onHelpRequested();
    void onUiFontChange();
    void onDataFontChange();
    void onDefaultUiFontChange();
    void onDefaultDataFontChange();
    void onDefaultUSDateFormats();
    void onDefaultNonUSDateFormats();
    void onColorSchemeChanged();
    void onSelectedFromOSChanged();
    void onCustomSchemeColorChange();
    void onSetCustomButtonClicked();
    void onPrefsLocationChanged();

private:
    void buildGeneralPage();
    void buildDatesPage();
    void buildExtensionPages();
    void buildColorsPage();
    void loadGeneralValues();
    void loadExtensionValues();
    void loadColorValues();
    // Writes the Custom editors as well as the scheme number, even when another scheme is chosen,
    // so custom edits are kept for later.
    void storeColorValues();
    void buildPreview();
    // The position in the list is the number of the role, so its order has to follow ColourRole.
    QList<ColorButton *> customSwatches() const;
    bool extensionTableIsValid(const FileExtensionsTableWidget *table, const QWidget *tab);

    QFont m_uiFont;
    QFont m_dataFont;
    QPushButton *m_inputAddButton = nullptr;
    QPushButton *m_inputRemoveButton = nullptr;
    QPushButton *m_inputDefaultButton = nullptr;
    QPushButton *m_outputAddButton = nullptr;
    QPushButton *m_outputRemoveButton = nullptr;
    QPushButton *m_outputDefaultButton = nullptr;
    // Stays null until buildPreview() runs; its colours come from this dialog.
    GraphScene *m_previewScene = nullptr;
};

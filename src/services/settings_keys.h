/*
 * Describes the stored preferences as rows of X-macro lists, so that accessors, key constants and
 * the key table can come from the same text. A row gives its codec by bare name; the codec
 * supplies the C++ type and the two conversions, and the store sees only variants. Defaults stay
 * unevaluated text until an expansion uses them, which lets this header work with Settings merely
 * declared. Of the three lists only the window keys are expanded here, into the constants of
 * SettingsKey. A new row needs the backslash at its end unless it is the last of its list.
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// A declaration is enough because the class is used only by reference below. Code that expands a
// list and uses the defaults needs the full class, since rows such as colorScheme call functions
// like Settings::defaultColorScheme().
class Settings;

// How a preference reaches the store: through the value cache of the store object, or straight to
// the store on every call.
enum class SettingsAccess { Cached, Direct };

// Each codec turns a preference's value type into the variant kept in the store and back.
namespace SettingsCodec {

// A codec has no state and serves purely as a type. Type lets code generated from a row spell the
// getter's result and the setter's argument without a column of its own, so a new codec needs the
// same three members.
struct Bool
{
    using Type = bool;
    // The bool converts to QVariant implicitly, so the variant carries the type bool and not a
    // number or a text.
    static QVariant toVariant(bool value) { return value; }
    // An invalid variant gives false, and so do the texts "0", "false" and the empty text; other
    // texts give true. A default of true, as for showComments, therefore has to be applied before
    // this conversion.
    static bool fromVariant(const QVariant &value) { return value.toBool(); }
};

// Serves plain numbers as well as choices such as uiTheme. No range is checked in either
// direction: a stored 99 comes back as 99, and the code using the number has to deal with it.
struct Int
{
    using Type = int;
    static QVariant toVariant(int value) { return value; }
    // Text is parsed, so "250" reads as 250. What cannot be converted reads as 0, not as the row's
    // default: openRecentColWidth0 would become 0 rather than 250.
    static int fromVariant(const QVariant &value) { return value.toInt(); }
};

// For preferences with a fraction, such as the processing delay. Under Int a value of 2.5 could
// not survive the trip through the store.
struct Double
{
    using Type = double;
    static QVariant toVariant(double value) { return value; }
    // Text is parsed with a point as the decimal sign whatever the user's locale: "2.5" reads as
    // 2.5, while "2,5" fails and reads as 0.
    static double fromVariant(const QVariant &value) { return value.toDouble(); }
};

// For a total that can outgrow an int: 3000000000 rows fit here, while a 32-bit int ends at
// 2147483647.
struct ULongLong
{
    using Type = qulonglong;
    static QVariant toVariant(qulonglong value) { return value; }
    // A failed conversion gives 0, which is also the default of totalRowsProcessed, so an
    // unreadable count cannot be told from a fresh one.
    static qulonglong fromVariant(const QVariant &value) { return value.toULongLong(); }
};

// The text passes through as it is, neither trimmed nor checked, so rules for paths or extension
// lists belong to the code that uses them.
struct Text
{
    using Type = QString;
    static QVariant toVariant(const QString &value) { return value; }
    // An invalid variant gives a null QString, which compares equal to an empty one. A variant
    // holding a number gives its decimal text.
    static QString fromVariant(const QVariant &value) { return value.toString(); }
};

// Red, green and blue joined by U+001F; an invalid colour is the empty text.
struct Colour
{
    using Type = QColor;
    // By the format above, the default of changedDataColor is stored as 77, 138 and 255 with the
    // separator between them; alpha has no place in it.
    static QVariant toVariant(const QColor &value);
    // Gives a QColor again, so callers deal in colours and never see the separator. Since an empty
    // text stands for no colour, isValid() is the test for a usable result.
    static QColor fromVariant(const QVariant &value);
};

// yyyy-MM-dd text; an invalid date is the empty text.
struct IsoDate
{
    using Type = QDate;
    // Text of this form does not depend on the locale and sorts in date order.
    static QVariant toVariant(const QDate &value);
    // lastUpdatedCheck defaults to QDate(), so an invalid date is an ordinary result that callers
    // have to expect: addDays() on it gives an invalid date again, and daysTo() gives 0.
    static QDate fromVariant(const QVariant &value);
};

// Keeps the date as a date variant, where IsoDate keeps text. Both have QDate as Type, so swapping
// them in a row still compiles but changes what is written to the store.
struct Date
{
    using Type = QDate;
    static QVariant toVariant(const QDate &value) { return value; }
    // A text variant is parsed in ISO format. What cannot be converted gives an invalid QDate, the
    // same as the default of totalRowsProcessedStartDate.
    static QDate fromVariant(const QVariant &value) { return value.toDate(); }
};

struct Locale
{
    using Type = QLocale;
    static QVariant toVariant(const QLocale &value) { return value; }
    // A variant without a locale gives a default-constructed QLocale, the application's default
    // locale. That can differ from the row's own default, QLocale::system(), once
    // QLocale::setDefault() has been called.
    static QLocale fromVariant(const QVariant &value) { return value.value<QLocale>(); }
};

// Keeps family, size and style together in one value under one key, so uiFont and dataFont need a
// single row each.
struct Font
{
    using Type = QFont;
    // QFont belongs to Qt GUI and QVariant to Qt Core, so the conversion goes through QFont's own
    // operator and not a QVariant constructor.
    static QVariant toVariant(const QFont &value) { return value; }
    // QVariant has no toFont(), hence the template. A variant that cannot be converted gives a
    // default-constructed QFont, the application's font, and not the row's default.
    static QFont fromVariant(const QVariant &value) { return value.value<QFont>(); }
};

// The bytes are carried without being looked at, so whoever reads them has to judge whether they
// still fit. An empty array is the rows' default and means nothing was saved yet.
struct Bytes
{
    using Type = QByteArray;
    static QVariant toVariant(const QByteArray &value) { return value; }
    // A text variant becomes its UTF-8 bytes and an invalid one an empty array, so the result
    // needs no check before its size is asked.
    static QByteArray fromVariant(const QVariant &value) { return value.toByteArray(); }
};

// Order and duplicates are kept. A rule such as listing a document once belongs to the code that
// edits the list.
struct TextList
{
    using Type = QStringList;
    static QVariant toVariant(const QStringList &value) { return value; }
    // A lone text reads as a list of one. This matters for stores that write a single-entry list
    // as plain text, as QSettings does in INI files: one recent path still comes back as one path.
    static QStringList fromVariant(const QVariant &value) { return value.toStringList(); }
};

// A list of variants holding one int each; an element that is no number reads as 0.
struct IntList
{
    using Type = QList<int>;
    // Widths of 120 and 80 become a list of two variants, 120 and then 80. Each number is known
    // only by its position, so the order has to be kept.
    static QVariant toVariant(const QList<int> &value);
    // Because an unreadable element becomes 0 instead of being dropped, the list keeps its length
    // and the other numbers stay at their positions.
    static QList<int> fromVariant(const QVariant &value);
};

// Any number outside the colour schemes reads as Modern.
struct ColourSchemeInt
{
    using Type = int;
    // Stores the number unchecked. The range rule applies on reading alone, so an unknown number
    // can sit in the store without coming out of fromVariant().
    static QVariant toVariant(int value) { return value; }
    // Type is int, as for Int, so putting plain Int in the colorScheme row would compile and let
    // unknown scheme numbers through to callers.
    static int fromVariant(const QVariant &value);
};

} // namespace SettingsCodec

// The preferences with accessors of their own: getter, setter, key, codec, default, access.
// The getters and setters of `Settings` and the key table below are both generated from it.
// clang-format off
#define MORVANE_SETTINGS_KEYS(X) \
    X(autoMoveNotes, setAutoMoveNotes, "auto_move_notes", Bool, true, Cached) \
    X(showComments, setShowComments, "show_comments", Bool, true, Cached) \
    X(showChanges, setShowChanges, "show_changes", Bool, false, Cached) \
    X(showWarnings, setShowWarnings, "show_warnings", Bool, true, Cached) \
    X(showCenterPaneTips, setShowCenterPaneTips, "show_center_pane_tips", Int, 2, Cached) \
    X(mouseWheelBehaviour, setMouseWheelBehaviour, "mouse_wheel_behaviour", Int, 0, Cached) \
    X(processingDelay, setProcessingDelay, "processing_delay", Double, 2.0, Cached) \
    X(maxMemoryUsage, setMaxMemoryUsage, "max_memory_usage", Double, 4.0, Cached) \
    X(beepAfterProcessing, setBeepAfterProcessing, "beep_after_processing", Bool, false, Direct) \
    X(optimizeFor, setOptimizeFor, "optimize_for", Int, 0, Cached) \
    X(colorScheme, setColorScheme, "color_scheme", ColourSchemeInt, Settings::defaultColorScheme(), Cached) \
    X(customGradientEffect, setCustomGradientEffect, "custom_gradient_effect", Int, 0, Cached) \
    X(customConnectionThickness, setCustomConnectionThickness, "custom_connection_thickness", Double, 2.0, Cached) \
    X(showAdvancedTransforms, setShowAdvancedTransforms, "show_advanced_transforms", Bool, true, Cached) \
    X(grayLeftPaneButtons, setGrayLeftPaneButtons, "gray_left_pane_buttons", Bool, false, Direct) \
    X(openPreviousAtStart, setOpenPreviousAtStart, "open_previous_at_start", Int, 2, Cached) \
    X(openAutoRun, setOpenAutoRun, "open_auto_run", Int, 1, Cached) \
    X(openRecentFilter, setOpenRecentFilter, "open_recent_filter", Int, 0, Cached) \
    X(previousPath, setPreviousPath, "previous_path", Text, QString(), Cached) \
    X(logPaneShown, setLogPaneShown, "log_pane_shown", Bool, false, Direct) \
    X(toolbarIconSize, setToolbarIconSize, "toolbar_icon_size", Int, 1, Direct) \
    X(uiTheme, setUiTheme, "ui_theme", Int, 0, Direct) \
    X(uiFont, setUiFont, "ui_font", Font, Settings::defaultUiFont(), Direct) \
    X(dataFont, setDataFont, "data_font", Font, Settings::defaultDataFont(), Direct) \
    X(dataFontVerticalPadding, setDataFontVerticalPadding, "data_font_vertical_padding", Int, 10, Direct) \
    X(locale, setLocale, "locale", Locale, QLocale::system(), Direct) \
    X(warnOnLocaleChange, setWarnOnLocaleChange, "warn_on_locale_change", Bool, true, Direct) \
    X(useNativeFileDialogs, setUseNativeFileDialogs, "use_native_file_dialogs", Bool, true, Direct) \
    X(defaultOutputExtension, setDefaultOutputExtension, "default_output_extension", Text, QStringLiteral("csv"), Direct) \
    X(defaultExportExtension, setDefaultExportExtension, "default_export_extension", Text, QStringLiteral("csv"), Direct) \
    X(copyDataAs, setCopyDataAs, "copy_data_as", Int, 0, Cached) \
    X(blockedInputExtensions, setBlockedInputExtensions, "blocked_input_extensions", Text, Settings::defaultBlockedExtensions(), Cached) \
    X(blockedOutputExtensions, setBlockedOutputExtensions, "blocked_output_extensions", Text, Settings::defaultBlockedOutputExtensions(), Cached) \
    X(lastUpdatedCheck, setLastUpdatedCheck, "last_updated_check", IsoDate, QDate(), Direct) \
    X(firstHelpShow, setFirstHelpShow, "first_help_show", Bool, true, Cached) \
    X(howDoIClicked, setHowDoIClicked, "how_do_i_clicked", Bool, false, Cached) \
    X(introVideoClicked, setIntroVideoClicked, "intro_video_clicked", Bool, false, Cached) \
    X(totalRowsProcessed, setTotalRowsProcessed, "total_rows_processed", ULongLong, 0, Cached) \
    X(totalRowsProcessedStartDate, setTotalRowsProcessedStartDate, "total_rows_processed_start_date", Date, QDate(), Cached) \
    X(totalNextExpRowsToNotify, setTotalNextExpRowsToNotify, "total_next_exp_rows_to_notify", Int, 6, Cached) \
    X(changedDataColor, setChangedDataColor, "changed_data_color", Colour, QColor(77, 138, 255), Cached) \
    X(verifyFailErrorColor, setVerifyFailErrorColor, "verify_fail_error_color", Colour, QColor(231, 64, 91), Cached) \
    X(verifyFailWarningColor, setVerifyFailWarningColor, "verify_fail_warning_color", Colour, QColor(234, 143, 6), Cached) \
    X(verifyFailInfoColor, setVerifyFailInfoColor, "verify_fail_info_color", Colour, QColor(237, 180, 5), Cached) \
    X(filterDataIndex, setFilterDataIndex, "filter_data_index", Int, 0, Cached) \
    X(sampleComboIndex, setSampleComboIndex, "sample_combo_index", Int, 1, Cached) \
    X(showWhitespaceValueWindow, setShowWhitespaceValueWindow, "show_whitespace_value_window", Bool, false, Cached) \
    X(numColFrequences, setNumColFrequences, "num_col_frequences", Int, 20, Cached) \
    X(showBarsInColFrequencies, setShowBarsInColFrequencies, "show_bars_in_col_frequencies", Bool, true, Cached) \
    X(showPercentagesInColFrquencies, setShowPercentagesInColFrquencies, "show_percentages_in_col_frquencies", Bool, true, Cached) \
    X(showBarsInCharsTable, setShowBarsInCharsTable, "show_bars_in_chars_table", Bool, true, Cached) \
    X(compareDataByIndex, setCompareDataByIndex, "compare_data_by_index", Int, 0, Cached) \
    X(compareDataShowIndex, setCompareDataShowIndex, "compare_data_show_index", Int, 0, Cached) \
    X(compareDataCaseSensitive, setCompareDataCaseSensitive, "compare_data_case_sensitive", Bool, true, Cached) \
    X(compareDataSortByKey, setCompareDataSortByKey, "compare_data_sort_by_key", Bool, false, Cached) \
    X(compareDataSyncHoriz, setCompareDataSyncHoriz, "compare_data_sync_horiz", Bool, true, Cached) \
    X(compareDataSyncVert, setCompareDataSyncVert, "compare_data_sync_vert", Bool, true, Cached) \
    X(compareHeadersByIndex, setCompareHeadersByIndex, "compare_headers_by_index", Int, 0, Cached) \
    X(compareHeadersShowIndex, setCompareHeadersShowIndex, "compare_headers_show_index", Int, 0, Cached) \
    X(exploreKeysWindowIndex, setExploreKeysWindowIndex, "explore_keys_window_index", Int, 0, Cached) \
    X(exploreKeysShowDuplicates, setExploreKeysShowDuplicates, "explore_keys_show_duplicates", Bool, true, Cached) \
    X(itemSummaryColOrder, setItemSummaryColOrder, "item_summary_col_order", IntList, QList<int>(), Cached) \
    X(itemSummaryColWidths, setItemSummaryColWidths, "item_summary_col_widths", IntList, QList<int>(), Cached) \
    X(itemSummarySortOrder, setItemSummarySortOrder, "item_summary_sort_order", Int, 1, Cached) \
    X(findText, setFindText, "find_text", Text, QString(), Cached) \
    X(findAllAny, setFindAllAny, "find_all_any", Int, 0, Cached) \
    X(findInNames, setFindInNames, "find_in_names", Bool, true, Cached) \
    X(findInIds, setFindInIds, "find_in_ids", Bool, false, Cached) \
    X(findInComments, setFindInComments, "find_in_comments", Bool, false, Cached) \
    X(findInOptions, setFindInOptions, "find_in_options", Bool, false, Cached) \
    X(findInColNames, setFindInColNames, "find_in_col_names", Bool, false, Cached) \
    X(findInData, setFindInData, "find_in_data", Bool, false, Cached) \
    X(findOfInputs, setFindOfInputs, "find_of_inputs", Bool, true, Cached) \
    X(findOfTransforms, setFindOfTransforms, "find_of_transforms", Bool, true, Cached) \
    X(findOfOutputs, setFindOfOutputs, "find_of_outputs", Bool, true, Cached) \
    X(findOfNotes, setFindOfNotes, "find_of_notes", Bool, true, Cached) \
    X(findCaseSenstive, setFindCaseSenstive, "find_case_senstive", Bool, false, Cached) \
    X(findZoomSelected, setFindZoomSelected, "find_zoom_selected", Bool, false, Cached) \
    X(batchShowTips, setBatchShowTips, "batch_show_tips", Bool, true, Cached) \
    X(batchClearBeforeAppend, setBatchClearBeforeAppend, "batch_clear_before_append", Bool, false, Cached) \
    X(batchCompletionSound, setBatchCompletionSound, "batch_completion_sound", Bool, false, Cached) \
    X(updateHost, setUpdateHost, "update_host", Text, QStringLiteral("www.palvenor.example"), Direct)

// Preferences the program only reads: "sessions" rises through Settings::incrementSessions.
#define MORVANE_SETTINGS_READ_ONLY_KEYS(X) \
    X(sessions, "sessions", Int, 0, Direct) \
    X(autoUpdateInterval, "auto_update_interval", Int, 1, Direct)

// The window, tip and history keys, without accessors of their own: the program reads and writes
// them through the store's generic functions (value, flag, the window geometry helpers) by the
// constants of SettingsKey below. Constant, key, codec, default, access.
#define MORVANE_SETTINGS_WINDOW_KEYS(X) \
    X(batchWindowGeometry, "batch_window_geometry", Bytes, QByteArray(), Direct) \
    X(replaceColNamesWindowGeometry, "replace_col_names_window_geometry", Bytes, QByteArray(), Direct) \
    X(prefixSuffixColNamesWindowGeometry, "prefix_suffix_col_names_window_geometry", Bytes, QByteArray(), Direct) \
    X(prefsWindowGeometry, "prefs_window_geometry", Bytes, QByteArray(), Direct) \
    X(openRecentWindowGeometry, "open_recent_window_geometry", Bytes, QByteArray(), Direct) \
    X(fixedWidthWindowGeometry, "fixed_width_window_geometry", Bytes, QByteArray(), Direct) \
    X(exploreKeysWindowGeometry, "explore_keys_window_geometry", Bytes, QByteArray(), Direct) \
    X(exploreDuplicatesWindowGeometry, "explore_duplicates_window_geometry", Bytes, QByteArray(), Direct) \
    X(colFrequenciesWindowGeometry, "col_frequencies_window_geometry", Bytes, QByteArray(), Direct) \
    X(drilldownWindowGeometry, "drilldown_window_geometry", Bytes, QByteArray(), Direct) \
    X(drilldownDuplicatesWindowGeometry, "drilldown_duplicates_window_geometry", Bytes, QByteArray(), Direct) \
    X(findItemsWindowGeometry, "find_items_window_geometry", Bytes, QByteArray(), Direct) \
    X(excelColFormatsWindowGeometry, "excel_col_formats_window_geometry", Bytes, QByteArray(), Direct) \
    X(commandLineWindowGeometry, "command_line_window_geometry", Bytes, QByteArray(), Direct) \
    X(jsonColTypesWindowGeometry, "json_col_types_window_geometry", Bytes, QByteArray(), Direct) \
    X(valueSettingWindowGeometry, "value_setting_window_geometry", Bytes, QByteArray(), Direct) \
    X(compareHeadersWindowGeometry, "compare_headers_window_geometry", Bytes, QByteArray(), Direct) \
    X(compareDataWindowGeometry, "compare_data_window_geometry", Bytes, QByteArray(), Direct) \
    X(sampleDialogSetting, "sample_dialog_setting", Bytes, QByteArray(), Direct) \
    X(previewDataWindowGeometry, "preview_data_window_geometry", Bytes, QByteArray(), Direct) \
    X(multipleColumnsSelectGeometry, "multiple_columns_select_geometry", Bytes, QByteArray(), Direct) \
    X(metaInfoWindowGeometry, "meta_info_window_geometry", Bytes, QByteArray(), Direct) \
    X(itemSummaryWindowGeometry, "item_summary_window_geometry", Bytes, QByteArray(), Direct) \
    X(localeWindowGeometry, "locale_window_geometry", Bytes, QByteArray(), Direct) \
    X(mainWindowGeometry, "geometry", Bytes, QByteArray(), Direct) \
    X(mainWindowState, "window_state", Bytes, QByteArray(), Direct) \
    X(lastDocumentFolder, "last_doc_dir", Text, Settings::defaultFolder(), Direct) \
    X(lastDataFolder, "last_data_dir", Text, Settings::defaultFolder(), Direct) \
    X(lastOutputDataFolder, "last_output_data_dir", Text, Settings::defaultFolder(), Direct) \
    X(recentDocuments, "recent_docs", TextList, QStringList(), Direct) \
    X(recentDocumentsWindow, "recent_docs_window", TextList, QStringList(), Direct) \
    X(showGettingStarted, "show_getting_started", Bool, true, Direct) \
    X(recentTransformsAdded, "recent_transforms_added", TextList, QStringList(), Direct) \
    X(allTransformsAddedCount, "all_transforms_added_count", TextList, QStringList(), Direct) \
    X(openRecentColWidth0, "open_recent_col_width_0", Int, 250, Direct) \
    X(openRecentColWidth1, "open_recent_col_width_1", Int, 350, Direct) \
    X(openRecentColWidth2, "open_recent_col_width_2", Int, 200, Direct) \
    X(tipInputButton, "tip_input_button", Bool, false, Cached) \
    X(tipOutputButton, "tip_output_button", Bool, false, Cached) \
    X(tipTransformButton, "tip_transform_button", Bool, false, Cached) \
    X(tipFilterTransform, "tip_filter_transform", Bool, false, Cached) \
    X(tipAdvancedTransform, "tip_advanced_transform", Bool, false, Cached) \
    X(tipEditTransform, "tip_edit_transform", Bool, false, Cached) \
    X(tipHelpTransform, "tip_help_transform", Bool, false, Cached) \
    X(tipDataTransform, "tip_data_transform", Bool, false, Cached) \
    X(tipExploreKeys, "tip_explore_keys", Bool, false, Cached) \
    X(tipExploreDuplicates, "tip_explore_duplicates", Bool, false, Cached) \
    X(tipSelectMultiple, "tip_select_multiple", Bool, false, Cached) \
    X(topCenterPaneColors, "top_center_pane_colors", Bool, false, Cached) \
    X(tipRestartAutoRun, "tip_restart_auto_run", Bool, false, Cached) \
    X(tipRunUnprocessed, "tip_run_unprocessed", Bool, false, Cached) \
    X(tipHowDoI, "tip_how_do_I", Bool, false, Cached) \
    X(tipTransformShortcut, "tip_transform_shortcut", Bool, false, Cached) \
    X(tipDeleteConnection, "tip_delete_connection", Bool, false, Cached) \
    X(tipAutoOutput, "tip_auto_output", Bool, false, Cached) \
    X(tipLongOrWide, "tip_long_or_wide", Bool, false, Cached) \
    X(tipSelectColumns, "tip_select_columns", Bool, false, Cached) \
    X(columnSelectApply, "column_select_apply", Bool, false, Cached) \
    X(tipFilterAllAny, "tip_filter_all_any", Bool, false, Cached) \
    X(tipUseSchema, "tip_use_schema", Bool, false, Cached) \
    X(tipDrilldown, "tip_drilldown", Bool, false, Cached) \
    X(tipHoverVerification, "tip_hover_verification", Bool, false, Cached) \
    X(clickDataPane, "click_data_pane", Bool, false, Cached) \
    X(closeDataPreview, "close_data_preview", Bool, false, Cached) \
    X(tipExploreDupesRun, "tip_explore_dupes_run", Bool, false, Cached) \
    X(tipExplorerDupesTable, "tip_explorer_dupes_table", Bool, false, Cached) \
    X(tipColMetrics, "tip_col_metrics", Bool, false, Cached) \
    X(tipSummaryHover, "tip_summary_hover", Bool, false, Cached) \
    X(tipSummaryDoubleClick, "tip_summary_double_click", Bool, false, Cached) \
    X(tipMonospaceFont, "tip_monospace_font", Bool, false, Cached) \
    X(warnJavascriptDecimal, "warn_javascript_decimal", Bool, false, Cached)
// clang-format on

// One row per preference with accessors: what the getter returns and what the setter takes, as
// variants of the accessor's own type (a colour as QColor, not as its stored text).
namespace SettingsKey {
// Uses only the first two columns; codec, default and access are dropped, so
// Settings::defaultFolder() in a row is never compiled here. The row mainWindowGeometry,
// "geometry" becomes a QString constant mainWindowGeometry holding "geometry". The constant can be
// renamed freely, but changing the key text leaves values stored under the old key unread. Without
// inline, each source file including this header would have its own copy.
#define MORVANE_SETTINGS_KEY_CONSTANT(name, key, codec, defaultValue, access) \
    inline const QString name = QStringLiteral(key);
// Only this list gets constants, since its preferences have no accessors to go through. A constant
// listed twice fails to compile, whereas two constants with the same key text compile and share
// one stored value.
MORVANE_SETTINGS_WINDOW_KEYS(MORVANE_SETTINGS_KEY_CONSTANT)
#undef MORVANE_SETTINGS_KEY_CONSTANT
} // namespace SettingsKey

// Reaches a preference by its key at run time, with the value type hidden behind QVariant. The row
// holds no Settings object; the caller passes one to both functions, so a row is not tied to a
// particular store.
struct SettingsKeyInfo
{
    // The text under which the value is stored, not the accessor's name: "auto_move_notes", not
    // autoMoveNotes.
    QString key;
    // The row's access choice carried as data, so code walking the table can tell preferences that
    // go through the value cache from those that go straight to the store.
    SettingsAccess access;
    // Takes a Settings that is not const, so a caller with only a const reference cannot use it.
    std::function<QVariant(Settings &)> read;
    // Test it before calling, because calling an empty std::function throws
    // std::bad_function_call. Of the preferences above, sessions and autoUpdateInterval are the
    // read-only ones.
    std::function<void(Settings &, const QVariant &)> write; // empty for a read-only preference
};

// Returned by const reference, so callers can look rows up but not alter them. The rows are a
// vector, so finding a key means walking it.
const QVector<SettingsKeyInfo> &settingsKeyTable();

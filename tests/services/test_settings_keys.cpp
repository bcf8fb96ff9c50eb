/*
 * Holds a second, hand-written list of the preference keys in expectedKeys() and checks
 * settingsKeyTable() against it, row by row and as a whole. everyKey() works through the read and
 * write functions of a table entry, so one body serves all value types, with otherValue() making
 * test values and sameValue() comparing type and content. A cached key keeps the value of its
 * first read for the life of the Settings object, a direct key goes to the store again. The later
 * tests cover stored text forms, fallbacks for unusable values and the rule that reading leaves no
 * trace.
 */
#include "services/settings.h"

#include "platform/desktoptheme.h"
#include "testregistry.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Every preference with accessors of its own: exact key, value type, default and access kind.
class TestSettingsKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void everyKey_data();
    void everyKey();
    void tableHoldsExactlyTheKeys();
    void readingWritesNothing();
    void colourKeysStoreTextForm();
    void colourSchemeFallback_data();
    void colourSchemeFallback();
    void colourSchemeFollowsDesktopWhenAbsent();
    void lastUpdatedCheck_data();
    void lastUpdatedCheck();
    void intListElements();
    void itemSummarySortColKeepsFirstDefault();
    void sessionsRise();

private:
    QString storePath() const { return m_folder->filePath("store.ini"); }

    std::unique_ptr<QTemporaryDir> m_folder;
};

namespace {

// The two font defaults differ in family and size, so a mix-up of the interface and data fonts
// would show.
QFont uiFontDefault()
{
    return QFont(QStringLiteral("Ui Default Family"), 10);
}

QFont dataFontDefault()
{
    return QFont(QStringLiteral("Data Default Family"), 11);
}

// A value of another kind than the default, to see whether a read reaches the store.
QVariant otherValue(const QVariant &value)
{
    // Each case returns the same type it was given, because sameValue() rejects a value whose type
    // has changed. For example 2.0 becomes 2.5 and stays a double.
    switch (value.userType()) {
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::Int:
        return value.toInt() + 3;
    case QMetaType::Double:
        return value.toDouble() + 0.5;
    case QMetaType::ULongLong:
        return value.toULongLong() + 1000;
    case QMetaType::QString:
        return value.toString() + QStringLiteral("x");
    case QMetaType::QColor:
        return QColor(1, 2, 3);
    case QMetaType::QDate:
        return QDate(2020, 2, 29);
    case QMetaType::QLocale:
        return QLocale(QLocale::German, QLocale::Austria);
    case QMetaType::QFont:
        return QFont(QStringLiteral("Other Family"), 13);
    case QMetaType::QByteArray:
        // Bytes outside printable text, as saved window states contain them, so the store has to
        // carry binary data unharmed.
        return value.toByteArray() + QByteArray("\x01\x02", 2);
    case QMetaType::QStringList:
        return value.toStringList() << QStringLiteral("/x/y.transform");
    default:
        // QList<int> has no constant in QMetaType that could serve as a case label, so its type
        // number is looked up at run time.
        if (value.userType() == qMetaTypeId<QList<int>>())
            return QVariant::fromValue(QList<int> {4, 5});
        // The invalid value makes everyKey() fail, so a key with a new value type needs a case
        // here first.
        return QVariant();
    }
}

bool sameValue(const QVariant &actual, const QVariant &expected)
{
    // QVariant can treat an int 4 and a double 4.0 as equal. The types are compared first, so that
    // a key which changes its value type is noticed.
    if (actual.userType() != expected.userType())
        return false;
    // The lists are unpacked so that their elements are compared, without relying on how QVariant
    // compares a type it does not build in.
    if (expected.userType() == qMetaTypeId<QList<int>>())
        return actual.value<QList<int>>() == expected.value<QList<int>>();
    return actual == expected;
}

// The pointer leads into the table itself, so it is only good while that table exists. An unknown
// key gives a null pointer, which the caller has to check.
const SettingsKeyInfo *findKey(const QString &key)
{
    for (const SettingsKeyInfo &info : settingsKeyTable()) {
        if (info.key == key)
            return &info;
    }
    return nullptr;
}

} // namespace

void TestSettingsKeys::initTestCase()
{
    // Settings gets its font defaults from these functions, and the ui_font and data_font rows
    // expect exactly what they return.
    Settings::setFontDefaults(uiFontDefault, dataFontDefault);
}

void TestSettingsKeys::cleanupTestCase()
{
    // The functions are set on the class and not on one store object, so they would stay in force
    // after these tests.
    Settings::setFontDefaults({}, {});
}

void TestSettingsKeys::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

namespace {

struct ExpectedKey
{
    // Only a pointer is kept, so the text must outlive the row. String literals do, and keys put
    // together at run time need storage of their own.
    const char *key;
    QVariant defaultValue;
    // True if a value, once read, stays the same for that Settings object even when the store
    // changes behind it.
    bool cached;
};

QVector<ExpectedKey> expectedKeys()
{
    QVector<ExpectedKey> rows;
    const auto row = [&rows](const char *key, const QVariant &defaultValue, bool cached) {
        rows.append({key, defaultValue, cached});
    };
    const bool cached = true;
    const bool direct = false;
    const QString blocked
        = QStringLiteral("7z,arj,arx,bat,bpl,bsh,chm,cmd,com,csh,doc,docx,drv,exe,hlp,jpeg,jpg,js,"
                         "mui,ocx,png,py,scr,sys,vcl,zip,zsh");

    row("auto_move_notes", true, cached);
    row("show_comments", true, cached);
    row("show_changes", false, cached);
    row("show_warnings", true, cached);
    row("show_center_pane_tips", 2, cached);
    row("mouse_wheel_behaviour", 0, cached);
    // Written as 2.0 on purpose: the type of the literal is part of the expectation, and a plain 2
    // would fail against a key that is read as a double.
    row("processing_delay", 2.0, cached);
    row("max_memory_usage", 4.0, cached);
    row("beep_after_processing", false, direct);
    row("optimize_for", 0, cached);
    // This is the scheme for a light desktop. With nothing stored the value follows the desktop,
    // and colourSchemeFollowsDesktopWhenAbsent() gets 7 for a dark one.
    row("color_scheme", 1, cached);
    row("custom_gradient_effect", 0, cached);
    row("custom_connection_thickness", 2.0, cached);
    row("show_advanced_transforms", true, cached);
    row("gray_left_pane_buttons", false, direct);
    row("open_previous_at_start", 2, cached);
    row("open_auto_run", 1, cached);
    row("open_recent_filter", 0, cached);
    row("previous_path", QString(), cached);
    row("log_pane_shown", false, direct);
    row("toolbar_icon_size", 1, direct);
    row("ui_theme", 0, direct);
    row("ui_font", uiFontDefault(), direct);
    row("data_font", dataFontDefault(), direct);
    row("data_font_vertical_padding", 10, direct);
    // Without a stored locale the one of the system applies, so the expected value depends on the
    // machine running the test.
    row("locale", QLocale::system(), direct);
    row("warn_on_locale_change", true, direct);
    row("use_native_file_dialogs", true, direct);
    row("default_output_extension", QStringLiteral("csv"), direct);
    row("default_export_extension", QStringLiteral("csv"), direct);
    row("copy_data_as", 0, cached);
    row("blocked_input_extensions", blocked, cached);
    row("blocked_output_extensions", blocked, cached);
    row("sessions", 0, direct);
    row("auto_update_interval", 1, direct);
    // A date that was never stored reads as an invalid QDate, not as today.
    row("last_updated_check", QDate(), direct);
    row("first_help_show", true, cached);
    row("how_do_i_clicked", false, cached);
    row("intro_video_clicked", false, cached);
    // The cast selects the unsigned 64-bit type. A bare 0 would be an int and fail the type check.
    row("total_rows_processed", qulonglong(0), cached);
    row("total_rows_processed_start_date", QDate(), cached);
    row("total_next_exp_rows_to_notify", 6, cached);

    row("changed_data_color", QColor(77, 138, 255), cached);
    row("verify_fail_error_color", QColor(231, 64, 91), cached);
    row("verify_fail_warning_color", QColor(234, 143, 6), cached);
    row("verify_fail_info_color", QColor(237, 180, 5), cached);
    row("filter_data_index", 0, cached);
    row("sample_combo_index", 1, cached);
    row("show_whitespace_value_window", false, cached);
    // Keys are compared letter for letter. A new spelling would no longer find the values in
    // existing stores, so it is no mere renaming.
    row("num_col_frequences", 20, cached);
    row("show_bars_in_col_frequencies", true, cached);
    row("show_percentages_in_col_frquencies", true, cached);
    row("show_bars_in_chars_table", true, cached);
    row("compare_data_by_index", 0, cached);
    row("compare_data_show_index", 0, cached);
    row("compare_data_case_sensitive", true, cached);
    row("compare_data_sort_by_key", false, cached);
    row("compare_data_sync_horiz", true, cached);
    row("compare_data_sync_vert", true, cached);
    row("compare_headers_by_index", 0, cached);
    row("compare_headers_show_index", 0, cached);
    row("explore_keys_window_index", 0, cached);
    row("explore_keys_show_duplicates", true, cached);
    // The empty list is wrapped with fromValue() to give the variant the type QList<int>, which is
    // what the type check looks for.
    row("item_summary_col_order", QVariant::fromValue(QList<int>()), cached);
    row("item_summary_col_widths", QVariant::fromValue(QList<int>()), cached);
    row("item_summary_sort_col", 1, cached);
    row("item_summary_sort_order", 1, cached);
    row("find_text", QString(), cached);
    row("find_all_any", 0, cached);
    row("find_in_names", true, cached);
    row("find_in_ids", false, cached);
    row("find_in_comments", false, cached);
    row("find_in_options", false, cached);
    row("find_in_col_names", false, cached);
    row("find_in_data", false, cached);
    row("find_of_inputs", true, cached);
    row("find_of_transforms", true, cached);
    row("find_of_outputs", true, cached);
    row("find_of_notes", true, cached);
    row("find_case_senstive", false, cached);
    row("find_zoom_selected", false, cached);
    row("batch_show_tips", true, cached);
    row("batch_clear_before_append", false, cached);
    row("batch_completion_sound", false, cached);
    row("update_host", QStringLiteral("www.palvenor.example"), direct);

    // Window, tip and history keys, read and written through the generic store functions.
    for (const char *window : {"batch",
                               "replace_col_names",
                               "prefix_suffix_col_names",
                               "prefs",
                               "open_recent",
                               "fixed_width",
                               "explore_keys",
                               "explore_duplicates",
                               "col_frequencies",
                               "drilldown",
                               "drilldown_duplicates",
                               "find_items",
                               "excel_col_formats",
                               "command_line",
                               "json_col_types",
                               "value_setting",
                               "compare_headers",
                               "compare_data",
                               "preview_data",
                               "meta_info",
                               "item_summary",
                               "locale"}) {
        // Each call of expectedKeys() adds its 22 keys again, so the list may grow while rows of
        // this or an earlier call still point to its texts. That works because growing moves only
        // the QByteArray handles, while the characters stay where they are on the heap.
        static QByteArrayList keys; // the rows keep pointers to the key texts
        keys.append(QByteArray(window) + "_window_geometry");
        row(keys.constLast().constData(), QByteArray(), direct);
    }
    row("sample_dialog_setting", QByteArray(), direct);
    row("multiple_columns_select_geometry", QByteArray(), direct);
    row("geometry", QByteArray(), direct);
    row("window_state", QByteArray(), direct);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder keys end in a slash, and it is added only if missing: "/home/u/Documents" becomes
    // "/home/u/Documents/".
    if (!documents.endsWith(QLatin1Char('/')))
        documents += QLatin1Char('/');
    row("last_doc_dir", documents, direct);
    row("last_data_dir", documents, direct);
    row("last_output_data_dir", documents, direct);
    row("recent_docs", QStringList(), direct);
    row("recent_docs_window", QStringList(), direct);
    row("show_getting_started", true, direct);
    row("recent_transforms_added", QStringList(), direct);
    row("all_transforms_added_count", QStringList(), direct);
    row("open_recent_col_width_0", 250, direct);
    row("open_recent_col_width_1", 350, direct);
    row("open_recent_col_width_2", 200, direct);
    for (const char *flag : {"tip_input_button",       "tip_output_button",        "tip_transform_button",
                             "tip_filter_transform",   "tip_advanced_transform",   "tip_edit_transform",
                             "tip_help_transform",     "tip_data_transform",       "tip_explore_keys",
                             "tip_explore_duplicates", "tip_select_multiple",      "top_center_pane_colors",
                             "tip_restart_auto_run",   "tip_run_unprocessed",      "tip_how_do_I",
                             "tip_transform_shortcut", "tip_delete_connection",    "tip_auto_output",
                             "tip_long_or_wide",       "tip_select_columns",       "column_select_apply",
                             "tip_filter_all_any",     "tip_use_schema",           "tip_drilldown",
                             "tip_hover_verification", "click_data_pane",          "close_data_preview",
                             "tip_explore_dupes_run",  "tip_explorer_dupes_table", "tip_col_metrics",
                             "tip_summary_hover",      "tip_summary_double_click", "tip_monospace_font",
                             "warn_javascript_decimal"})
        row(flag, false, cached);
    return rows;
}

} // namespace

void TestSettingsKeys::everyKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<bool>("cached");
    for (const ExpectedKey &row : expectedKeys())
        QTest::newRow(row.key) << QString::fromLatin1(row.key) << row.defaultValue << row.cached;
}

// The default on an empty store; then a value written by another store object behind this one's
// back, which a cached key does not see and a direct key does; then the key's own setter.
void TestSettingsKeys::everyKey()
{
    QFETCH(QString, key);
    QFETCH(QVariant, defaultValue);
    QFETCH(bool, cached);

    const SettingsKeyInfo *info = findKey(key);
    // Ends the test for an unknown key before the pointer is used below.
    QVERIFY2(info, qPrintable(key));
    QCOMPARE(info->access == SettingsAccess::Cached, cached);

    Settings settings(storePath());
    // For a cached key this first read also fixes the value, which the check after the outside
    // write depends on.
    const QVariant first = info->read(settings);
    QVERIFY2(sameValue(first, defaultValue), qPrintable(first.toString()));

    const QVariant other = otherValue(defaultValue);
    QVERIFY(other.isValid());
    {
        Settings elsewhere(storePath());
        // Keys without a setter in the table are written by name through the generic function.
        if (info->write)
            info->write(elsewhere, other);
        else
            elsewhere.setValue(key, other);
    }
    // Brings this object up to date with the store, so that an old value seen below can only come
    // from the cache.
    settings.sync();
    // With processing_delay, a cached key, the store now holds 2.5 but the read still gives 2.0.
    // With log_pane_shown, a direct key, the stored true comes through.
    QVERIFY(sameValue(info->read(settings), cached ? defaultValue : other));

    if (info->write) {
        const QVariant mine = otherValue(other);
        info->write(settings, mine);
        // The key's own setter has to renew the cached value as well as the store, otherwise a
        // cached key would still return its default here.
        QVERIFY(sameValue(info->read(settings), mine));
        settings.sync();
        // A fresh object has nothing cached, so this read proves that the setter reached the
        // store.
        Settings nextRun(storePath());
        QVERIFY(sameValue(info->read(nextRun), mine));
    }
}

void TestSettingsKeys::tableHoldsExactlyTheKeys()
{
    QStringList keys;
    // everyKey() starts from the expected rows and cannot notice a table entry that has no row.
    // Comparing the complete lists finds differences in both directions.
    for (const SettingsKeyInfo &info : settingsKeyTable())
        keys.append(info.key);
    QStringList expected;
    for (const ExpectedKey &row : expectedKeys())
        expected.append(QString::fromLatin1(row.key));
    // The order of the table is of no concern. Sorted lists, unlike sets, still show a key that is
    // entered twice.
    keys.sort();
    expected.sort();
    QCOMPARE(keys, expected);
}

void TestSettingsKeys::readingWritesNothing()
{
    {
        Settings settings(storePath());
        for (const SettingsKeyInfo &info : settingsKeyTable())
            info.read(settings);
        // These three readers are called by hand because their values are not among the keys of
        // the table.
        settings.splitterWidths();
        settings.dateFormats();
        settings.inputFileExtensions();
        QVERIFY(settings.allKeys().isEmpty());
    }
    // Checked after the block, since a store object may still write when it is destroyed.
    QVERIFY(!QFile::exists(storePath()));
}

void TestSettingsKeys::colourKeysStoreTextForm()
{
    Settings settings(storePath());
    settings.setVerifyFailErrorColor(QColor(77, 138, 255));
    settings.sync();
    // A plain QSettings shows the text as it is stored, past the conversion in Settings. The
    // expected literal is split in pieces because a hex escape takes in all hex digits that
    // follow: "\x1f138" would be read as one oversized character.
    QCOMPARE(QSettings(storePath(), QSettings::IniFormat).value("verify_fail_error_color").toString(),
             QString("77\x1f"
                     "138\x1f"
                     "255"));
    QCOMPARE(Settings(storePath()).verifyFailErrorColor(), QColor(77, 138, 255));

    // An invalid colour is kept as empty text and does not fall back to the default.
    settings.setChangedDataColor(QColor());
    QCOMPARE(settings.value("changed_data_color").toString(), QString());
    // A missing key would give the default of 77, 138, 255, so the empty text has to be told apart
    // from no entry at all.
    QVERIFY(!Settings(storePath()).changedDataColor().isValid());
}

void TestSettingsKeys::colourSchemeFallback_data()
{
    // The column holds variants because a stored scheme can be a number or, as in the last row,
    // any text.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("scheme");
    QTest::newRow("custom") << QVariant(0) << 0;
    QTest::newRow("sapphire") << QVariant(10) << 10;
    // Schemes run from 0 to 10, so 11 and -1 both fall back to 1.
    QTest::newRow("above the schemes") << QVariant(11) << 1;
    QTest::newRow("negative") << QVariant(-1) << 1;
    // A text that is no number converts to 0. That lies within the valid range, so the result is 0
    // and not the fallback 1.
    QTest::newRow("no number") << QVariant("dark") << 0;
}

void TestSettingsKeys::colourSchemeFallback()
{
    QFETCH(QVariant, stored);
    QFETCH(int, scheme);
    Settings settings(storePath());
    settings.setValue("color_scheme", stored);
    QCOMPARE(settings.colorScheme(), scheme);
}

void TestSettingsKeys::colourSchemeFollowsDesktopWhenAbsent()
{
    // The reader is shared by all stores in the process, which is why it is taken out again below.
    Platform::setDesktopColorSchemeReader([] { return Platform::DesktopColorScheme::Dark; });
    Settings dark(storePath());
    const int darkScheme = dark.colorScheme();
    Platform::setDesktopColorSchemeReader([] { return Platform::DesktopColorScheme::Light; });
    // The desktop has turned light, but this object has already cached its scheme and stays at 7.
    // Only the new object in the next line asks the desktop again.
    const int keptForTheRun = dark.colorScheme();
    const int lightScheme = Settings(storePath()).colorScheme();
    // Removed before the comparisons, because the first one that fails ends the test and would
    // leave the fake reader in place.
    Platform::setDesktopColorSchemeReader({});

    QCOMPARE(darkScheme, 7);
    QCOMPARE(keptForTheRun, 7);
    QCOMPARE(lightScheme, 1);
}

void TestSettingsKeys::lastUpdatedCheck_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("date");
    QTest::newRow("iso") << "2024-01-31" << QDate(2024, 1, 31);
    // Only the ISO form is understood. Other text gives an invalid date and no guess at the order
    // of day and month.
    QTest::newRow("day first") << "31/01/2024" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestSettingsKeys::lastUpdatedCheck()
{
    QFETCH(QString, stored);
    QFETCH(QDate, date);
    Settings settings(storePath());
    settings.setValue("last_updated_check", stored);
    QCOMPARE(settings.lastUpdatedCheck(), date);

    settings.setLastUpdatedCheck(QDate(2025, 3, 4));
    // The setter writes ISO text, the same form the reader expects, independent of the locale.
    QCOMPARE(settings.value("last_updated_check").toString(), QStringLiteral("2025-03-04"));
}

void TestSettingsKeys::intListElements()
{
    {
        Settings settings(storePath());
        settings.setItemSummaryColOrder({2, 0, 1});
    }
    // Read by a new object, so the order 2, 0, 1 must have survived in the store and not just in a
    // cache.
    QCOMPARE(Settings(storePath()).itemSummaryColOrder(), (QList<int> {2, 0, 1}));

    Settings settings(storePath());
    // An element that is no number becomes 0 and keeps its place, so the 60 still belongs to the
    // third column.
    settings.setValue("item_summary_col_widths", QVariantList {40, "wide", 60});
    QCOMPARE(settings.itemSummaryColWidths(), (QList<int> {40, 0, 60}));
}

void TestSettingsKeys::itemSummarySortColKeepsFirstDefault()
{
    Settings settings(storePath());
    QCOMPARE(settings.itemSummarySortCol(1), 1);
    // The argument is only the default for a missing key. The first call has cached 1, so the 4
    // given here has no effect.
    QCOMPARE(settings.itemSummarySortCol(4), 1);
    // The default is held in memory only. Storing it would turn it into a choice the user never
    // made.
    QVERIFY(!settings.contains("item_summary_sort_col"));
}

void TestSettingsKeys::sessionsRise()
{
    Settings settings(storePath());
    settings.incrementSessions();
    settings.setValue("sessions", 7); // another running copy
    // The count is taken from the store each time: 7 becomes 8. Counting on from the first call's
    // own result would give 2 and lose the sessions of the other copy.
    settings.incrementSessions();
    QCOMPARE(settings.sessions(), 8);
}

// The class is declared in a .cpp file, so the moc output has to be included after it for the
// Q_OBJECT parts to be compiled.
MORVANE_TEST(TestSettingsKeys)
#include "test_settings_keys.moc"

/*
 * Checks Settings, which puts a cache in front of a QSettings store, and the functions that choose
 * the application's store and move it between native and ini form. The first tests work on a
 * Settings object over an ini file in a temporary folder. The later ones go through
 * openAppSettings(), which takes the ini file if the given folder has one and the native store
 * otherwise, and then through the switch functions. As the native store outlasts a single test,
 * init() and cleanup() both empty it.
 */
#include "core/sysinfo.h"
#include "services/settings.h"

#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The store, its cache, the start-up choice between the native and the ini store, and switching.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cachedReadKeepsFirstValue();
    void cachedContainsAfterRead();
    void testAndSetFlag();
    void splitterWidths_data();
    void splitterWidths();
    void setSplitterWidthsLeavesMissingEntries();
    void showInstallPageOncePerVersion();
    void updateIntervalDays_data();
    void updateIntervalDays();
    void customColorTextForm();

    void storeSelection();
    void themeReadFromCurrentStore();
    void iniSwitchRefusedWhenFolderUnwritable();
    void iniSwitchCopiesKeys();
    void registrySwitchRemovesIniFile();
    void registrySwitchKeepsIniWhenNativeStoreFails();

private:
    QString iniPath() const { return m_folder->filePath(QString::fromLatin1(settingsIniFileName)); }
    void clearNativeStore();

    // Replaced in init(), which deletes the previous test's folder with its files, so no ini file
    // is carried over.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestSettings::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    clearNativeStore();
}

void TestSettings::cleanup()
{
    // Closed before the native store is emptied, so that no open object can write to it
    // afterwards.
    closeAppSettings();
    clearNativeStore();
}

void TestSettings::clearNativeStore()
{
    // Without a path, Settings opens the native store; sync() writes the removal out at once.
    Settings native;
    native.clear();
    native.sync();
}

void TestSettings::cachedReadKeepsFirstValue()
{
    Settings settings(m_folder->filePath("store.ini"));
    // The first read puts its default in the cache, so the second read gives 5 despite its default
    // of 7. The store itself gains no key.
    QCOMPARE(settings.cachedValue("number", 5).toInt(), 5);
    QCOMPARE(settings.cachedValue("number", 7).toInt(), 5);
    QVERIFY(!settings.contains("number"));

    // Writes to cache and store together, replacing the remembered 5.
    settings.setCachedValue("number", 9);
    QCOMPARE(settings.cachedValue("number", 7).toInt(), 9);
    settings.sync();
    QCOMPARE(QSettings(settings.fileName(), QSettings::IniFormat).value("number").toInt(), 9);
}

void TestSettings::cachedContainsAfterRead()
{
    Settings settings(m_folder->filePath("store.ini"));
    QVERIFY(!settings.cachedContains("absent"));
    // Reading with a default is enough: the key now counts as contained although the store has no
    // such entry.
    settings.cachedValue("absent", 1);
    QVERIFY(settings.cachedContains("absent"));

    settings.setValue("stored", 3);
    // Finding the key also loads its value 3 into the cache. The plain setValue() below changes
    // the store alone, so the cached read still gives 3.
    QVERIFY(settings.cachedContains("stored"));
    settings.setValue("stored", 4);
    QCOMPARE(settings.cachedValue("stored").toInt(), 3);
}

void TestSettings::testAndSetFlag()
{
    Settings settings(m_folder->filePath("store.ini"));
    // Returns the state before the call and then sets the flag: false the first time, true from
    // then on.
    QVERIFY(!settings.testAndSetFlag("warn_javascript_decimal"));
    QVERIFY(settings.testAndSetFlag("warn_javascript_decimal"));
    QVERIFY(settings.value("warn_javascript_decimal").toBool());
}

void TestSettings::splitterWidths_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QList<int>>("widths");

    QTest::newRow("empty store") << QVariantMap() << QList<int> {100, 600, 300};
    // The missing second width is filled from its default, 600.
    QTest::newRow("stored") << QVariantMap {{"splitter_width_1", 10}, {"splitter_width_3", 30}}
                            << QList<int> {10, 600, 30};
    // One zero width makes the whole answer an empty list, even though the other two have
    // defaults.
    QTest::newRow("a zero width") << QVariantMap {{"splitter_width_2", 0}} << QList<int>();
}

void TestSettings::splitterWidths()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QList<int>, widths);
    Settings settings(m_folder->filePath("store.ini"));
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        settings.setValue(it.key(), it.value());
    QCOMPARE(settings.splitterWidths(), widths);
}

void TestSettings::setSplitterWidthsLeavesMissingEntries()
{
    Settings settings(m_folder->filePath("store.ini"));
    settings.setValue("splitter_width_3", 333);
    // Two widths for three entries: the third keeps what was stored.
    settings.setSplitterWidths({11, 22});
    QCOMPARE(settings.value("splitter_width_1").toInt(), 11);
    QCOMPARE(settings.value("splitter_width_2").toInt(), 22);
    QCOMPARE(settings.value("splitter_width_3").toInt(), 333);
}

void TestSettings::showInstallPageOncePerVersion()
{
    const QString path = m_folder->filePath("store.ini");
    {
        Settings settings(path);
        // The first call answers true and stores false under a key that carries the version, so
        // later calls answer false.
        QVERIFY(settings.testAndClearShowInstallPage());
        QVERIFY(!settings.testAndClearShowInstallPage());
        QCOMPARE(settings.value("show_install_page_v2100"), QVariant(false));
    }
    // A new object starts with an empty cache, so its answer has to come from the file that the
    // first one wrote.
    Settings nextRun(path);
    QVERIFY(!nextRun.testAndClearShowInstallPage());
}

void TestSettings::updateIntervalDays_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("days");
    // Choices 0, 1 and 2 stand for 1, 7 and 30 days; 3 and a negative number give 0, meaning no
    // interval.
    QTest::newRow("every day") << 0 << 1;
    QTest::newRow("every week") << 1 << 7;
    QTest::newRow("every month") << 2 << 30;
    QTest::newRow("never") << 3 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestSettings::updateIntervalDays()
{
    QFETCH(int, interval);
    QFETCH(int, days);
    QCOMPARE(Settings::updateIntervalDays(interval), days);
}

void TestSettings::customColorTextForm()
{
    Settings settings(m_folder->filePath("store.ini"));
    const QString key = Settings::customColorKey(ColourRole::Background);
    QCOMPARE(key, QStringLiteral("custom_color_background"));
    // A colour is kept as its red, green and blue in decimal, parted by the character 0x1f. The
    // literals are split because a hex escape takes in the hex digits after it, so "\x1f2" would
    // be read as one escape.
    QCOMPARE(settings.customColor(ColourRole::Background,
                                  QString("1\x1f"
                                          "2\x1f"
                                          "3")),
             QColor(1, 2, 3));

    settings.setCustomColor(ColourRole::Arrow, QColor(77, 138, 255));
    settings.sync();
    QSettings reread(settings.fileName(), QSettings::IniFormat);
    QCOMPARE(reread.value(Settings::customColorKey(ColourRole::Arrow)).toString(),
             QString("77\x1f"
                     "138\x1f"
                     "255"));
    // An invalid colour is stored as a value of its own, so the default passed below must not take
    // its place.
    settings.setCustomColor(ColourRole::Arrow, QColor());
    QVERIFY(!settings
                 .customColor(ColourRole::Arrow,
                              QString("1\x1f"
                                      "2\x1f"
                                      "3"))
                 .isValid());
}

void TestSettings::storeSelection()
{
    // The folder is still empty, so the native store is chosen, which SettingsStorage calls
    // Registry on this platform too.
    openAppSettings(m_folder->path());
    QCOMPARE(appSettings()->storage(), SettingsStorage::Registry);
    QVERIFY(!appSettings()->isIniFile());
    QCOMPARE(appSettings()->organizationName(), QStringLiteral("Palvenor"));
    QCOMPARE(appSettings()->applicationName(), QStringLiteral("Morvane"));
    // The native store must never be the user's own while tests run.
    QVERIFY(!appSettings()->fileName().startsWith(QDir::homePath() + "/.config"));

    QFile ini(iniPath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // QSettings keeps keys without a group under [General] in an ini file.
    ini.write("[General]\nshow_comments=false\n");
    // Closed before reopening, so that the text is on disk when the store is read.
    ini.close();
    // The same folder as before; the ini file in it now decides the choice.
    openAppSettings(m_folder->path());
    QCOMPARE(appSettings()->storage(), SettingsStorage::IniFile);
    QCOMPARE(appSettings()->fileName(), iniPath());
    QCOMPARE(appSettingsIniFilePath(), iniPath());
    QVERIFY(!appSettings()->showComments());
}

void TestSettings::themeReadFromCurrentStore()
{
    openAppSettings(m_folder->path());
    // The theme must follow the open store at once, with no reopening between the two changes.
    appSettings()->setUiTheme(int(UiTheme::Dark));
    QCOMPARE(effectiveUiTheme(), UiTheme::Dark);
    appSettings()->setUiTheme(int(UiTheme::Light));
    QCOMPARE(effectiveUiTheme(), UiTheme::Light);
}

void TestSettings::iniSwitchRefusedWhenFolderUnwritable()
{
    // A folder below a plain file can never be created, whoever runs the test.
    QFile blocker(m_folder->filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder cannot exist, yet opening works because the native store does not depend on it.
    openAppSettings(m_folder->filePath("file/app"));
    appSettings()->setCachedValue("processing_delay", 3.5);

    // A refused switch must leave the current store in use with its values, and no ini file
    // behind.
    QVERIFY(!switchSettingsToIniFile());
    QCOMPARE(appSettings()->storage(), SettingsStorage::Registry);
    QCOMPARE(appSettings()->processingDelay(), 3.5);
    QVERIFY(!QFile::exists(appSettingsIniFilePath()));
}

void TestSettings::iniSwitchCopiesKeys()
{
    openAppSettings(m_folder->path());
    appSettings()->setCachedValue("processing_delay", 3.5);
    appSettings()->setValue("group/key", "text");
    // Puts true in the cache, so that the next line makes cache and store differ. The copy has to
    // carry the stored false.
    QCOMPARE(appSettings()->showComments(), true);
    appSettings()->setValue("show_comments", false); // behind the old object's cache

    QVERIFY(switchSettingsToIniFile());
    QCOMPARE(appSettings()->storage(), SettingsStorage::IniFile);
    QVERIFY(QFile::exists(iniPath()));
    QCOMPARE(appSettings()->processingDelay(), 3.5);
    QCOMPARE(appSettings()->value("group/key").toString(), QStringLiteral("text"));
    QCOMPARE(appSettings()->showComments(), false);
    // The native store keeps its copy.
    QCOMPARE(Settings().value("processing_delay").toDouble(), 3.5);

    // Opening again finds the new ini file, so the switch lasts beyond this run.
    openAppSettings(m_folder->path());
    QCOMPARE(appSettings()->storage(), SettingsStorage::IniFile);
}

void TestSettings::registrySwitchRemovesIniFile()
{
    {
        // Scoped so that the object is destroyed, and the file written, before the store is
        // opened.
        Settings ini(iniPath());
        ini.setValue("max_memory_usage", 6.0);
    }
    openAppSettings(m_folder->path());
    QCOMPARE(appSettings()->maxMemoryUsage(), 6.0);
    // Differs from the 6.0 in the file at the start, so the check after the switch shows that the
    // current value was carried over.
    appSettings()->setMaxMemoryUsage(8.0);

    QVERIFY(switchSettingsToRegistry());
    QCOMPARE(appSettings()->storage(), SettingsStorage::Registry);
    QCOMPARE(appSettings()->maxMemoryUsage(), 8.0);
    QVERIFY(!QFile::exists(iniPath()));

    // With the ini file gone, opening again must choose the native store and find 8.0 there.
    openAppSettings(m_folder->path());
    QCOMPARE(appSettings()->storage(), SettingsStorage::Registry);
    QCOMPARE(appSettings()->maxMemoryUsage(), 8.0);
}

void TestSettings::registrySwitchKeepsIniWhenNativeStoreFails()
{
    {
        Settings ini(iniPath());
        ini.setValue("max_memory_usage", 6.0);
    }
    // A folder where the native file belongs makes its sync fail, whoever runs the test.
    const QString nativePath = Settings().fileName();
    // A folder cannot be made while a file of the same name exists.
    QFile::remove(nativePath);
    QVERIFY(QDir().mkpath(nativePath));

    openAppSettings(m_folder->path());
    // Kept in a variable because a failing QVERIFY returns at once, which would leave the blocking
    // folder in place for later tests.
    const bool switched = switchSettingsToRegistry();
    QDir(nativePath).removeRecursively();
    QVERIFY(!switched);
    // After the failed switch the ini file must still exist and be in use, so that no setting is
    // lost.
    QCOMPARE(appSettings()->storage(), SettingsStorage::IniFile);
    QVERIFY(QFile::exists(iniPath()));
    QCOMPARE(appSettings()->maxMemoryUsage(), 6.0);
}

MORVANE_TEST(TestSettings)
#include "test_settings.moc"

/*
 * Creates real files with set modification times, hands their paths to the Open Recent dialog and
 * checks which it lists, in what order, and which one it reports as selected. The dialog also gets
 * the path of the open document, which it leaves out of the list. Its date filter, start choice,
 * column widths and size live in the application settings: they are read when a dialog is built
 * and stored when it is done, so init() resets them before each test and a test that needs other
 * values sets them first.
 */
#include "ui/dialogs/openrecentdialog.h"

#include "services/applicationservices.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/dialogs/widgetpromptservice.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A document in the folder, last modified the given number of days ago.
QString makeDocument(const QTemporaryDir &folder, const QString &name, int daysAgo)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // An empty path tells the caller that the file could not be created.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("<root/>");
    // Has to come before the time is set: data still in the buffer would be written on closing and
    // move the modification time to now.
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime);
    return path;
}

// Column 1 holds the full path and column 0 the file name; the paths come in the order shown.
QStringList locations(const OpenRecentDialog &dialog)
{
    QStringList shown;
    for (int i = 0; i < dialog.listView()->topLevelItemCount(); ++i)
        shown << dialog.listView()->topLevelItem(i)->text(1);
    return shown;
}

QPushButton *okButton(const OpenRecentDialog &dialog)
{
    return dialog.buttonBox()->button(QDialogButtonBox::Ok);
}

} // namespace

// The Open Recent list: which documents it offers, in what order, and the choices it remembers.
class TestOpenRecentDialog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Settings *settings = appSettings();
        // Filter 0 is "All" and start choice 2 is "Show this window", both indexes into the combos
        // that texts() reads.
        settings->setOpenRecentFilter(0);
        settings->setOpenPreviousAtStart(2);
        // With no stored widths the columns fall back to 250, 350 and 200.
        for (const char *key : {"open_recent_col_width_0", "open_recent_col_width_1",
                                "open_recent_col_width_2", "open_recent_window_geometry"})
            settings->remove(QLatin1String(key));
    }

    void texts();
    void listsExistingDocumentsNewestFirst();
    void spellingsOfOneFileListedOnce();
    void relativeEntriesResolveAgainstTheApplicationFolder();
    void dateFilter_data();
    void dateFilter();
    void emptyListDisablesOk();
    void doubleClickAccepts();
    void headingClickResorts();
    void choicesStoredAlsoOnCancel();
    void windowPromptsAskWithThisDialog();
};

void TestOpenRecentDialog::texts()
{
    OpenRecentDialog dialog(nullptr, {}, QString());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Open Recent[*]"));
    QStringList filters;
    for (int i = 0; i < dialog.lastModifiedCombo()->count(); ++i)
        filters << dialog.lastModifiedCombo()->itemText(i);
    QCOMPARE(filters, (QStringList {"All", "Modified in last 30 days", "Modified in last 7days"}));
    QStringList starts;
    for (int i = 0; i < dialog.startOpenComboBox()->count(); ++i)
        starts << dialog.startOpenComboBox()->itemText(i);
    QCOMPARE(starts, (QStringList {"Don't open anything", "Open previous", "Show this window"}));
    QCOMPARE(dialog.startOpenComboBox()->currentIndex(), 2);
    QCOMPARE(dialog.listView()->columnWidth(0), 250);
    QCOMPARE(dialog.listView()->columnWidth(1), 350);
    QCOMPARE(dialog.listView()->columnWidth(2), 200);
}

void TestOpenRecentDialog::listsExistingDocumentsNewestFirst()
{
    QTemporaryDir folder;
    const QString older = makeDocument(folder, QStringLiteral("older.transform"), 3);
    const QString newer = makeDocument(folder, QStringLiteral("newer.transform"), 1);
    const QString open = makeDocument(folder, QStringLiteral("open.transform"), 0);
    const QString gone = folder.filePath(QStringLiteral("gone.transform"));
    // Passed in neither date order nor its reverse, with a path that was never created and the
    // open document among them; only the two others may remain.
    OpenRecentDialog dialog(nullptr, {older, gone, open, newer}, open);
    QCOMPARE(locations(dialog), (QStringList {newer, older}));
    QCOMPARE(dialog.listView()->topLevelItem(0)->text(0), QStringLiteral("newer.transform"));
    // The first row is selected on opening, so Ok works without a click.
    QCOMPARE(dialog.selectedFile(), newer);
    QVERIFY(okButton(dialog)->isEnabled());

    // With no document open, the file left out above is listed, and comes first as the newest.
    OpenRecentDialog nothingOpen(nullptr, {older, open}, QString());
    QCOMPARE(locations(nothingOpen), (QStringList {open, older}));
}

void TestOpenRecentDialog::spellingsOfOneFileListedOnce()
{
    QTemporaryDir folder;
    const QString lower = makeDocument(folder, QStringLiteral("report.transform"), 2);
    // Needs a file system that tells upper and lower case apart; elsewhere both names would be one
    // file.
    const QString upper = makeDocument(folder, QStringLiteral("Report.transform"), 1);
    const QString link = folder.filePath(QStringLiteral("link.transform"));
    QVERIFY(QFile::link(lower, link));
    const QString dotted = folder.path() + QStringLiteral("/./report.transform");
    // Names that differ in case are two documents; a link and another spelling of one are not.
    OpenRecentDialog dialog(nullptr, {lower, link, dotted, upper}, QString());
    // Three of the four entries lead to the same file, which appears once, under the first
    // spelling given. The other file is a day newer and so comes first.
    QCOMPARE(locations(dialog), (QStringList {upper, lower}));
    // The open document is left out under any of its spellings.
    OpenRecentDialog linked(nullptr, {lower, upper}, link);
    QCOMPARE(locations(linked), QStringList {upper});
}

void TestOpenRecentDialog::relativeEntriesResolveAgainstTheApplicationFolder()
{
    const QString folder = ApplicationServices::applicationFolder();
    QTemporaryDir documents(folder + QStringLiteral("recent-XXXXXX"));
    QVERIFY(documents.isValid());
    const QString absolute = makeDocument(documents, QStringLiteral("relative.transform"), 0);
    const QString relative = QDir(folder).relativeFilePath(absolute);
    QVERIFY(QDir::isRelativePath(relative));
    // A relative entry has to be resolved against the application folder, not the working
    // directory, and is then shown and returned as a clean absolute path.
    OpenRecentDialog dialog(nullptr, {relative}, QString());
    QCOMPARE(locations(dialog), QStringList {QDir::cleanPath(absolute)});
    QCOMPARE(dialog.selectedFile(), QDir::cleanPath(absolute));
}

void TestOpenRecentDialog::dateFilter_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("shown");
    // The ages lie on and just past each limit: 7 and 30 days still count as within it, 8 and 31
    // do not.
    QTest::newRow("all") << 0 << QStringList {"d7", "d8", "d30", "d31"};
    QTest::newRow("30 days") << 1 << QStringList {"d7", "d8", "d30"};
    QTest::newRow("7 days") << 2 << QStringList {"d7"};
    // An index without an entry in the combo lists nothing, rather than everything.
    QTest::newRow("stored index out of range") << 5 << QStringList();
}

void TestOpenRecentDialog::dateFilter()
{
    QFETCH(int, filter);
    QFETCH(QStringList, shown);
    QTemporaryDir folder;
    QStringList paths;
    // When the dialog looks, "d7" is already slightly older than seven days to the second, so the
    // filter has to count in days for it to pass.
    for (int days : {7, 8, 30, 31})
        paths << makeDocument(folder, QStringLiteral("d%1").arg(days), days);
    appSettings()->setOpenRecentFilter(filter);
    OpenRecentDialog dialog(nullptr, paths, QString());
    QStringList names;
    for (int i = 0; i < dialog.listView()->topLevelItemCount(); ++i)
        names << dialog.listView()->topLevelItem(i)->text(0);
    QCOMPARE(names, shown);
}

void TestOpenRecentDialog::emptyListDisablesOk()
{
    QTemporaryDir folder;
    // A list in which no file exists is treated like an empty one.
    OpenRecentDialog dialog(nullptr, {folder.filePath(QStringLiteral("gone.transform"))}, QString());
    QCOMPARE(dialog.listView()->topLevelItemCount(), 0);
    QVERIFY(!okButton(dialog)->isEnabled());
    QVERIFY(dialog.selectedFile().isEmpty());
}

void TestOpenRecentDialog::doubleClickAccepts()
{
    QTemporaryDir folder;
    const QString first = makeDocument(folder, QStringLiteral("a.transform"), 1);
    const QString second = makeDocument(folder, QStringLiteral("b.transform"), 2);
    OpenRecentDialog dialog(nullptr, {first, second}, QString());
    dialog.show();
    // The second row, since the first is selected on opening and would prove nothing about the
    // click.
    QTreeWidgetItem *item = dialog.listView()->topLevelItem(1);
    const QRect rect = dialog.listView()->visualItemRect(item);
    // As in the view's normal use, the press that selects the row goes before the double click.
    QTest::mouseClick(dialog.listView()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(dialog.listView()->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedFile(), second);
}

void TestOpenRecentDialog::headingClickResorts()
{
    QTemporaryDir folder;
    // Names and dates run in opposite orders: the dialog opens with b, a, and sorting by name
    // turns that into a, b.
    const QString a = makeDocument(folder, QStringLiteral("a.transform"), 2);
    const QString b = makeDocument(folder, QStringLiteral("b.transform"), 1);
    OpenRecentDialog dialog(nullptr, {a, b}, QString());
    dialog.show();
    QHeaderView *header = dialog.listView()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QCOMPARE(locations(dialog), (QStringList {a, b}));
}

void TestOpenRecentDialog::choicesStoredAlsoOnCancel()
{
    {
        OpenRecentDialog dialog(nullptr, {}, QString());
        // The values set here differ from those of init() and the defaults, such as 1 against 2
        // and 123 against 350, so the second dialog can only have them from the settings.
        dialog.startOpenComboBox()->setCurrentIndex(1);
        dialog.lastModifiedCombo()->setCurrentIndex(2);
        dialog.listView()->setColumnWidth(1, 123);
        dialog.resize(640, 320);
        dialog.reject();
    }
    QCOMPARE(appSettings()->openPreviousAtStart(), 1);
    OpenRecentDialog dialog(nullptr, {}, QString());
    QCOMPARE(dialog.startOpenComboBox()->currentIndex(), 1);
    QCOMPARE(dialog.lastModifiedCombo()->currentIndex(), 2);
    QCOMPARE(dialog.listView()->columnWidth(1), 123);
    QCOMPARE(dialog.size(), QSize(640, 320));
}

void TestOpenRecentDialog::windowPromptsAskWithThisDialog()
{
    QTemporaryDir folder;
    const QString older = makeDocument(folder, QStringLiteral("older.transform"), 2);
    const QString newer = makeDocument(folder, QStringLiteral("newer.transform"), 1);
    PromptService *previous = setPromptService(widgetPromptService());
    QString shownTitle;
    // Queued before the prompt is asked, because that call returns only when the dialog is closed;
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<OpenRecentDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shownTitle = dialog->windowTitle();
        // Newest first puts the older document in row 1. Picking it shows that the answer follows
        // the selection and is not just the first row.
        dialog->listView()->setCurrentItem(dialog->listView()->topLevelItem(1));
        dialog->accept();
    });
    const std::optional<QString> chosen
        = promptService()->chooseRecentDocument(nullptr, {older, newer}, QString());
    setPromptService(previous);
    QCOMPARE(shownTitle, QStringLiteral("Open Recent[*]"));
    // No choice at all becomes an empty text, which fails the comparison instead of throwing.
    QCOMPARE(chosen.value_or(QString()), older);
}

MORVANE_TEST(TestOpenRecentDialog)
#include "test_openrecentdialog.moc"

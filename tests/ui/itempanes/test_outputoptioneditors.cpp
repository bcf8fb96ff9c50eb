/*
 * Checks the editors for output options: the per-column Excel format and JSON type choosers with
 * their dialogs, and the widgets for write mode and header. Two factory functions return the
 * common base classes, so one test body runs over both families, with a data table supplying what
 * differs. Most checks drive a widget's own combo boxes and buttons, then compare its getters,
 * signal counts and the hidden state of its parts. All tests share the application settings, which
 * are cleared before every run of a test so that stored window geometry cannot carry over.
 */
#include "services/settings.h"
#include "testregistry.h"
#include "ui/itempanes/columnchoicesdialog.h"
#include "ui/itempanes/columnchoicestablewidget.h"
#include "ui/itempanes/excelcolumnformatsdialog.h"
#include "ui/itempanes/excelcolumnformatswidget.h"
#include "ui/itempanes/jsoncolumntypesdialog.h"
#include "ui/itempanes/jsoncolumntypeswidget.h"
#include "ui/itempanes/writeheaderwidget.h"
#include "ui/itempanes/writemodecombobox.h"
#include "ui/itempanes/writemodewidget.h"
#include "widgetprobes.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Row order matters to the dialog tests: index 2 must be "born".
const QStringList names {"id", "name", "born"};

// The mode is the combo box index, so 0 is Automatic and 2 is Manual in both families.
std::unique_ptr<ColumnChoiceModeWidget> modeWidget(bool excel, int mode)
{
    if (excel)
        return std::make_unique<ExcelColumnFormatsWidget>(nullptr, mode);
    return std::make_unique<JsonColumnTypesWidget>(nullptr, mode);
}

// The plain integers are cast to the family's own enum, which lets a test compare them directly
// with values(). The list may be shorter than the columns, or empty, as in the geometry test.
std::unique_ptr<ColumnChoicesDialog> dialogFor(bool excel, const QStringList &columns,
                                               const QList<int> &values)
{
    if (excel) {
        QList<ExcelCellType> formats;
        for (int value : values)
            formats.append(ExcelCellType(value));
        return std::make_unique<ExcelColumnFormatsDialog>(nullptr, columns, formats);
    }
    QList<JsonType> types;
    for (int value : values)
        types.append(JsonType(value));
    return std::make_unique<JsonColumnTypesDialog>(nullptr, columns, types);
}

// Pixels of the attention colour in the widget's picture.
int attentionPixels(QWidget *widget)
{
    // Grabbing paints the widget into a pixmap, so the count shows what is really drawn and not
    // just what a property says. Only exact matches count: a pixel blended with its neighbour at
    // the edge of a letter is not included.
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(0xfc3300))
                ++count;
        }
    }
    return count;
}

} // namespace

// The class uses Q_OBJECT inside a .cpp file, so the .moc include at the end has to stay, or its
// meta-object code is missing.
class TestOutputOptionEditors : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so the excel
    // row cannot leave settings behind for the json row.
    void init() { appSettings()->clear(); }
    void modeChooserShowsEditButtonOnlyInManual_data();
    void modeChooserShowsEditButtonOnlyInManual();
    void dialogRowsOfferTheFamilysValues_data();
    void dialogRowsOfferTheFamilysValues();
    void setAppliesToAllOrSelectedRows();
    void missingAndEmptyLists();
    void dialogReopensWhereItWasClosed_data();
    void dialogReopensWhereItWasClosed();
    void overwriteScopeOnlyForWorkbooksThatOverwrite();
    void ifEmptyOnlyWhenAppendingAHeader();
    void disabledWriteModeIsDrawnInTheAttentionColour_data();
    void disabledWriteModeIsDrawnInTheAttentionColour();
};

void TestOutputOptionEditors::modeChooserShowsEditButtonOnlyInManual_data()
{
    QTest::addColumn<bool>("excel");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("excel") << true << QStringList {"Automatic", "General", "Manual"}
                           << "Set the Excel cell formats by column.";
    QTest::newRow("json") << false << QStringList {"Automatic", "String", "Manual"}
                          << "Set the JSON types by column.";
}

void TestOutputOptionEditors::modeChooserShowsEditButtonOnlyInManual()
{
    QFETCH(bool, excel);
    QFETCH(QStringList, modes);
    QFETCH(QString, toolTip);
    // A widget built in Manual must show the button from the start, with no combo change to
    // trigger it. These widgets are never shown, so the tests ask isHidden(): isVisible() would be
    // false for every child of an unshown parent.
    auto manual = modeWidget(excel, 2);
    QVERIFY(!manual->editButton()->isHidden());

    auto widget = modeWidget(excel, 0);
    QCOMPARE(comboTexts(widget->comboBox()), modes);
    // The button text is the single ellipsis character U+2026, not three dots.
    QCOMPARE(widget->editButton()->text(), QString(QChar(0x2026)));
    QCOMPARE(widget->editButton()->toolTip(), toolTip);
    QVERIFY(widget->editButton()->isHidden());
    // The spies start after construction, so they count only the steps below: index 0 to 2 makes
    // one change, 2 to 1 makes the second.
    QSignalSpy changed(widget.get(), &ColumnChoiceModeWidget::comboChanged);
    QSignalSpy edit(widget.get(), &ColumnChoiceModeWidget::manualEditClicked);
    widget->comboBox()->setCurrentIndex(2);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!widget->editButton()->isHidden());
    QCOMPARE(widget->currentIndex(), 2);
    widget->editButton()->click();
    QCOMPARE(edit.count(), 1);
    widget->comboBox()->setCurrentIndex(1);
    QCOMPARE(changed.count(), 2);
    QVERIFY(widget->editButton()->isHidden());
}

void TestOutputOptionEditors::dialogRowsOfferTheFamilysValues_data()
{
    QTest::addColumn<bool>("excel");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("header");
    // The order of the names is part of the contract, because an enum value doubles as its combo
    // box index: setAppliesToAllOrSelectedRows picks Date with int(ExcelCellType::Date).
    QTest::newRow("excel") << true << QStringList {"Automatic", "Boolean", "Date", "General",  "Number",
                                                   "Text",      "Formula", "Time", "Hyperlink"}
                           << "Excel Column Formats"
                           << "Excel Format";
    QTest::newRow("json") << false << QStringList {"Automatic", "Boolean", "Number", "String", "Raw data"}
                          << "JSON Column Types"
                          << "JSON Type";
}

void TestOutputOptionEditors::dialogRowsOfferTheFamilysValues()
{
    QFETCH(bool, excel);
    QFETCH(QStringList, values);
    QFETCH(QString, title);
    QFETCH(QString, header);
    // Three different values in no sorted order, all valid in both families, so swapped rows or a
    // constant result would fail the last comparison.
    auto dialog = dialogFor(excel, names, {1, 0, 2});
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->table()->horizontalHeaderItem(1)->text(), header);
    QCOMPARE(dialog->table()->rowCount(), 3);
    QCOMPARE(dialog->table()->item(2, 0)->text(), QString("born"));
    QVERIFY(!(dialog->table()->item(2, 0)->flags() & Qt::ItemIsEditable));
    // The editor in column 1 and the combo box beside the Set button must offer the same list in
    // the same order, as both are indexed by the enum value.
    QCOMPARE(comboTexts(qobject_cast<QComboBox *>(dialog->table()->cellWidget(0, 1))), values);
    QCOMPARE(comboTexts(dialog->setValueCombo()), values);
    QCOMPARE(dialog->values(), QList<int>({1, 0, 2}));
}

void TestOutputOptionEditors::setAppliesToAllOrSelectedRows()
{
    // Row 1 is selected, yet Set changes all three rows to Date: in its first mode it ignores the
    // selection.
    ExcelColumnFormatsDialog dialog(nullptr, names, {ExcelCellType::Text});
    dialog.table()->selectRow(1);
    dialog.setValueCombo()->setCurrentIndex(int(ExcelCellType::Date));
    dialog.setButton()->click();
    QCOMPARE(dialog.formats(),
             QList<ExcelCellType>({ExcelCellType::Date, ExcelCellType::Date, ExcelCellType::Date}));

    // Index 1 limits Set to the selected rows. From here the button is enabled only while
    // something is selected, which the next lines check by clearing and restoring the selection.
    dialog.setModeCombo()->setCurrentIndex(1);
    QVERIFY(dialog.setButton()->isEnabled());
    dialog.table()->clearSelection();
    QVERIFY(!dialog.setButton()->isEnabled());
    dialog.table()->selectRow(2);
    QVERIFY(dialog.setButton()->isEnabled());
    // Only row 2 is selected, so Date, Date, Date becomes Date, Date, Number.
    dialog.setValueCombo()->setCurrentIndex(int(ExcelCellType::Number));
    dialog.setButton()->click();
    QCOMPARE(dialog.formats(),
             QList<ExcelCellType>({ExcelCellType::Date, ExcelCellType::Date, ExcelCellType::Number}));
}

void TestOutputOptionEditors::missingAndEmptyLists()
{
    // A shorter list leaves the other rows at Automatic; extra values are ignored.
    JsonColumnTypesDialog shorter(nullptr, {"a", "b"}, {JsonType::Number});
    QCOMPARE(shorter.types(), QList<JsonType>({JsonType::Number, JsonType::Automatic}));
    JsonColumnTypesDialog longer(nullptr, {"a"}, {JsonType::String, JsonType::Number});
    QCOMPARE(longer.types(), QList<JsonType> {JsonType::String});

    // With no columns there are no rows, and a click on Set must cope with that and still give an
    // empty list.
    JsonColumnTypesDialog empty(nullptr, {}, {});
    QCOMPARE(empty.table()->rowCount(), 0);
    empty.setButton()->click();
    QVERIFY(empty.types().isEmpty());
}

void TestOutputOptionEditors::dialogReopensWhereItWasClosed_data()
{
    QTest::addColumn<bool>("excel");
    QTest::addColumn<QString>("key");
    // Each family has its own key, so the two dialogs remember their geometry separately.
    QTest::newRow("excel") << true << "excel_col_formats_window_geometry";
    QTest::newRow("json") << false << "json_col_types_window_geometry";
}

void TestOutputOptionEditors::dialogReopensWhereItWasClosed()
{
    QFETCH(bool, excel);
    QFETCH(QString, key);
    {
        // The dialog is neither accepted nor rejected. It goes away at the end of the block, and
        // its geometry must be in the settings by then.
        auto dialog = dialogFor(excel, names, {});
        dialog->show();
        dialog->setGeometry(60, 70, 520, 410);
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    QVERIFY(appSettings()->contains(key));
    // The stored size has to be applied while the dialog is built, since this one is never shown.
    // The position is not compared.
    auto reopened = dialogFor(excel, names, {});
    QCOMPARE(reopened->size(), QSize(520, 410));
}

void TestOutputOptionEditors::overwriteScopeOnlyForWorkbooksThatOverwrite()
{
    // The last argument says whether the target is a workbook. Without one the scope stays hidden,
    // even in Overwrite.
    WriteModeWidget text(nullptr, int(WriteMode::Overwrite), 1, false);
    QVERIFY(text.overwriteScopeCombo()->isHidden());

    WriteModeWidget workbook(nullptr, int(WriteMode::Overwrite), 1, true);
    QSignalSpy modeChanged(&workbook, &WriteModeWidget::writeModeChanged);
    QSignalSpy scopeChanged(&workbook, &WriteModeWidget::excelOverwriteModeChanged);
    QVERIFY(!workbook.overwriteScopeCombo()->isHidden());
    QCOMPARE(workbook.excelOverwriteMode(), 1);
    QCOMPARE(comboTexts(workbook.writeModeCombo()), QStringList({"Disabled", "Overwrite", "Append", "New"}));
    // Leaving Overwrite hides the scope combo box but keeps its choice: excelOverwriteMode() still
    // gives 1.
    workbook.writeModeCombo()->setCurrentIndex(int(WriteMode::Append));
    QCOMPARE(modeChanged.count(), 1);
    QCOMPARE(workbook.writeMode(), int(WriteMode::Append));
    QVERIFY(workbook.overwriteScopeCombo()->isHidden());
    QCOMPARE(workbook.excelOverwriteMode(), 1);
    workbook.writeModeCombo()->setCurrentIndex(int(WriteMode::Overwrite));
    QVERIFY(!workbook.overwriteScopeCombo()->isHidden());
    // Turning the workbook flag off hides the scope without reporting a mode change. The count
    // stays at 2, from Append and the return to Overwrite.
    workbook.setIsExcel(false);
    QVERIFY(workbook.overwriteScopeCombo()->isHidden());
    QCOMPARE(modeChanged.count(), 2);

    // The combo box is hidden at this point, but a change from 1 to 0 is still reported.
    workbook.overwriteScopeCombo()->setCurrentIndex(0);
    QCOMPARE(scopeChanged.count(), 1);
}

void TestOutputOptionEditors::ifEmptyOnlyWhenAppendingAHeader()
{
    WriteHeaderWidget header(nullptr, int(WriteMode::Append), true, true);
    QSignalSpy changed(&header, &WriteHeaderWidget::changed);
    QVERIFY(!header.firstAppendOnlyCheckBox()->isHidden());

    // Unticking the header hides the second box without clearing it, so firstAppendOnly() stays
    // true and the choice is still there when the header is ticked again.
    header.writeHeaderCheckBox()->setChecked(false);
    QCOMPARE(changed.count(), 1);
    QVERIFY(header.firstAppendOnlyCheckBox()->isHidden());
    QVERIFY(header.firstAppendOnly());
    QVERIFY(!header.writeHeader());

    header.writeHeaderCheckBox()->setChecked(true);
    QVERIFY(!header.firstAppendOnlyCheckBox()->isHidden());
    // A mode set from code hides the box but does not emit changed(). The count of 2 comes from
    // the two header clicks alone.
    header.setWriteMode(int(WriteMode::Overwrite));
    QVERIFY(header.firstAppendOnlyCheckBox()->isHidden());
    QCOMPARE(changed.count(), 2);
    // The box is hidden in Overwrite, yet changing it still counts as the third change and reaches
    // the getter.
    header.firstAppendOnlyCheckBox()->setChecked(false);
    QCOMPARE(changed.count(), 3);
    QVERIFY(!header.firstAppendOnly());
}

void TestOutputOptionEditors::disabledWriteModeIsDrawnInTheAttentionColour_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("listOpen");
    QTest::addColumn<bool>("marked");
    // The mark needs three things at once: Disabled as the mode, an enabled combo box and a closed
    // list. Each of the other rows breaks exactly one of them.
    QTest::newRow("disabled") << int(WriteMode::Disabled) << true << false << true;
    QTest::newRow("overwrite") << int(WriteMode::Overwrite) << true << false << false;
    QTest::newRow("combo disabled") << int(WriteMode::Disabled) << false << false << false;
    QTest::newRow("list open") << int(WriteMode::Disabled) << true << true << false;
}

void TestOutputOptionEditors::disabledWriteModeIsDrawnInTheAttentionColour()
{
    QFETCH(int, mode);
    QFETCH(bool, enabled);
    QFETCH(bool, listOpen);
    QFETCH(bool, marked);
    WriteModeWidget widget(nullptr, mode, 0, false);
    WriteModeComboBox *combo = widget.writeModeCombo();
    // Disabling the parent widget disables the combo box inside it as well.
    widget.setEnabled(enabled);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    if (listOpen) {
        combo->showPopup();
        // The list may take a few event loop turns to appear, so this polls and does not check
        // just once.
        QTRY_VERIFY(combo->view()->isVisible());
    }
    // Picture and style sheet are checked together, so a style rule that paints nothing is caught
    // too. An unmarked combo box must not contain a single pixel of the colour.
    QCOMPARE(attentionPixels(combo) > 0, marked);
    QCOMPARE(combo->styleSheet().contains("#fc3300"), marked);
    if (listOpen)
        combo->hidePopup();
}

MORVANE_TEST(TestOutputOptionEditors)
#include "test_outputoptioneditors.moc"

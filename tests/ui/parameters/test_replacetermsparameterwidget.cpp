/*
 * Checks the editor for replacement terms, a table in which each row has a type, a text to replace
 * and a text to put in its place. A Replace holds a parameter filled with terms and the editor
 * that shows them. Edits, pastes and the Insert key change the table and then the parameter, while
 * copying writes the rows to the clipboard as comma separated text. The tests compare the terms,
 * the clipboard and the number of commits.
 */
#include "parameterwidgetfixture.h"
#include "testregistry.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/replaceterms.h"
#include "ui/parameters/replacetablewidget.h"
#include "ui/parameters/replacetermsparameterwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// The test data below has a column of QList<ReplaceTerm>, and Qt can only carry that in a QVariant
// once the element type is declared. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(ReplaceTerm)

namespace {

struct Replace
{
    explicit Replace(const QList<ReplaceTerm> &terms = defaultReplaceTerms())
        : parameter(ParameterType::ReplaceTerms, QStringLiteral("Replace"), QStringLiteral("Replace"),
                    replaceTermsToVariant(terms))
    {
        editor = std::make_unique<EditorUnderTest<ReplaceTermsParameterWidget>>(&parameter);
    }
    ReplaceTableWidget *table() const { return editor->widget.table(); }
    // Column 0 is the type list and column 1 the text to replace.
    QLineEdit *replaceEdit(int row) const { return qobject_cast<QLineEdit *>(table()->cellWidget(row, 1)); }

    Parameter parameter;
    std::unique_ptr<EditorUnderTest<ReplaceTermsParameterWidget>> editor;
};

} // namespace

class TestReplaceTermsParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void newEditorShowsOneEmptyTerm();
    void classTypeDisablesReplaceButKeepsIt();
    void copyWritesCommaText();
    void paste_data();
    void paste();
    void deleteNeedsSelectionInsertAlwaysAdds();
};

void TestReplaceTermsParameterWidget::newEditorShowsOneEmptyTerm()
{
    Replace replace;
    QCOMPARE(replace.table()->rowCount(), 1);
    QCOMPARE(qobject_cast<QComboBox *>(replace.table()->cellWidget(0, 0))->currentText(),
             QStringLiteral("Text"));
    QCOMPARE(replace.table()->terms(), defaultReplaceTerms());
    QVERIFY(replaceTermsHaveNoEffect(replace.table()->terms()));
    replace.editor->checkNoCommit();
}

void TestReplaceTermsParameterWidget::classTypeDisablesReplaceButKeepsIt()
{
    Replace replace({{ReplaceTermType::Text, "x", "y"}});
    QVERIFY(replace.replaceEdit(0)->isEnabled());
    qobject_cast<QComboBox *>(replace.table()->cellWidget(0, 0))
        ->setCurrentIndex(int(ReplaceTermType::Digits));
    QVERIFY(!replace.replaceEdit(0)->isEnabled());
    // The field is disabled for a type that does not use it, but "x" stays in the stored term and
    // in the copied text. The copy starts with the type's number, which is 5 for Digits.
    QCOMPARE(replace.parameter.replaceTermsValue().first(),
             (ReplaceTerm {ReplaceTermType::Digits, "x", "y"}));
    replace.editor->checkOneCommit(QStringLiteral("'Replace' change"));
    replace.table()->onCopy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("5,x,y"));
}

void TestReplaceTermsParameterWidget::copyWritesCommaText()
{
    Replace replace({{ReplaceTermType::Regex, "a,b", "c"}, {ReplaceTermType::Text, "say \"hi\"", ""}});
    replace.editor->widget.copyButton()->click();
    // Fields with a comma or a quote are quoted, and inner quotes are doubled. The empty last
    // field leaves a trailing comma, so each line keeps three fields.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2,\"a,b\",c\r\n0,\"say \"\"hi\"\"\","));
}

void TestReplaceTermsParameterWidget::paste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<ReplaceTerm>>("added");
    // A single field is the text to replace. The type and the "bar" are taken over from the row
    // already in the table.
    QTest::newRow("one field keeps type and with")
        << "foo" << QList<ReplaceTerm> {{ReplaceTermType::ExactText, "foo", "bar"}};
    QTest::newRow("three fields") << "2,\\d+,#" << QList<ReplaceTerm> {{ReplaceTermType::Regex, "\\d+", "#"}};
    QTest::newRow("two fields keep the type")
        << "a,b" << QList<ReplaceTerm> {{ReplaceTermType::ExactText, "a", "b"}};
    // Beside a line of three fields, "x" is not read as a text to replace. It gives an empty Text
    // term, and the next line gives a full one.
    QTest::newRow("short line among wide ones")
        << "x\r\n2,p,q"
        << QList<ReplaceTerm> {{ReplaceTermType::Text, "", ""}, {ReplaceTermType::Regex, "p", "q"}};
}

void TestReplaceTermsParameterWidget::paste()
{
    QFETCH(QString, text);
    QFETCH(QList<ReplaceTerm>, added);
    const ReplaceTerm first {ReplaceTermType::ExactText, "old", "bar"};
    Replace replace({first});
    QApplication::clipboard()->setText(text);
    replace.table()->onPaste();
    // Pasted terms go after the existing row, which stays as it was, and the whole paste is one
    // commit.
    QCOMPARE(replace.parameter.replaceTermsValue(), QList<ReplaceTerm> {first} + added);
    replace.editor->checkOneCommit();
}

void TestReplaceTermsParameterWidget::deleteNeedsSelectionInsertAlwaysAdds()
{
    Replace replace;
    // With nothing selected, the Delete key must leave both the table and the parameter alone.
    replace.table()->clearSelection();
    QTest::keyClick(replace.table(), Qt::Key_Delete);
    QCOMPARE(replace.table()->rowCount(), 1);
    replace.editor->checkNoCommit();
    replace.table()->selectRow(0);
    QTest::keyClick(replace.table(), Qt::Key_Insert);
    QCOMPARE(replace.table()->rowCount(), 2);
    // The added row is stored at once, although it has no text yet.
    QCOMPARE(replace.parameter.replaceTermsValue().size(), 2);
}

MORVANE_TEST(TestReplaceTermsParameterWidget)
#include "test_replacetermsparameterwidget.moc"

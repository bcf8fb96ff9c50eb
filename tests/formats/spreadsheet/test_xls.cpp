#include "testregistry.h"

#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/font.h"
#include "formats/spreadsheet/format.h"
#include "pythonoracle.h"
#include "sampleworkbook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Spreadsheet;

class TestXls : public QObject
{
    Q_OBJECT

private slots:
    void writtenWorkbookReadsEverywhere();

private:
    QTemporaryDir m_dir;
};

void TestXls::writtenWorkbookReadsEverywhere()
{
    const QString path = m_dir.filePath(QStringLiteral("sample.xls"));
    Book book(Book::Xls);
    SampleWorkbook::fill(&book);
    QVERIFY2(book.save(path), qPrintable(book.errorMessage()));
    QFile::copy(path, "/tmp/xt/sample.xls");

    Book reread(Book::Xls);
    QVERIFY2(reread.load(path), qPrintable(reread.errorMessage()));
    QCOMPARE(SampleWorkbook::compare(reread), QString());
}

MORVANE_TEST(TestXls)
#include "test_xls.moc"

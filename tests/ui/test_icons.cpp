#include "testdatadir.h"
#include "testregistry.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString sourceRoot = QStringLiteral(MORVANE_TEST_DATA "/../../../src");

// Every picture the sources ask for, mapped to the first file that asks for it. A full resource
// path (":/…") is taken as written; a bare file name is a themed icon, needed in both themes,
// except in transforms, whose pictures are shown from ":/images/".
QMap<QString, QString> requestedPictures()
{
    static const QRegularExpression fullPath(QStringLiteral(R"re(:/[\w@+./-]+\.(?:png|gif))re"));
    static const QRegularExpression bareName(QStringLiteral(R"re("([\w@+.-]+\.(?:png|gif))")re"));
    QMap<QString, QString> pictures;
    QDirIterator it(sourceRoot, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qss")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString relative = QDir(sourceRoot).relativeFilePath(path);
        auto ask = [&](const QString &resource) {
            if (!pictures.contains(resource))
                pictures.insert(resource, relative);
        };
        for (auto match = fullPath.globalMatch(text); match.hasNext();)
            ask(match.next().captured(0));
        for (auto match = bareName.globalMatch(text); match.hasNext();) {
            const QString name = match.next().captured(1);
            if (relative.startsWith(QLatin1String("transforms/"))) {
                ask(QStringLiteral(":/images/") + name);
            } else {
                ask(QStringLiteral(":/icons/light/") + name);
                ask(QStringLiteral(":/icons/dark/") + name);
            }
        }
    }
    return pictures;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyRequestedPictureIsAResource_data();
    void everyRequestedPictureIsAResource();
};

void TestIcons::initTestCase()
{
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(parameters);
}

void TestIcons::everyRequestedPictureIsAResource_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("askedBy");
    const QMap<QString, QString> pictures = requestedPictures();
    // Guards against a scan that silently finds nothing.
    QVERIFY2(pictures.size() > 100, qPrintable(QString::number(pictures.size())));
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

void TestIcons::everyRequestedPictureIsAResource()
{
    QFETCH(QString, resource);
    QFETCH(QString, askedBy);
    QVERIFY2(QFile::exists(resource),
             qPrintable(QStringLiteral("%1, asked for in %2").arg(resource, askedBy)));
    QVERIFY2(!QImage(resource).isNull(), qPrintable(resource));
}

MORVANE_TEST(TestIcons)
#include "test_icons.moc"

#include "core/theming.h"
#include "testdatadir.h"
#include "testregistry.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Cleaned, so that the path holds even when the area has no data folder.
const QString sourceRoot = QDir::cleanPath(QStringLiteral(MORVANE_TEST_DATA "/../../../src"));

// Every picture the sources ask for, mapped to the first file that asks for it. A full resource
// path (":/…") is taken as written; a bare file name is a themed icon request, needed in both
// themes, except in transforms, whose pictures are shown from ":/images/".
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
            const bool transform = relative.startsWith(QLatin1String("transforms/"));
            ask(transform ? QStringLiteral(":/images/") + name : name);
        }
    }
    return pictures;
}

// Mean brightness of the opaque pixels, and how many there are.
QPair<double, int> inkOf(const QImage &image)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() > 128) {
                sum += colour.lightnessF();
                ++count;
            }
        }
    }
    return {count ? sum / count : 0.0, count};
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
    // The bundled icons are SVG: without the plugin every one of them would be blank.
    QVERIFY(QImageReader::supportedImageFormats().contains("svg"));
}

void TestIcons::everyRequestedPictureIsAResource_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("askedBy");
    const QMap<QString, QString> pictures = requestedPictures();
    // Guards against a scan that silently finds nothing.
    QVERIFY2(pictures.size() > 80, qPrintable(QString::number(pictures.size())));
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

void TestIcons::everyRequestedPictureIsAResource()
{
    QFETCH(QString, request);
    QFETCH(QString, askedBy);
    const QString where = QStringLiteral("%1, asked for in %2").arg(request, askedBy);
    if (request.startsWith(QLatin1Char(':'))) {
        QVERIFY2(QFile::exists(request), qPrintable(where));
        QVERIFY2(!QImage(request).isNull(), qPrintable(where));
        return;
    }
    QVERIFY2(!iconName(request).isEmpty(), qPrintable(where + QStringLiteral(": no icon name")));
    QPair<double, int> ink[2];
    for (const bool dark : {false, true}) {
        const QString path = bundledIconPath(request, dark);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" for ") + where));
        // Drawn, not lettered.
        const QByteArray svg = file.readAll();
        QVERIFY2(svg.contains("<svg") && !svg.contains("<text"), qPrintable(path));
        ink[dark] = inkOf(QIcon(path).pixmap(22, 22).toImage());
        QVERIFY2(ink[dark].second >= 10, qPrintable(path + QStringLiteral(" is blank")));
        QVERIFY2(!themedIcon(request, dark).pixmap(22, 22).isNull(), qPrintable(where));
    }
    // A picture inked dark for the light theme has a light twin for the dark theme.
    if (ink[false].first < 0.4)
        QVERIFY2(ink[true].first > 0.5, qPrintable(where));
}

MORVANE_TEST(TestIcons)
#include "test_icons.moc"

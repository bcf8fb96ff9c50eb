#include "services/applicationservices.h"
#include "testregistry.h"

#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <algorithm>

namespace {

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
}

} // namespace

// The process-wide services that need no application object: default folders and codec names.
class TestApplicationServices : public QObject
{
    Q_OBJECT

private slots:
    void folderOfPath()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString expected = folder.path() + QLatin1Char('/');
        QCOMPARE(ApplicationServices::folderOfPath(folder.filePath(QStringLiteral("in.csv"))), expected);
        // A stored folder set again is the same folder.
        QCOMPARE(ApplicationServices::folderOfPath(expected), expected);
        QCOMPARE(ApplicationServices::folderOfPath(folder.filePath(QStringLiteral("missing/in.csv"))),
                 documentsFolder());
        QCOMPARE(ApplicationServices::folderOfPath(QString()), documentsFolder());

        ApplicationServices::setInputFolder(folder.filePath(QStringLiteral("in.csv")));
        QCOMPARE(ApplicationServices::inputFolder(), expected);
    }

    void codecNamesSortedWithoutEarlierAliases()
    {
        const QStringList names = ApplicationServices::codecNames();
        QVERIFY(names.contains(QStringLiteral("UTF-8")));
        QVERIFY(std::is_sorted(names.begin(), names.end()));
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());

        // No listed name is an alias of a codec that the toolkit names before it.
        QSet<QByteArray> earlierAliases;
        QSet<QByteArray> met;
        for (const QByteArray &name : QTextCodec::availableCodecs()) {
            if (!met.contains(name) && earlierAliases.contains(name))
                QVERIFY2(!names.contains(QString::fromLatin1(name)), name.constData());
            met.insert(name);
            if (const QTextCodec *codec = QTextCodec::codecForName(name)) {
                for (const QByteArray &alias : codec->aliases())
                    earlierAliases.insert(alias);
            }
        }
    }
};

MORVANE_TEST(TestApplicationServices)
#include "test_applicationservices.moc"

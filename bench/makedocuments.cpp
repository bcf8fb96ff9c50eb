// Writes the documents that bench/compare runs, through the program's own document writer:
//
//     morvane_benchdocs FOLDER
//
// FOLDER must hold table.csv (bench/makedata.py, a few rows are enough: the filter and the sort
// take their columns from it). Each document reads the table under the alias "in" and writes
// to FOLDER under the alias "out", so a run binds both with -file in=... -file out=....

#include "app/application.h"
#include "app/registry.h"
#include "core/paths.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "transforms/filterterms.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The table's columns that the filter and the sort look at, 0-based.
const int cityColumn = 3;
const int amountColumn = 4;
const int flagColumn = 7;

void place(GraphScene *scene, Node *node, double x)
{
    scene->addItem(node);
    node->setPos(x, 0);
    node->connectToScene(scene);
}

TransformNode *transformItem(const QString &identifier)
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    return prototype ? new TransformNode(prototype->clone()) : nullptr;
}

// The items' paths are stored relative to the document and the document's own place is left out,
// so that a checkout anywhere runs the documents as they are.
bool save(GraphScene &scene, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    for (InputNode *input : scene.inputNodes())
        input->setPathAndSheet(relativePathTo(input->path(), folder), input->sheet());
    for (OutputNode *output : scene.outputNodes())
        output->setPathAndSheet(relativePathTo(output->path(), folder), output->sheet());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)
        || file.write(documentText(&scene, QString(), nullptr, QString(), false).toUtf8()) < 0
        || !file.commit()) {
        std::fprintf(stderr, "Can't write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
    return true;
}

// The table read and written again as it is, as CSV or JSON.
bool writeCopyDocument(const QDir &folder, FileType outputType, const QString &outputName,
                       const QString &documentName)
{
    GraphScene scene;
    auto *input = new InputNode(FileType::DelimitedText, folder.filePath(QStringLiteral("table.csv")),
                                QString(), QStringLiteral("in"));
    auto *output = new OutputNode(outputType, folder.filePath(outputName), QString(), QStringLiteral("out"));
    place(&scene, input, 0);
    place(&scene, output, 240);
    scene.addItem(new Connection(input, output));
    return save(scene, folder.filePath(documentName));
}

// The rows flagged "Y", by city ascending and then amount descending.
bool writeFilterSortDocument(const QDir &folder)
{
    GraphScene scene;
    auto *input = new InputNode(FileType::DelimitedText, folder.filePath(QStringLiteral("table.csv")),
                                QString(), QStringLiteral("in"));
    TransformNode *filter = transformItem(QStringLiteral("Filter"));
    TransformNode *sort = transformItem(QStringLiteral("Sort"));
    if (!filter || !sort) {
        std::fprintf(stderr, "The Filter and Sort transforms are missing.\n");
        return false;
    }
    auto *output = new OutputNode(FileType::DelimitedText, folder.filePath(QStringLiteral("filter_sort.csv")),
                                  QString(), QStringLiteral("out"));
    place(&scene, input, 0);
    place(&scene, filter, 240);
    place(&scene, sort, 480);
    place(&scene, output, 720);
    scene.addItem(new Connection(input, filter));
    scene.addItem(new Connection(filter, sort));
    scene.addItem(new Connection(sort, output));
    // The options offer the columns once the input has read them.
    scene.run(RunMode::All, true);
    for (TransformNode *node : {filter, sort})
        node->transform()->defineParameters(asUpstreamNodes(node->upstreamNodes(true)), false);

    Parameter *terms = filter->transform()->parameter(QStringLiteral("Columns"));
    FilterTerms flagged;
    flagged.conditions = {ColumnCondition(terms->columnIdForIndex(flagColumn + 1), ValueOperator::EqualTo,
                                          QStringLiteral("Y"))};
    terms->setValue(filterTermsToVariant(flagged));
    Parameter *levels = sort->transform()->parameter(QStringLiteral("Columns"));
    levels->setValue(sortColumnsToVariant({{terms->columnIdForIndex(cityColumn + 1), true},
                                           {terms->columnIdForIndex(amountColumn + 1), false}}));
    scene.run(RunMode::All, true);
    return save(scene, folder.filePath(QStringLiteral("filter_sort.transform")));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: morvane_benchdocs FOLDER (FOLDER holds table.csv)\n");
        return 2;
    }
    const QDir folder(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    if (!QFileInfo::exists(folder.filePath(QStringLiteral("table.csv")))) {
        std::fprintf(stderr, "%s has no table.csv\n", argv[1]);
        return 2;
    }

    // Nothing of the user's: settings and folders live in a temporary home.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(path));
    }
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.filePath(QStringLiteral("settings")));
    // As the program does: the attributes of written documents come in one order.
    qSetGlobalQHashSeed(0);
    Application application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    const bool written = writeCopyDocument(folder, FileType::DelimitedText, QStringLiteral("csv_to_csv.csv"),
                                           QStringLiteral("csv_to_csv.transform"))
        && writeCopyDocument(folder, FileType::Json, QStringLiteral("csv_to_json.json"),
                             QStringLiteral("csv_to_json.transform"))
        && writeFilterSortDocument(folder);
    return written ? 0 : 1;
}

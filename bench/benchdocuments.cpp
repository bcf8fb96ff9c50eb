#include "benchdocuments.h"

#include "app/registry.h"
#include "core/paths.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/outputnode.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

void place(GraphScene *scene, Node *node, double x, double y)
{
    scene->addItem(node);
    node->setPos(x, y);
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

InputNode *tableInput(const QDir &folder, const QString &fileName, const QString &alias)
{
    return new InputNode(FileType::DelimitedText, folder.filePath(fileName), QString(), alias);
}

OutputNode *csvOutput(const QDir &folder, const QString &name)
{
    return new OutputNode(FileType::DelimitedText, folder.filePath(name + QStringLiteral(".csv")), QString(),
                          QStringLiteral("out"));
}

// Places the items left to right, each fed by the one before, and reads the input, so that the
// transforms' options offer its columns.
bool chain(GraphScene &scene, const QList<Node *> &nodes)
{
    for (int i = 0; i < nodes.size(); ++i) {
        if (!nodes.at(i))
            return false;
        place(&scene, nodes.at(i), 240.0 * i);
        if (i > 0)
            scene.addItem(new Connection(nodes.at(i - 1), nodes.at(i)));
    }
    scene.run(RunMode::All, true);
    return true;
}

void defineOptions(TransformNode *node)
{
    node->transform()->defineParameters(asUpstreamNodes(node->upstreamNodes(true)), false);
}

// Runs the transforms with their options set, then adds the output after the last item: an output
// that had written would keep the absolute path of its file in the document.
bool runAndSave(GraphScene &scene, const QDir &folder, const QString &name, Node *last)
{
    scene.run(RunMode::All, true);
    OutputNode *output = csvOutput(folder, name);
    place(&scene, output, last->x() + 240, last->y());
    scene.addItem(new Connection(last, output));
    return save(scene, folder.filePath(name + QStringLiteral(".transform")));
}

void setColumn(TransformNode *node, const QString &name, int column)
{
    Parameter *chosen = node->transform()->parameter(name);
    chosen->setValue(chosen->columnVariant(column + 1));
}


void setColumns(Transform *transform, const QString &name, const QList<int> &columns)
{
    Parameter *chosen = transform->parameter(name);
    QList<int> numbers;
    for (const int column : columns)
        numbers.append(column + 1);
    chosen->setValue(chosen->columnsVariant(numbers));
}


bool useTemporaryHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(path));
    }
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.filePath(QStringLiteral("settings")));
    return true;
}

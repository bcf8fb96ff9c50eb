// The program with the test transforms registered, for tests that need a whole process. What it
// does after start-up is chosen by MORVANE_DRIVER_CASE:
//   close (or unset)  closes the main window: the process ends with 0 (a command-line run
//                     ends by itself)
//   probe             prints what start-up set up, then closes the main window
//   throw-memory, throw-runtime, throw-int, throw-bad-alloc
//                     throws from a slot; the main window's fatal-path calls are printed
//   leak              loses an object, then closes the main window (a command-line run ends by
//                     itself): a sanitizer build reports it
//   memory-stop       runs an input and an output above the memory ceiling; the user stops
//                     (a fake answers in a window run); the items' steps are printed
//   run-throw-memory, run-throw-runtime, run-throw-int, run-throw-bad-alloc
//                     a command-line run whose Pass Through items throw inside the run, outside
//                     event delivery; a temporary file is handed out first and its path printed
//   writer-out-of-memory
//                     registers the text codec "x-morvane-out-of-memory", whose every conversion
//                     fails as an exhausted heap does: an output with that encoding runs out of
//                     memory while its stream flushes, also while it would be unwound
//   remove-document   removes the file MORVANE_DRIVER_PATH names before the main window opens
//                     its document
// MORVANE_DRIVER_MESSAGE_FONT_PT injects a desktop message font of that size.
// Message boxes are printed ("message box: <title> | <text>") and closed with Ok.

#include "app/application.h"
#include "fakenode.h"
#include "fakeprompts.h"
#include "fakeshell.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "platform/processmemory.h"
#include "platform/systemfonts.h"
#include "sanitizeroptions.h"
#include "services/maxmemoryexception.h"
#include "services/runcontrol.h"
#include "testtransforms.h"
#include "transforms/transform.h"
#include "ui/appaccess.h"
#include "ui/mainwindow/mainwindow.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStyle>
#include <QTextCodec>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <new>
#include <stdexcept>

namespace {

void print(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void closeMessageBoxes()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    print(QStringLiteral("message box: %1 | %2").arg(box->windowTitle(), box->text()));
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}

void printProbe()
{
    print(QStringLiteral("platform: %1").arg(QGuiApplication::platformName()));
    print(QStringLiteral("style: %1").arg(QApplication::style()->objectName()));
    print(QStringLiteral("fonts: %1 %2")
              .arg(QApplication::font().pointSize())
              .arg(Application::uiFont().pointSize()));
    print(QStringLiteral("command line: %1").arg(int(isCommandLineRun())));
    print(QStringLiteral("main window: %1").arg(int(mainWindow() != nullptr)));
    QStringList names;
    for (const Transform *prototype : Application::transformPrototypes())
        names.append(prototype->displayName());
    print(QStringLiteral("prototypes: %1").arg(names.join(QLatin1Char(','))));
    print(QStringLiteral("temporary file: %1").arg(Application::tempFilePath(QStringLiteral("csv"))));
    TestTransform::onDeleted = [](const QString &name) {
        print(QStringLiteral("deleted: %1 main window: %2").arg(name).arg(int(mainWindow() != nullptr)));
    };
}

void throwFromSlot(const QString &driverCase)
{
    // Deliberately left to the process: it never returns from the fatal path.
    auto *shell = new FakeShell(true);
    shell->onCall = [](const QString &call) { print(QStringLiteral("shell: %1").arg(call)); };
    QTimer::singleShot(0, qApp, [driverCase] {
        if (driverCase == QLatin1String("throw-memory"))
            throw MaxMemoryException();
        if (driverCase == QLatin1String("throw-runtime"))
            throw std::runtime_error("x");
        if (driverCase == QLatin1String("throw-bad-alloc"))
            throw std::bad_alloc();
        throw 1;
    });
}

void throwFromRun(const QString &driverCase)
{
    // Deliberately left to the process: it never returns from the fatal path.
    auto *shell = new FakeShell(true);
    shell->onCall = [](const QString &call) { print(QStringLiteral("shell: %1").arg(call)); };
    print(QStringLiteral("temporary file: %1").arg(Application::tempFilePath(QStringLiteral("csv"))));
    PassThroughTransform::onExecute = [driverCase] {
        if (driverCase == QLatin1String("run-throw-memory"))
            throw MaxMemoryException();
        if (driverCase == QLatin1String("run-throw-runtime"))
            throw std::runtime_error("x");
        if (driverCase == QLatin1String("run-throw-bad-alloc"))
            throw std::bad_alloc();
        throw 1;
    };
}

class OutOfMemoryCodec : public QTextCodec
{
public:
    QByteArray name() const override { return "x-morvane-out-of-memory"; }
    int mibEnum() const override { return 4999; }

protected:
    QString convertToUnicode(const char *, int, ConverterState *) const override { throw std::bad_alloc(); }
    QByteArray convertFromUnicode(const QChar *, int, ConverterState *) const override
    {
        throw std::bad_alloc();
    }
};

void stopAtMemoryCeiling()
{
    // Deliberately left to the process: it never returns from the fatal path.
    auto *shell = new FakeShell(true);
    shell->onCall = [](const QString &call) { print(QStringLiteral("shell: %1").arg(call)); };
    if (!isCommandLineRun())
        new FakePrompts;
    Platform::setProcessStatusReader([] { return QByteArray("RssAnon:\t8388608 kB\n"); });
    QTimer::singleShot(0, qApp, [] {
        auto *scene = new GraphScene(qApp);
        auto *input = new FakeNode({QStringLiteral("A")}, 3);
        input->setItemType(InputNodeType);
        input->setStatus(NodeStatus::NeedsUpdating);
        input->onWork = [](FakeNode *node) {
            print(QStringLiteral("reading"));
            node->onProcessed(0.5);
            print(QStringLiteral("read on"));
        };
        auto *output = new FakeNode;
        output->setItemType(OutputNodeType);
        output->setStatus(NodeStatus::NeedsUpdating);
        output->onWork = [](FakeNode *) { print(QStringLiteral("writing")); };
        scene->addItem(input);
        scene->addItem(output);
        scene->addItem(new Connection(input, output));
        // The item itself ends the program; the stop must not unwind past it.
        try {
            input->process(true, false);
        } catch (const MaxMemoryException &) {
            print(QStringLiteral("stop escaped the item"));
        }
        print(QStringLiteral("run returned"));
    });
}

// Runs once the event loop has started, with the main window in place. The window's constructor
// processes events once, which can run this early; a command-line run ends inside the
// constructor, so it is served there.
void runCase()
{
    if (QThread::currentThread()->loopLevel() == 0 && !isCommandLineRun()) {
        QTimer::singleShot(10, runCase);
        return;
    }
    auto *boxCloser = new QTimer(qApp);
    QObject::connect(boxCloser, &QTimer::timeout, closeMessageBoxes);
    boxCloser->start(20);

    const QString driverCase = qEnvironmentVariable("MORVANE_DRIVER_CASE");
    if (driverCase.startsWith(QLatin1String("run-throw-"))) {
        throwFromRun(driverCase);
        return;
    }
    if (driverCase == QLatin1String("writer-out-of-memory")) {
        // Codecs register themselves and live as long as the process.
        new OutOfMemoryCodec;
        return;
    }
    if (driverCase == QLatin1String("remove-document")) {
        QFile::remove(qEnvironmentVariable("MORVANE_DRIVER_PATH"));
        return;
    }
    if (driverCase.startsWith(QLatin1String("throw-"))) {
        throwFromSlot(driverCase);
        return;
    }
    if (driverCase == QLatin1String("leak"))
        new QObject;
    if (driverCase == QLatin1String("memory-stop")) {
        stopAtMemoryCeiling();
        return;
    }
    if (driverCase == QLatin1String("probe"))
        printProbe();
    // A command-line run ends by itself once the document has run.
    if (isCommandLineRun())
        return;
    if (MainWindow *window = mainWindow())
        window->close();
}

void scheduleCase()
{
    QTimer::singleShot(0, runCase);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, checkLeaksNow);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleCase)

int main(int argc, char *argv[])
{
    bool ok = false;
    const int fontSize = qEnvironmentVariableIntValue("MORVANE_DRIVER_MESSAGE_FONT_PT", &ok);
    if (ok) {
        Platform::setMessageFontReader([fontSize] {
            QFont font;
            font.setPointSize(fontSize);
            return font;
        });
    }
    return runMorvane(argc, argv, testTransformFactories() + runnableTestTransformFactories());
}

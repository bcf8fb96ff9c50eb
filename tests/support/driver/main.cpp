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
//   recovery-edit     adds a note, writes the recovery copy, prints "recovery: <path>" and stays
//                     open until the test ends it; MORVANE_DRIVER_PATH names the document it
//                     stands for
//   pictures          with the program's own transforms only: writes into the folder
//                     MORVANE_DRIVER_PATH names the pictures the program shows of itself (its
//                     document drawn on the canvas; the frames of adding a transform to an
//                     input, listed with their durations in frames.txt), then closes the window
// MORVANE_DRIVER_MESSAGE_FONT_PT injects a desktop message font of that size.
// Message boxes are printed ("message box: <title> | <text>") and closed with Ok.

#include "app/application.h"
#include "document/autorecovery.h"
#include "fakenode.h"
#include "fakeprompts.h"
#include "fakeshell.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "platform/processmemory.h"
#include "platform/systemfonts.h"
#include "sanitizeroptions.h"
#include "services/maxmemoryexception.h"
#include "services/runcontrol.h"
#include "testtransforms.h"
#include "transforms/transform.h"
#include "ui/appaccess.h"
#include "ui/canvas/actionbutton.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/graphpane.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/widgets/hoverbutton.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <QTextCodec>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <iterator>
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

// Lets the window lay itself out, run and paint for a while.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

QRect rectIn(QWidget *window, QWidget *widget)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The mouse pointer, which a grab leaves out, with its tip at the point.
void drawPointer(QImage &image, const QPoint &tip)
{
    static const QPointF shape[] = {{0, 0}, {0, 17}, {4.5, 13}, {7.5, 20}, {10, 19}, {7, 12}, {12.5, 12}};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(tip);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::black);
    painter.drawPolygon(shape, int(std::size(shape)));
}

void makePictures()
{
    MainWindow *window = mainWindow();
    const QDir out(qEnvironmentVariable("MORVANE_DRIVER_PATH"));
    GraphScene *scene = window->scene();
    GraphPane *canvas = window->graphPane();
    for (QAction *pane : {window->viewItemPaneAction(), window->viewLogAction()}) {
        if (pane->isChecked())
            pane->trigger();
    }
    window->resize(1000, 560);
    window->show();
    settle(2500);

    // The whole document, cut to its items, for the first-run welcome.
    const QRect items
        = canvas->mapFromScene(scene->itemsBoundingRect()).boundingRect().adjusted(-12, -12, 12, 12);
    QImage intro = canvas->viewport()->grab(items & canvas->viewport()->rect()).toImage();
    if (intro.width() > 400)
        intro = intro.scaledToWidth(400, Qt::SmoothTransformation);
    intro.save(out.filePath(QStringLiteral("intro-w.png")));

    // Adding a transform: the input alone, selected; the pointer moves to a transform button and
    // clicks it; the new transform hangs below the input.
    scene->clearSelection();
    for (Node *node : scene->transformNodes())
        node->setSelected(true);
    for (Node *node : scene->outputNodes())
        node->setSelected(true);
    settle(200);
    window->editDeleteAction()->trigger();
    window->resize(640, 400);
    settle(1000);
    Node *input = scene->inputNodes().value(0);
    input->setSelected(true);
    settle(1000);
    TransformButton *sort = nullptr;
    for (TransformButton *button : window->actionPane()->findChildren<TransformButton *>()) {
        if (button->transform()->displayName() == QLatin1String("Sort"))
            sort = button;
    }
    window->actionPane()->ensureWidgetVisible(sort);
    settle(300);
    const QRect area = rectIn(window, window->actionPane()) | rectIn(window, canvas);
    const QPoint from
        = canvas->mapTo(window, canvas->mapFromScene(input->sceneBoundingRect().center())) - area.topLeft();
    QAbstractButton *press = sort->hoverButton();
    const QPoint to = press->mapTo(window, press->rect().center()) - area.topLeft();
    QFile list(out.filePath(QStringLiteral("frames.txt")));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream frames(&list);
    int frame = 0;
    auto shoot = [&](const QPoint &pointer, int ms) {
        QImage image = window->grab(area).toImage();
        drawPointer(image, pointer);
        const QString name = QStringLiteral("frame-%1.png").arg(frame++, 2, 10, QLatin1Char('0'));
        image.save(out.filePath(name));
        frames << name << ' ' << ms << '\n';
    };
    shoot(from, 1200);
    for (int step = 1; step <= 4; ++step)
        shoot(from + (to - from) * step / 5, 120);
    shoot(to, 500);
    press->setDown(true);
    shoot(to, 300);
    press->setDown(false);
    QTest::mouseClick(press, Qt::LeftButton);
    settle(1500);
    shoot(to, 3000);
    // The document on disk stays as it was.
    window->setWindowModified(false);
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
    if (driverCase == QLatin1String("recovery-edit")) {
        MainWindow *window = mainWindow();
        window->scene()->addNote(QPointF(0, 0), 0);
        if (qEnvironmentVariableIsSet("MORVANE_DRIVER_PATH"))
            window->setDocumentPath(qEnvironmentVariable("MORVANE_DRIVER_PATH"));
        window->setWindowModified(true);
        window->saveAutoRecovery();
        print(QStringLiteral("recovery: %1").arg(autoRecoveryFilePath()));
        return;
    }
    if (driverCase == QLatin1String("probe"))
        printProbe();
    if (driverCase == QLatin1String("pictures"))
        makePictures();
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
    if (qEnvironmentVariable("MORVANE_DRIVER_CASE") == QLatin1String("pictures"))
        return runMorvane(argc, argv);
    return runMorvane(argc, argv, testTransformFactories() + runnableTestTransformFactories());
}

#pragma once

#include "fakeshell.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/widgets/attentionmark.h"

#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

// An editor of a parameter with the undo steps it opens and the signals it sends to the pane.
template<typename Editor>
struct EditorUnderTest
{
    explicit EditorUnderTest(Parameter *parameter)
        : widget(nullptr, parameter)
        , changed(&widget, &Editor::parameterValueChanged)
        , processNow(&widget, &Editor::processNow)
    { }

    // One commit: one undo step with the hint, one request to restart the delay.
    void checkOneCommit(const QString &hint = QString()) const
    {
        QCOMPARE(shell.undoHints.size(), 1);
        if (!hint.isNull())
            QCOMPARE(shell.undoHints.first(), hint);
        QCOMPARE(shell.finishedUndoSteps, 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toBool(), true);
    }
    void checkNoCommit() const
    {
        QVERIFY(shell.undoHints.isEmpty());
        QCOMPARE(changed.count(), 0);
    }

    FakeShell shell;
    Editor widget;
    QSignalSpy changed;
    QSignalSpy processNow;
};

// Whether the widget, painted at size, shows the attention colour anywhere.
inline bool showsAttentionColour(QWidget *widget, const QSize &size = QSize(200, 120))
{
    widget->resize(size);
    const QImage image = widget->grab().toImage();
    const QRgb attention = attentionColor().rgb() & 0xffffff;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == attention)
                return true;
    return false;
}

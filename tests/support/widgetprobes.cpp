/*
 * Helpers that find widgets, read their texts and act on modal windows in the window tests. They
 * hold no state of their own; onModal() leaves its work to the event loop, and clearNativeStore()
 * changes stored settings.
 */
#include "widgetprobes.h"

#include "services/settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

QAction *action(const QObject &owner, const char *name)
{
    return owner.findChild<QAction *>(QString::fromLatin1(name));
}

QCheckBox *checkBox(QObject *parent, const QString &text)
{
    // The search goes through nested children too, not just direct ones.
    for (QCheckBox *box : parent->findChildren<QCheckBox *>()) {
        if (box->text() == text)
            return box;
    }
    return nullptr;
}

QString describeWidget(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("no focus");
    return QStringLiteral("%1 '%2'").arg(QLatin1String(widget->metaObject()->className()),
                                         widget->toolTip().left(40));
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

void selectData(QComboBox *combo, int data)
{
    // A number that no item carries gives index -1, which clears the selection.
    combo->setCurrentIndex(combo->findData(data));
}

QStringList columnTexts(const QTableWidget *table, int column)
{
    QStringList texts;
    // Each row needs an item in this column.
    for (int row = 0; row < table->rowCount(); ++row)
        texts.append(table->item(row, column)->text());
    return texts;
}

void onModal(std::function<void(QWidget *)> action)
{
    // Must be called before the window opens: the zero timer waits until the window's own event
    // loop runs.
    QTimer::singleShot(0, [action] {
        QWidget *modal = QApplication::activeModalWidget();
        // A failure returns from this lambda only, so action is skipped but the calling test goes
        // on.
        QVERIFY(modal);
        action(modal);
    });
}

void clearNativeStore()
{
    Settings native;
    native.clear();
    native.sync();
}

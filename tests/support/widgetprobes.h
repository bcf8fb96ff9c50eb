#pragma once

#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QObject;
class QTableWidget;
class QWidget;

// Small look-ups into widgets that the window tests of several files share.

// The action of that object name among owner's children.
QAction *action(const QObject &owner, const char *name);
// The first check box among parent's children that shows text; null when none does.
QCheckBox *checkBox(QObject *parent, const QString &text);
// Every item text of the combo box, in order.
QStringList comboTexts(const QComboBox *combo);
// Selects the combo box item whose data is data.
void selectData(QComboBox *combo, int data);
// The texts of one column of the table, top to bottom.
QStringList columnTexts(const QTableWidget *table, int column);
// Runs action on the modal window that the next step of the event loop finds open.
void onModal(std::function<void(QWidget *)> action);
// A widget for a failure message: its class and the start of its tool tip, or "no focus" for null.
QString describeWidget(const QWidget *widget);
// Empties the user settings file of the native store.
void clearNativeStore();

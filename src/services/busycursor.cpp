/*
 * Counts the living BusyCursor objects, so that nested ones set and restore the override cursor
 * just once, and neither happens without a GUI application.
 */
#include "services/busycursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

int activeCount = 0;

} // namespace

BusyCursor::BusyCursor()
{
    if (activeCount++ == 0 && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    if (--activeCount == 0 && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

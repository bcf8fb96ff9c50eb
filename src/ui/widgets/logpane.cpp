#include "ui/widgets/logpane.h"

LogPane::LogPane(QWidget *parent)
    : QWidget(parent)
{ }

void LogPane::clear() { }

void LogPane::appendMessage(const QString &) { }

void LogPane::updateUITheme() { }

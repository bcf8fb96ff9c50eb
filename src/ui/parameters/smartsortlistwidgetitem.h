#pragma once

#include <QListWidgetItem>

// A list item that compares as a number, then as a date, then as text.
class SmartSortListWidgetitem : public QListWidgetItem
{
public:
    SmartSortListWidgetitem(const QString &text, QListWidget *list);

    bool operator<(const QListWidgetItem &other) const override;
};

// The item order of the list: numbers and dates where both texts are one, else plain text.
bool smartTextLess(const QString &a, const QString &b, const QStringList &dateFormats);

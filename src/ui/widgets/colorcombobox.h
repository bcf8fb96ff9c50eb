#pragma once

#include "services/colors.h"

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QPair>
#include <QString>

// A combo box of named colours: each item shows a swatch and the name and holds the colour as
// its data.
class ColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    ColorComboBox(QWidget *parent, const NamedColors &colors);

    // Makes current the first item holding exactly the colour; nothing changes when none does.
    void setCurrentColor(const QColor &color);
    QColor currentColor() const;
};

#pragma once

#include <QList>
#include <QMetaType>
#include <QVariant>

#include <functional>

class Transform;

// Sets a transform's options once its input has columns; test tables carry one per row.
using Setup = std::function<void(Transform &)>;
Q_DECLARE_METATYPE(Setup)

void setValue(Transform &transform, const char *name, const QVariant &value);
// A column option set to the input's column by number, counted from 1.
void setColumn(Transform &transform, const char *name, int number);
// The same for several columns, in ascending order where the option keeps one; an option that
// takes one column gets the first.
void setColumns(Transform &transform, const char *name, const QList<int> &numbers);

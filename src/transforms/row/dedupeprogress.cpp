/*
 * Constructs the signal carrier; a parent QObject, where given, deletes it.
 */
#include "transforms/row/dedupeprogress.h"

DedupeProgress::DedupeProgress(QObject *parent)
    : QObject(parent)
{ }

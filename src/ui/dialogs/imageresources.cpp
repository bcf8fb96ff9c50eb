/*
 * Runs Q_INIT_RESOURCE on the first call and skips it afterwards.
 */
#include "ui/dialogs/imageresources.h"

#include <QtGlobal>

void initImageResources()
{
    static bool registered = false;
    if (!registered) {
        Q_INIT_RESOURCE(images);
        registered = true;
    }
}

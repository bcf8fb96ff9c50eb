// The ".transform" document reader, with every transform of the program installed so that
// the parameters of a document reach the transforms that read them.

#include "app/registry.h"
#include "document/batchvalues.h"
#include "document/documentreader.h"
#include "fuzzsupport.h"
#include "graph/graphscene.h"
#include "sanitizeroptions.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    installTransformPrototypes(transformFactories());
    std::atexit(removeTransformPrototypes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeFuzzFile(data, size, QStringLiteral("transform"));
    GraphScene scene;
    BatchValues batchValues;
    QString notes;
    QString error;
    QString warnings;
    QString locale;
    bool autoRun = false;
    bool laterVersion = false;
    readDocument(&scene, &notes, &batchValues, path, &autoRun, &error, &warnings, &laterVersion, &locale);
    return 0;
}

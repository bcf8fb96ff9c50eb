// One reader of outside input, chosen when the target is linked (each target's own source defines
// `fuzzReadType`, so this file compiles once for all readers): the bytes are read as a file of
// that type, once with the options a new input item has and once with every option that changes
// the reading path turned the other way.

#include "formats/input/inputreader.h"
#include "fuzzsupport.h"
#include "sanitizeroptions.h"

extern const FileType fuzzReadType;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InputSource source;
    source.medium = SourceKind::File;
    source.fileType = fuzzReadType;
    source.path = writeFuzzFile(data, size, fileTypeExtension(fuzzReadType));
    for (const InputOptions &options : {InputOptions(), otherWayInputOptions()})
        readAsInputItem(options, source);
    return 0;
}

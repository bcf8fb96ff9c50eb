// The ".transform" document reader, with every transform of the program installed so that
// the parameters of a document reach the transforms that read them; what a document loads is
// then run, its file inputs reading one of the sample tables and its outputs writing into the
// scratch folder, so that fuzzed parameters reach the transforms' work and its size limits too.
// scripts/fuzz seeds it with a document for every transform (fuzz_document_seeds).

#include "app/registry.h"
#include "document/batchvalues.h"
#include "document/documentreader.h"
#include "fuzzsupport.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "sanitizeroptions.h"
#include "services/runcontrol.h"

#include <QHash>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// A run still going after this is stopped, as a user would stop it: long enough for a run that
// grows towards the memory ceiling to reach it, within libFuzzer's -timeout of 10 s.
const std::chrono::milliseconds runLimit(5000);

// Stops the run once the limit has passed, until it goes out of scope.
class RunDeadline
{
public:
    RunDeadline()
        : m_thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_wake.wait_for(lock, runLimit, [this] { return m_finished; }))
                setStopRequested(true);
        })
    { }
    ~RunDeadline()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_wake.notify_all();
        m_thread.join();
        setStopRequested(false);
    }
    RunDeadline(const RunDeadline &) = delete;
    RunDeadline &operator=(const RunDeadline &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_finished = false;
    std::thread m_thread;
};

void runDocument(GraphScene &scene, FuzzSampleTable table)
{
    // Nothing outside the scratch folder is read or written.
    for (InputNode *input : scene.inputNodes()) {
        if (!input->isFile())
            continue;
        input->setFileType(FileType::DelimitedText);
        input->setPathAndSheet(fuzzSampleTablePath(table), QString());
    }
    for (OutputNode *output : scene.outputNodes()) {
        output->setPathAndSheet(
            fuzzFilePath(QStringLiteral("written.") + fileTypeExtension(output->fileType())), QString());
        output->setSingleOrMulti(OutputFiles::SingleFile);
        output->setUseStyleTemplate(false);
        if (output->writeMode() != WriteMode::Disabled)
            output->setWriteMode(WriteMode::Overwrite);
    }
    const RunDeadline deadline;
    scene.run(RunMode::All, true);
}

} // namespace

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
    if (readDocument(&scene, &notes, &batchValues, path, &autoRun, &error, &warnings, &laterVersion, &locale))
        runDocument(scene, qHashBits(data, size) & 1 ? FuzzSampleTable::Repeating : FuzzSampleTable::Small);
    return 0;
}

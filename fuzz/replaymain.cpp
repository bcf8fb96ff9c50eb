// The plain driver of a fuzz target, linked in the sanitizer build instead of libFuzzer: it feeds
// every seed to the target, then a fixed number of inputs mutated from them with a fixed random
// seed, the same inputs on every run. A crash, a sanitizer report or an input that runs past the
// time limit ends the process with a failure and leaves the input in the artifact folder.
// It takes the few libFuzzer options that scripts/fuzz passes, so one script runs both builds.

#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

std::string artifactPrefix = "./";
const Bytes *currentInput = nullptr;

// Called by the sanitizers and the time limit alike; async-signal-safe calls only.
void saveCurrentInput()
{
    if (!currentInput)
        return;
    const std::string path = artifactPrefix + "crash-input";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    size_t written = 0;
    while (written < currentInput->size()) {
        const ssize_t n = ::write(fd, currentInput->data() + written, currentInput->size() - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    ::close(fd);
}

void onTimeLimit(int)
{
    static const char message[] = "ALARM: an input ran past the time limit\n";
    ssize_t ignored = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    saveCurrentInput();
    _exit(1);
}

bool readFile(const std::filesystem::path &path, Bytes *bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void collectInputs(const std::filesystem::path &path, std::vector<Bytes> *inputs)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        std::vector<std::filesystem::path> files;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(path, error))
            if (entry.is_regular_file(error))
                files.push_back(entry.path());
        // Directory order differs between file systems; the runs must not.
        std::sort(files.begin(), files.end());
        for (const auto &file : files)
            collectInputs(file, inputs);
        return;
    }
    Bytes bytes;
    if (readFile(path, &bytes))
        inputs->push_back(std::move(bytes));
}

// A few edits of the kinds that find faults in parsers: bytes changed, dropped, repeated or
// inserted, the characters that structure text formats, and pieces of another input.
class Mutator
{
public:
    Mutator(uint64_t seed, size_t maxSize) : m_random(seed), m_maxSize(maxSize) {}

    Bytes mutate(const std::vector<Bytes> &inputs)
    {
        Bytes bytes = inputs.empty() ? Bytes() : inputs[below(inputs.size())];
        const size_t edits = 1 + below(5);
        for (size_t i = 0; i < edits; ++i)
            edit(&bytes, inputs);
        if (bytes.size() > m_maxSize)
            bytes.resize(m_maxSize);
        return bytes;
    }

private:
    size_t below(size_t n) { return n == 0 ? 0 : size_t(m_random() % n); }

    uint8_t someByte()
    {
        static const uint8_t special[] = {0,   0xff, 0x7f, 0x80, 0xc3, 0xef, '\n', '\r', '\t', ' ', '"', '\'',
                                          ',', ';',  '|',  '<',  '>',  '/',  '&',  '{',  '}',  '[', ']', ':',
                                          '=', '\\', '-',  '.',  'e',  '0',  '9'};
        return below(2) ? special[below(sizeof special)] : uint8_t(m_random());
    }

    void edit(Bytes *bytes, const std::vector<Bytes> &inputs)
    {
        const size_t size = bytes->size();
        switch (below(7)) {
        case 0: // change a byte
            if (size)
                (*bytes)[below(size)] = someByte();
            else
                bytes->push_back(someByte());
            break;
        case 1: // flip a bit
            if (size)
                (*bytes)[below(size)] ^= uint8_t(1u << below(8));
            break;
        case 2: { // drop a stretch
            if (!size)
                break;
            const size_t at = below(size);
            const size_t length = 1 + below(std::min<size_t>(size - at, 64));
            bytes->erase(bytes->begin() + long(at), bytes->begin() + long(at + length));
            break;
        }
        case 3: { // insert a few bytes
            const size_t at = below(size + 1);
            const size_t count = 1 + below(8);
            for (size_t i = 0; i < count; ++i)
                bytes->insert(bytes->begin() + long(at), someByte());
            break;
        }
        case 4: { // repeat a stretch
            if (!size)
                break;
            const size_t at = below(size);
            const size_t length = 1 + below(std::min<size_t>(size - at, 64));
            const Bytes piece(bytes->begin() + long(at), bytes->begin() + long(at + length));
            const size_t times = 1 + below(16);
            for (size_t i = 0; i < times; ++i)
                bytes->insert(bytes->begin() + long(at), piece.begin(), piece.end());
            break;
        }
        case 5: { // a piece of another input
            if (inputs.empty())
                break;
            const Bytes &other = inputs[below(inputs.size())];
            if (other.empty())
                break;
            const size_t from = below(other.size());
            const size_t length = 1 + below(std::min<size_t>(other.size() - from, 256));
            bytes->insert(bytes->begin() + long(below(size + 1)), other.begin() + long(from),
                          other.begin() + long(from + length));
            break;
        }
        default: // cut the end
            if (size)
                bytes->resize(below(size));
            break;
        }
    }

    std::mt19937_64 m_random;
    size_t m_maxSize;
};

bool startsWith(const char *argument, const char *prefix, const char **value)
{
    const size_t length = std::strlen(prefix);
    if (std::strncmp(argument, prefix, length) != 0)
        return false;
    *value = argument + length;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    long runs = 0;
    uint64_t seed = 1;
    unsigned timeLimit = 10;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const char *value = nullptr;
        if (startsWith(argv[i], "-runs=", &value))
            runs = std::atol(value);
        else if (startsWith(argv[i], "-seed=", &value))
            seed = std::strtoull(value, nullptr, 10);
        else if (startsWith(argv[i], "-timeout=", &value))
            timeLimit = unsigned(std::atoi(value));
        else if (startsWith(argv[i], "-artifact_prefix=", &value))
            artifactPrefix = value;
        else if (argv[i][0] == '-')
            continue; // libFuzzer's options that mean nothing here
        else
            paths.emplace_back(argv[i]);
    }

    LLVMFuzzerInitialize(&argc, &argv);
    __sanitizer_set_death_callback(saveCurrentInput);
    std::signal(SIGALRM, onTimeLimit);

    std::vector<Bytes> inputs;
    for (const std::string &path : paths)
        collectInputs(path, &inputs);
    size_t largest = 0;
    for (const Bytes &input : inputs)
        largest = std::max(largest, input.size());

    const auto started = std::chrono::steady_clock::now();
    long done = 0;
    auto runOne = [&](const Bytes &input) {
        currentInput = &input;
        alarm(timeLimit);
        LLVMFuzzerTestOneInput(input.data(), input.size());
        alarm(0);
        currentInput = nullptr;
        ++done;
    };
    for (const Bytes &input : inputs)
        runOne(input);
    Mutator mutator(seed, std::max<size_t>(largest, 4096));
    for (long i = 0; i < runs; ++i) {
        const Bytes input = mutator.mutate(inputs);
        runOne(input);
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    std::printf("#%ld\tDONE   %zu seeds, %ld mutated inputs in %lld s\n", done, inputs.size(), runs,
                static_cast<long long>(seconds));
    return 0;
}

#pragma once

#include "core/taskpool.h"

#include <functional>
#include <system_error>
#include <thread>

// A system that makes the first allowed threads a pool asks for and refuses every later one, as a
// system out of threads refuses them. Header-only: the core tests use it and link no test support
// library.
inline TaskPool::ThreadMaker refusingThreadsAfter(int allowed)
{
    return [allowed](std::function<void()> run) mutable {
        if (allowed-- <= 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(run));
    };
}

#include "runcontext.h"

namespace {

thread_local RunContext *currentRunContext = nullptr;

} // namespace

RunContext RunContext::forNewRun() const
{
    RunContext context;
    context.optimizeFor = optimizeFor;
    context.parallelReading = parallelReading;
    context.allocationProbe = allocationProbe;
    return context;
}

RunContext &RunContext::current()
{
    if (!currentRunContext) {
        thread_local RunContext threadContext;
        return threadContext;
    }
    return *currentRunContext;
}

RunContext::Scope::Scope(RunContext &context)
    : m_earlier(currentRunContext)
{
    currentRunContext = &context;
}

RunContext::Scope::~Scope()
{
    currentRunContext = m_earlier;
}

#include "runcontext.h"

RunContext RunContext::forNewRun() const
{
    RunContext context;
    context.optimizeFor = optimizeFor;
    context.parallelReading = parallelReading;
    context.parallelWriting = parallelWriting;
    context.parallelRowPasses = parallelRowPasses;
    context.allocationProbe = allocationProbe;
    context.m_layerParts = m_layerParts;
    return context;
}

RunContext &RunContext::outsideRuns()
{
    thread_local RunContext threadContext;
    return threadContext;
}

RunContext::Scope::Scope(RunContext &context)
    : m_earlier(s_current)
{
    s_current = &context;
}

RunContext::Scope::~Scope()
{
    s_current = m_earlier;
}

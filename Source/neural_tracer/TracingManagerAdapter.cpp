/*
 * Puts a NeuralTraceTracingManager behind the processor's tracing interface: install() registers
 * the factory that builds such adapters, and find() gets from the interface back to the manager.
 */
#include "neural_tracer/TracingManagerAdapter.h"

TracingManagerAdapter::TracingManagerAdapter(const TracingManagerContext& context,
                                             Ferrox::GlobalTrainingWrapper::RequestHook requestHook)
    : manager(context.parameter, context.metadata, context.traceManager, std::move(requestHook))
{
}

NeuralTraceTracingManager* TracingManagerAdapter::find(ProcessorTracingManager& tracingManager) noexcept
{
    auto* adapter = dynamic_cast<TracingManagerAdapter*>(&tracingManager);
    return adapter != nullptr ? &adapter->getManager() : nullptr;
}

void TracingManagerAdapter::install(Ferrox::GlobalTrainingWrapper::RequestHook requestHook)
{
    // The hook is copied into each adapter, not moved, because the factory can run again.
    ProcessorServices::setTracingManagerFactory([hook = std::move(requestHook)](const TracingManagerContext& context)
                                                { return std::make_unique<TracingManagerAdapter>(context, hook); });
}

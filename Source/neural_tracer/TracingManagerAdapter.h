#pragma once

#include "neural_tracer/NeuralTraceTracingManager.h"
#include "processor/ProcessorServices.h"

/**
    The processor's Tracer workflow played by the real tracing manager: the processor sees only the preview
    switch (the manager's previewEnabled), the tracer's views reach the whole manager through find().

    The manager is built with the processor's two callbacks and trace manager, so it pushes its whole trace
    program into the preview player while it is made. Threading: @messageThread, like the manager.
*/
class TracingManagerAdapter : public ProcessorTracingManager
{
public:
    /** @param requestHook adjusts every training request (tests use a tiny model); none in the product */
    explicit TracingManagerAdapter(const TracingManagerContext& context,
                                   Ferrox::GlobalTrainingWrapper::RequestHook requestHook = {});

    [[nodiscard]] bool isPreviewRequested() const noexcept override { return manager.isPreviewEnabled(); }
    void setPreviewRequested(bool shouldPreview) noexcept override { manager.setPreviewEnabled(shouldPreview); }

    [[nodiscard]] NeuralTraceTracingManager& getManager() noexcept { return manager; }

    /** The real manager behind a processor's tracing manager; null when the processor runs the stand-in. */
    [[nodiscard]] static NeuralTraceTracingManager* find(ProcessorTracingManager& tracingManager) noexcept;

    /** Installs the factory that gives every processor made from now on the real manager. @messageThread */
    static void install(Ferrox::GlobalTrainingWrapper::RequestHook requestHook = {});

private:
    NeuralTraceTracingManager manager;
};

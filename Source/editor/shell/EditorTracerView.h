#pragma once

#include <cstdint>
#include <vector>

/** What the main editor calls on the tracer view it hosts: the stand-in, or the real view a factory made (which
    must implement this next to being the component). Trace references hold the folder index in the low 32 bits and
    the trace index in the high 32 bits. @messageThread */
class EditorTracerView
{
public:
    virtual ~EditorTracerView() = default;

    [[nodiscard]] virtual int getTracerPage() const = 0;
    virtual void showTracerPage(int page) = 0;
    virtual void setTracerDisplayMode(int mode) = 0;
    /** Replaces the view's list of traces to work on. */
    virtual void setTracerReferences(std::vector<std::int64_t> references) = 0;
    /** The editor's 30 ms tick. */
    virtual void refreshTracer() = 0;
};

// Compiled into the deliverables only: every processor's Tracer workflow is the real tracing manager.
#include "neural_tracer/TracingManagerAdapter.h"

namespace
{
[[maybe_unused]] const bool installed = []
{
    TracingManagerAdapter::install();
    return true;
}();
} // namespace

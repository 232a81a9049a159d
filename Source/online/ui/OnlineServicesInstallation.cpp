// Compiled into the deliverables only: every processor reaches the real online services.
#include "online/ui/BrevantOnlineManager.h"

namespace
{
[[maybe_unused]] const bool installed = []
{
    Ferrox::BrevantOnlineManager::install();
    return true;
}();
} // namespace

// A cabinet file ("bvc", a zip archive) as it lies on disk: any bytes load as a cabinet within the reader's caps or
// are refused with a reason, without inflating an entry beyond its cap.
#include "CabinetChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ferrox::fuzz::checkCabinet(juce::MemoryBlock(data, size));
    return 0;
}

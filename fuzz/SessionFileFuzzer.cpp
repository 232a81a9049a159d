// The stored session: a file of any bytes opens to nothing or to text, and any text written reads back as it was.
#include "FuzzSupport.h"

#include "online/SessionFile.h"
#include "online/UserKeyStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Ferrox;
    const auto folder = fuzz::freshFolder("session");
    const auto path = folder.getChildFile("session").getFullPathName().toStdString();
    const SessionFile file(path, UserKeyStore(folder.getChildFile("keys").getFullPathName().toStdString()));

    FERROX_FUZZ_CHECK(fuzz::writeFile(juce::File(path), data, size));
    (void)file.read();

    const std::string text(reinterpret_cast<const char*>(data), size);
    if (file.write(text))
        FERROX_FUZZ_CHECK(file.read().value_or(std::string()) == text);
    return 0;
}

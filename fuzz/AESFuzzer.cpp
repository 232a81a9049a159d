// AES: the checked decryptions fail or give bytes, never read or write out of bounds, and whatever is
// encrypted decrypts back.
#include "FuzzSupport.h"

#include "core/AES.h"
#include "core/HeapBlock.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Ferrox;

    // The first 16 bytes are the key, the next 16 the IV. A shorter input would also make size -
    // 32 wrap to a huge length; exactly 32 leaves an empty message.
    if (size < 32)
        return 0;

    HeapBlock<unsigned char> key, iv, input;
    key.replaceWith(data, 16);
    iv.replaceWith(data + 16, 16);
    input.replaceWith(data + 32, static_cast<std::int64_t>(size - 32));

    // Shared by all four decryptions, so the later ones start with whatever output the earlier
    // left.
    HeapBlock<unsigned char> plain;
    (void)AES::decryptCBCChecked(input, plain, key, iv);
    (void)AES::decryptECBChecked(input, plain, key);
    AES::decryptCBC(input, plain, key, iv);
    AES::decryptECB(input, plain, key);

    HeapBlock<unsigned char> encrypted, decrypted;
    AES::encryptCBC(input, encrypted, key, iv);
    FERROX_FUZZ_CHECK(AES::decryptCBCChecked(encrypted, decrypted, key, iv).ok);
    FERROX_FUZZ_CHECK(decrypted.getCapacity() == input.getCapacity());
    // An empty message has no bytes to compare, so memcmp is not called for it.
    FERROX_FUZZ_CHECK(input.getCapacity() == 0 ||
                      std::memcmp(decrypted.getData(), input.getData(), (std::size_t)input.getCapacity()) == 0);
    return 0;
}

#pragma once

#include "core/FerroxResult.h"
#include "core/HeapBlock.h"

namespace Ferrox
{

/** AES-128 (FIPS-197) over whole memory blocks, in ECB and CBC mode, with byte padding.

    Encryption appends n = 16 - (length mod 16) bytes of value n (1 to 16), so the output is 1 to 16 bytes longer
    than the input. The key is the first 16 bytes of the key block, zero-filled when shorter; the CBC
    initialisation vector is the first 16 bytes of the IV block, zero-filled when shorter. Keys and IVs always
    come from the caller: the library holds none.

    The plain decrypt functions remove as many bytes as the last one says and never fail, so a wrong key or
    damaged data gives wrong bytes. decryptECBChecked and decryptCBCChecked verify the length and the whole
    padding and fail instead; a wrong key then fails except in about 1 case in 256 (when the wrong plaintext
    happens to end in valid padding). There is no authentication: use a MAC where tampering matters.

    ECB encrypts equal blocks to equal blocks and so shows patterns of the plaintext; prefer CBC with a fresh
    random IV for new data. Stateless: any thread.
*/
class AES
{
public:
    static void encryptECB(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                           const HeapBlock<unsigned char>& key);
    static void decryptECB(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                           const HeapBlock<unsigned char>& key);
    static void encryptCBC(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                           const HeapBlock<unsigned char>& key, const HeapBlock<unsigned char>& iv);
    static void decryptCBC(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                           const HeapBlock<unsigned char>& key, const HeapBlock<unsigned char>& iv);

    /** Decrypts and checks: the input must be a positive multiple of 16 bytes and end in valid padding.
        On failure the output is empty. */
    static Result decryptECBChecked(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                                    const HeapBlock<unsigned char>& key);
    static Result decryptCBCChecked(const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output,
                                    const HeapBlock<unsigned char>& key, const HeapBlock<unsigned char>& iv);
};

} // namespace Ferrox

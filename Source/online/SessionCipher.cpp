/*
 * Seals and opens short texts with OpenSSL's AES-256-GCM. The two directions mirror each other and
 * must keep the same order: choose the cipher, set the nonce length, load key and nonce, feed the
 * version byte, then the text, and deal with the tag at the end. A change to the layout or to this
 * order on one side makes stored data unreadable on the other.
 */
#include "online/SessionCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace Ferrox::SessionCipher
{
namespace
{
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The owning pointer frees the context on every early return.
CipherContext makeContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
}

const unsigned char* bytesOf(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}
} // namespace

std::optional<std::string> seal(const UserKeyStore::Key& key, const std::string& plainText)
{
    unsigned char nonce[nonceSize];
    // GCM loses its protection when a nonce repeats under one key, so each call draws a new one.
    // The limit of 2^30 bytes keeps the later cast to int in range.
    if (RAND_bytes(nonce, static_cast<int>(nonceSize)) != 1 || plainText.size() > (1u << 30))
        return std::nullopt;
    auto context = makeContext();
    // The nonce length can be set only once the cipher is chosen and must be set before the nonce
    // is loaded, hence two init calls around it.
    if (context == nullptr || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceSize), nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) != 1)
        return std::nullopt;

    // GCM output is as long as its input. A 5-byte text gives 1 + 12 + 5 + 16 = 34 bytes, with the
    // nonce at offset 1, the ciphertext at 13 and the tag at 18.
    std::string sealed(1 + nonceSize + plainText.size() + tagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    out[0] = version;
    std::copy(nonce, nonce + nonceSize, out + 1);
    int length = 0;
    // With a null output OpenSSL takes the input as associated data: the version byte is
    // authenticated but not encrypted. It has to come before the text.
    if (EVP_EncryptUpdate(context.get(), nullptr, &length, out, 1) != 1)
        return std::nullopt;
    int written = 0;
    // An empty text skips this step, leaving written at 0, and still yields a valid 29-byte
    // message.
    if (!plainText.empty() && EVP_EncryptUpdate(context.get(), out + 1 + nonceSize, &written, bytesOf(plainText),
                                                static_cast<int>(plainText.size())) != 1)
        return std::nullopt;
    int finalLength = 0;
    // The tag exists only after the final call, which adds no bytes of its own in GCM.
    if (EVP_EncryptFinal_ex(context.get(), out + 1 + nonceSize + written, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize),
                            out + 1 + nonceSize + plainText.size()) != 1)
        return std::nullopt;
    return sealed;
}

std::optional<std::string> open(const UserKeyStore::Key& key, const std::string& sealed)
{
    // The minimum of 29 bytes also keeps the unsigned subtraction for cipherSize from wrapping
    // around.
    if (sealed.size() < 1 + nonceSize + tagSize || static_cast<unsigned char>(sealed[0]) != version)
        return std::nullopt;
    const auto* in = bytesOf(sealed);
    const std::size_t cipherSize = sealed.size() - 1 - nonceSize - tagSize;
    auto context = makeContext();
    if (context == nullptr || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceSize), nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), in + 1) != 1)
        return std::nullopt;
    int length = 0;
    if (EVP_DecryptUpdate(context.get(), nullptr, &length, in, 1) != 1)
        return std::nullopt;
    std::string plain(cipherSize, '\0');
    int written = 0;
    if (cipherSize > 0 && EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                                            in + 1 + nonceSize, static_cast<int>(cipherSize)) != 1)
        return std::nullopt;
    // Copied because the control call takes a non-const pointer.
    std::string tag(sealed.end() - static_cast<std::ptrdiff_t>(tagSize), sealed.end());
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), tag.data()) != 1)
        return std::nullopt;
    int finalLength = 0;
    // The tag is compared here. Until this succeeds, plain holds unverified bytes, so it must not
    // be returned or used earlier.
    if (EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &finalLength) != 1)
        return std::nullopt;
    return plain;
}

} // namespace Ferrox::SessionCipher

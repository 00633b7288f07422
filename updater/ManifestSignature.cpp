/*
 * Makes Ed25519 keys and signatures and checks them through OpenSSL's EVP functions. Private keys
 * come and go as PEM text, public keys and signatures as base64 of their raw bytes, and the
 * helpers convert between these and OpenSSL's objects. Each object is owned by a unique_ptr with
 * its matching free function, so every early return releases it. Nothing is kept between calls,
 * and a failure is reported as nullopt or false.
 */
#include "updater/ManifestSignature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace ManifestSignature {

namespace {

    constexpr size_t kPublicKeySize = 32;
    constexpr size_t kSignatureSize = 64;

    struct KeyFree {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct ContextFree {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    struct BioFree {
        void operator()(BIO* bio) const { BIO_free(bio); }
    };
    using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
    using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;
    using Bio = std::unique_ptr<BIO, BioFree>;

    std::optional<QByteArray> strictBase64(const QByteArray& text, size_t expectedSize)
    {
        // The signature text ends with the newline that sign appends, and the strict decoder would
        // refuse it, hence the trimming. The size check then rejects well-formed base64 of the
        // wrong length.
        const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || size_t(decoded.decoded.size()) != expectedSize)
            return std::nullopt;
        return decoded.decoded;
    }

    Key readPrivateKey(const QByteArray& pem)
    {
        // The BIO reads the bytes of `pem` in place without copying them, so `pem` has to outlive
        // it.
        Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
        if (!bio)
            return nullptr;
        Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
        // PEM can hold other key types, such as RSA; those are turned away here, before the
        // Ed25519 calls see them.
        if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
            return nullptr;
        return key;
    }

    std::optional<QString> rawPublicKey(EVP_PKEY* key)
    {
        unsigned char raw[kPublicKeySize];
        size_t size = sizeof raw;
        if (EVP_PKEY_get_raw_public_key(key, raw, &size) != 1 || size != kPublicKeySize)
            return std::nullopt;
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), int(size)).toBase64());
    }

} // namespace

std::optional<KeyPair> generateKeyPair()
{
    EVP_PKEY* generated = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!generated)
        return std::nullopt;
    const Key key(generated);
    Bio bio(BIO_new(BIO_s_mem()));
    // No cipher and no passphrase are given, so the PEM text is written unencrypted.
    if (!bio || PEM_write_bio_PKCS8PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return std::nullopt;
    char* data = nullptr;
    // `data` points into the BIO's own buffer; the QByteArray in the return statement copies it
    // before the BIO is freed.
    const long length = BIO_get_mem_data(bio.get(), &data);
    const auto publicKey = rawPublicKey(key.get());
    if (!publicKey)
        return std::nullopt;
    return KeyPair { QByteArray(data, int(length)), *publicKey };
}

std::optional<QString> publicKeyOf(const QByteArray& privateKeyPem)
{
    const Key key = readPrivateKey(privateKeyPem);
    return key ? rawPublicKey(key.get()) : std::nullopt;
}

std::optional<QByteArray> sign(const QByteArray& privateKeyPem, const QByteArray& message)
{
    const Key key = readPrivateKey(privateKeyPem);
    const Context context(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so the digest argument stays null and the message must be
    // passed whole in one EVP_DigestSign call.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return std::nullopt;
    unsigned char signature[kSignatureSize];
    size_t size = sizeof signature;
    if (EVP_DigestSign(context.get(), signature, &size, reinterpret_cast<const unsigned char*>(message.constData()),
            size_t(message.size()))
        != 1)
        return std::nullopt;
    // 64 bytes become 88 base64 characters, 89 with the newline.
    return QByteArray(reinterpret_cast<const char*>(signature), int(size)).toBase64() + '\n';
}

bool verify(const QString& publicKey, const QByteArray& message, const QByteArray& signatureFile)
{
    const auto raw = strictBase64(publicKey.toLatin1(), kPublicKeySize);
    const auto signature = strictBase64(signatureFile, kSignatureSize);
    if (!raw || !signature)
        return false;
    const Key key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw->constData()), raw->size()));
    const Context context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // The result is 1 for a match, 0 for a mismatch and can be negative on other errors, so only a
    // comparison with 1 keeps an error from counting as valid.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->constData()),
               size_t(signature->size()), reinterpret_cast<const unsigned char*>(message.constData()),
               size_t(message.size()))
        == 1;
}

} // namespace ManifestSignature

// Save-file cryptography on OpenSSL's EVP interface. Nothing here is hand-rolled: OpenSSL does
// the key derivation, the cipher and the Base64 blocks; this file adds the zero padding and the
// strict Base64 check.
#include "platform/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace Crypto {

namespace {

// Returns false in every case, so a bool function can end with `return Fail(...)`, while one that
// gives an optional calls it and then returns nullopt. The oldest entry of OpenSSL's error queue,
// if there is one, is added to the message in brackets.
bool Fail(std::string* error, std::string message) {
    const unsigned long code = ERR_get_error();
    if (code != 0) {
        char detail[256];
        ERR_error_string_n(code, detail, sizeof detail);
        message += " (";
        message += detail;
        message += ')';
    }
    // Drops the entries still queued, so that they do not turn up in the message of a later,
    // unrelated failure.
    ERR_clear_error();
    if (error) *error = std::move(message);
    return false;
}

// Frees the context through OpenSSL on every way out of RunCipher, the early returns included.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// One pass of AES-128-CBC without OpenSSL's padding; `input` is a whole number of blocks.
std::optional<Bytes> RunCipher(bool encrypt, std::span<const std::uint8_t> input,
                               std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                               std::string* error) {
    // The sizes are checked here because OpenSSL gets bare pointers below and reads 16 bytes from
    // each, however short the span is. This is also where an empty key from SaveKey is reported.
    if (key.size() != KeyLength) {
        Fail(error, "AES-128 needs a 16-byte key, got " + std::to_string(key.size()));
        return std::nullopt;
    }
    if (iv.size() != BlockLength) {
        Fail(error,
             "AES-CBC needs a 16-byte initialisation vector, got " + std::to_string(iv.size()));
        return std::nullopt;
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    // The chain stops at the first failure, so a null context does not reach the calls after it.
    // EVP pads by default, which would turn 32 bytes into 48 when encrypting and make decryption
    // look for padding that zero-filled data lacks.
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(),
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        Fail(error, "cannot set up AES-128-CBC");
        return std::nullopt;
    }
    // One block more than the input is the most the update may write. With padding off, 32 bytes
    // of input fill 32 of these 48, the final call adds none, and the resize below cuts the rest.
    Bytes output(input.size() + BlockLength);
    int written = 0;
    int tail = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), output.data() + written, &tail) != 1) {
        Fail(error, encrypt ? "AES encryption failed" : "AES decryption failed");
        return std::nullopt;
    }
    output.resize(static_cast<std::size_t>(written + tail));
    return output;
}

// Vertical tab and form feed are not in this set, so Base64Decode reports them as unexpected
// characters.
bool IsBase64Whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// '=' is not a letter here: Base64Decode counts it separately at the end of the text and rejects
// it anywhere else.
bool IsBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

}  // namespace

// Derives into a local buffer and moves it to `key` only on success, so a failed call leaves the
// caller's key as it was.
bool Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                    std::size_t length, Bytes& key, std::string* error) {
    if (iterations < 1) return Fail(error, "PBKDF2 needs at least one iteration");
    Bytes derived(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(),
                          static_cast<int>(length), derived.data()) != 1) {
        return Fail(error, "PBKDF2-HMAC-SHA1 failed");
    }
    key = std::move(derived);
    return true;
}

// The lock is held during the derivation too, so when two threads ask for the same new key, one
// derives it and the other waits and finds it.
const Bytes& SaveKey(std::string_view passPhrase, std::string_view salt) {
    // Keyed by both texts; entries live for the process so the returned reference stays valid.
    static std::mutex mutex;
    // Never deleted, so no destructor at exit takes the map from a thread still using it. A
    // std::map also leaves its entries in place when others are added, which the returned
    // references rely on.
    static auto* cache = new std::map<std::pair<std::string, std::string>, Bytes>();
    std::lock_guard lock(mutex);
    // A pair keeps the texts apart: "ab" with "c" and "a" with "bc" are two entries, though joined
    // they would read the same.
    auto id = std::make_pair(std::string(passPhrase), std::string(salt));
    auto found = cache->find(id);
    if (found == cache->end()) {
        Bytes key;
        // Cannot fail with a positive iteration count short of memory exhaustion; an empty key
        // then makes the cipher report the problem.
        Pbkdf2HmacSha1(passPhrase, salt, KeyIterations, KeyLength, key);
        found = cache->emplace(std::move(id), std::move(key)).first;
    }
    return found->second;
}

std::optional<Bytes> EncryptAes128Cbc(std::span<const std::uint8_t> plain,
                                      std::span<const std::uint8_t> key,
                                      std::span<const std::uint8_t> iv, std::string* error) {
    // Rounds up to whole blocks: 33 bytes give 48 / 16 = 3 blocks, 32 give 47 / 16 = 2, and none
    // give 0. The original length is not stored anywhere in the result.
    const std::size_t padded = (plain.size() + BlockLength - 1) / BlockLength * BlockLength;
    Bytes input(plain.begin(), plain.end());
    input.resize(padded, 0);
    auto result = RunCipher(true, input, key, iv, error);
    // Wipes the padded copy of the plain text whether or not the cipher succeeded; a plain memset
    // just before the memory is freed could be optimised away.
    OPENSSL_cleanse(input.data(), input.size());
    return result;
}

// Success means that the sizes fitted and the cipher ran. A wrong key of 16 bytes gives
// meaningless bytes, not an error, and the zero padding is still in the result.
std::optional<Bytes> DecryptAes128Cbc(std::span<const std::uint8_t> cipher,
                                      std::span<const std::uint8_t> key,
                                      std::span<const std::uint8_t> iv, std::string* error) {
    if (cipher.size() % BlockLength != 0) {
        Fail(error, "cipher text of " + std::to_string(cipher.size()) +
                        " bytes is not a whole number of 16-byte blocks");
        return std::nullopt;
    }
    return RunCipher(false, cipher, key, iv, error);
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    // Four characters for each started group of three bytes: 16 bytes give 4 * 6 = 24.
    // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator and is
    // not in the length it returns.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    if (!bytes.empty()) {
        const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                           bytes.data(), static_cast<int>(bytes.size()));
        text.resize(static_cast<std::size_t>(length));
    }
    return text;
}

std::optional<Bytes> Base64Decode(std::string_view text, std::string* error) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!IsBase64Whitespace(c)) compact += c;
    }
    if (compact.size() % 4 != 0) {
        Fail(error, "not Base64: " + std::to_string(compact.size()) +
                        " characters is not a multiple of 4");
        return std::nullopt;
    }
    // Counts at most two '=' at the end: "QQ==" gives 2. In "A===" the third one is left over, and
    // the loop below rejects it at position 1.
    std::size_t padding = 0;
    while (padding < 2 && padding < compact.size() &&
           compact[compact.size() - 1 - padding] == '=') {
        ++padding;
    }
    // Adding `padding` to `i` avoids a subtraction on unsigned sizes. The reported position counts
    // from 0 in the text without its whitespace, so it can be lower than in the original.
    for (std::size_t i = 0; i + padding < compact.size(); ++i) {
        if (!IsBase64Letter(compact[i])) {
            Fail(error, "not Base64: unexpected character at position " + std::to_string(i));
            return std::nullopt;
        }
    }
    // Room for three bytes per four characters. "QQ==" decodes to 3 bytes, of which the 2 that
    // stand for padding are cut below, leaving 1.
    Bytes bytes(compact.size() / 4 * 3);
    if (!compact.empty()) {
        const int length =
            EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                            static_cast<int>(compact.size()));
        if (length < 0) {
            Fail(error, "not Base64");
            return std::nullopt;
        }
        // EVP_DecodeBlock counts the bytes the '=' stand for; they are not data.
        bytes.resize(static_cast<std::size_t>(length) - padding);
    }
    return bytes;
}

std::optional<std::string> EncryptText(std::string_view plainText, std::string_view passPhrase,
                                       std::string_view salt, std::string_view iv,
                                       std::string* error) {
    const Bytes& key = SaveKey(passPhrase, salt);
    auto cipher = EncryptAes128Cbc(BytesOf(plainText), key, BytesOf(iv), error);
    if (!cipher) return std::nullopt;
    return Base64Encode(*cipher);
}

// The cipher context and buffer that Encrypt reuses. The context is null if OpenSSL could not
// allocate it; Encrypt checks that on each call.
struct TextEncryptor::State {
    CipherContext Context{EVP_CIPHER_CTX_new()};
    Bytes Buffer;
};

// OpenSSL sets itself up (configuration, error state) in the thread that first uses it; that is
// done here, on the thread that makes the encryptor, rather than on the worker using it.
TextEncryptor::TextEncryptor()
    : _state((OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr), new State)) {}

// Wipes the capacity, not just the size: after a text of 64 bytes and then one of 32, the last 32
// bytes still hold data from the first.
TextEncryptor::~TextEncryptor() {
    OPENSSL_cleanse(_state->Buffer.data(), _state->Buffer.capacity());
    delete _state;
}

// The key and IV are checked before the buffer is touched, and `out` is written only after the
// encryption succeeded, so a failed call leaves its old content.
bool TextEncryptor::Encrypt(std::string_view plainText, std::string_view passPhrase,
                            std::string_view salt, std::string_view iv, std::string& out,
                            std::string* error) {
    const Bytes& key = SaveKey(passPhrase, salt);
    if (key.size() != KeyLength) return Fail(error, "AES-128 needs a 16-byte key");
    if (iv.size() != BlockLength) {
        return Fail(error, "AES-CBC needs a 16-byte initialisation vector, got " +
                               std::to_string(iv.size()));
    }
    const std::size_t padded = (plainText.size() + BlockLength - 1) / BlockLength * BlockLength;
    Bytes& buffer = _state->Buffer;
    buffer.resize(padded);
    std::copy(plainText.begin(), plainText.end(), reinterpret_cast<char*>(buffer.data()));
    // The buffer may still hold the previous call's bytes, and resize clears only the elements it
    // adds. For a text of 20 bytes this zeroes bytes 20 to 31.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(plainText.size()), buffer.end(), 0);

    // The context is set up again with key and IV on each call, so no chaining state carries over
    // from the previous text.
    EVP_CIPHER_CTX* context = _state->Context.get();
    int written = 0;
    int tail = 0;
    // CBC encrypts in place: the output of a block may overwrite the block just read.
    if (!context ||
        EVP_CipherInit_ex(context, EVP_aes_128_cbc(), nullptr, key.data(),
                          reinterpret_cast<const unsigned char*>(iv.data()), 1) != 1 ||
        EVP_CIPHER_CTX_set_padding(context, 0) != 1 ||
        EVP_CipherUpdate(context, buffer.data(), &written, buffer.data(),
                         static_cast<int>(buffer.size())) != 1 ||
        EVP_CipherFinal_ex(context, buffer.data() + written, &tail) != 1) {
        return Fail(error, "AES encryption failed");
    }
    out.resize(4 * ((buffer.size() + 2) / 3));
    if (!buffer.empty()) {
        const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                           buffer.data(), static_cast<int>(buffer.size()));
        out.resize(static_cast<std::size_t>(length));
    }
    return true;
}

std::optional<std::string> DecryptText(std::string_view base64, std::string_view passPhrase,
                                       std::string_view salt, std::string_view iv,
                                       std::string* error) {
    auto cipher = Base64Decode(base64, error);
    if (!cipher) return std::nullopt;
    const Bytes& key = SaveKey(passPhrase, salt);
    auto plain = DecryptAes128Cbc(*cipher, key, BytesOf(iv), error);
    if (!plain) return std::nullopt;
    // The padding's length is unknown, so all zero bytes at the end go: 32 bytes ending in 12
    // zeros give a text of 20.
    std::size_t end = plain->size();
    while (end > 0 && (*plain)[end - 1] == 0) --end;
    std::string text(reinterpret_cast<const char*>(plain->data()), end);
    OPENSSL_cleanse(plain->data(), plain->size());
    return text;
}

}  // namespace Crypto

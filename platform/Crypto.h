// Cryptography of the save file, on OpenSSL libcrypto: PBKDF2-HMAC-SHA1 key derivation,
// AES-128-CBC with zero padding, and Base64. Generic: the pass phrase, salt and initialisation
// vector are arguments; the save's values come from the build settings, passed by the data layer.
//
// The save file is Base64(AES-128-CBC(key, iv, plain text + 0..15 zero bytes)), with the key
// PBKDF2-HMAC-SHA1(pass phrase, salt, 1000 iterations, 16 bytes). EncryptText / DecryptText do
// the whole round; the other operations are its steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Crypto {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int KeyIterations = 1000;      // PBKDF2 rounds of the save key
inline constexpr std::size_t KeyLength = 16;    // AES-128
inline constexpr std::size_t BlockLength = 16;  // AES block, and the IV's length

// The bytes of a text, as the cipher operations take them.
inline std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// PBKDF2-HMAC-SHA1 (RFC 2898) of the password's and salt's bytes. Used by tests and by
// SaveKey; false and a message when OpenSSL refuses (e.g. zero iterations).
bool Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                    std::size_t length, Bytes& key, std::string* error = nullptr);

// The 16-byte AES key of this pass phrase and salt (1000 iterations), derived on first use and
// kept for the rest of the process. Called by EncryptText/DecryptText on every save and load.
const Bytes& SaveKey(std::string_view passPhrase, std::string_view salt);

// AES-128-CBC encryption with zero padding: the plain text is filled with zero bytes up to a
// multiple of 16, and one that is already a multiple gets no extra block (32 bytes give 32,
// 33 give 48, none give none). Key and IV must be 16 bytes.
std::optional<Bytes> EncryptAes128Cbc(std::span<const std::uint8_t> plain,
                                      std::span<const std::uint8_t> key,
                                      std::span<const std::uint8_t> iv,
                                      std::string* error = nullptr);

// AES-128-CBC decryption removing no padding; the cipher text must be a multiple of 16 bytes.
std::optional<Bytes> DecryptAes128Cbc(std::span<const std::uint8_t> cipher,
                                      std::span<const std::uint8_t> key,
                                      std::span<const std::uint8_t> iv,
                                      std::string* error = nullptr);

// Standard Base64 with '=' padding, on one line.
std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Decodes Base64. Whitespace anywhere is ignored (a save opened in an editor may gain a line
// break); any other character outside the alphabet, bad padding or a length that is not a
// multiple of 4 is an error.
std::optional<Bytes> Base64Decode(std::string_view text, std::string* error = nullptr);

// The save's encryption: Base64 of the AES cipher text of `plainText`, with the key from
// SaveKey(passPhrase, salt). Called by the data layer before writing pp.dat.
std::optional<std::string> EncryptText(std::string_view plainText, std::string_view passPhrase,
                                       std::string_view salt, std::string_view iv,
                                       std::string* error = nullptr);

// The same encryption as EncryptText, for a caller that encodes many times (the save worker):
// the plain text is padded and encrypted in place in a buffer kept between calls, and the
// Base64 text written into `out`, whose capacity is reused. Not shared between threads.
class TextEncryptor {
public:
    TextEncryptor();
    ~TextEncryptor();
    TextEncryptor(const TextEncryptor&) = delete;
    TextEncryptor& operator=(const TextEncryptor&) = delete;

    bool Encrypt(std::string_view plainText, std::string_view passPhrase, std::string_view salt,
                 std::string_view iv, std::string& out, std::string* error = nullptr);

private:
    struct State;
    State* _state;
};

// The inverse: Base64-decode, decrypt, and strip every trailing NUL. Called by the data layer
// on the text of pp.dat; the result is not checked further (the JSON reader judges it).
std::optional<std::string> DecryptText(std::string_view base64, std::string_view passPhrase,
                                       std::string_view salt, std::string_view iv,
                                       std::string* error = nullptr);

}  // namespace Crypto

// The save file's encryption: Base64 of AES-128-CBC cipher text with zero padding, the key
// derived from a pass phrase with PBKDF2-HMAC-SHA1 (1000 rounds) and the build's salt, the
// initialisation vector the build's VIKey. The key is derived once per process (Crypto::SaveKey).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class AES {
public:
    static constexpr int KeyLength = 128;  // bits

    AES() = delete;

    // The salt and initialisation vector of this build (16 characters each).
    static std::string_view SaltKey();
    static std::string_view VIKey();

    // The Base64 text of the cipher text of `value`'s UTF-8 bytes; nullopt and a message when
    // the cipher refuses (it does not for valid build settings).
    static std::optional<std::string> Encrypt(std::string_view value, std::string_view password,
                                              std::string* error = nullptr);
    static std::optional<std::string> Encrypt(std::span<const std::uint8_t> value,
                                              std::string_view password,
                                              std::string* error = nullptr);
    // The plain text of Base64 cipher text, with every trailing NUL removed; nullopt and a
    // message for text that is not Base64 or not whole cipher blocks.
    static std::optional<std::string> Decrypt(std::string_view value, std::string_view password,
                                              std::string* error = nullptr);
};

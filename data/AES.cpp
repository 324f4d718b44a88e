// The save encryption on the platform's cryptography, with the build's salt and IV.
#include "data/AES.h"

#include <BuildSettings.h>

#include "platform/Crypto.h"

// Passes save text to the platform's cipher together with the build's salt and initialisation
// vector, so callers supply just a value and a pass phrase. Both directions take these constants
// from the same two accessors, which is what lets Decrypt read back what Encrypt produced.
std::string_view AES::SaltKey() {
    return BuildSettings::SaltKey;
}
std::string_view AES::VIKey() {
    return BuildSettings::VIKey;
}

std::optional<std::string> AES::Encrypt(std::string_view value, std::string_view password,
                                        std::string* error) {
    return Crypto::EncryptText(value, password, SaltKey(), VIKey(), error);
}

std::optional<std::string> AES::Encrypt(std::span<const std::uint8_t> value,
                                        std::string_view password, std::string* error) {
    // This is a view, not a copy; its explicit length keeps NUL bytes inside the data.
    const std::string_view text(reinterpret_cast<const char*>(value.data()), value.size());
    return Crypto::EncryptText(text, password, SaltKey(), VIKey(), error);
}

std::optional<std::string> AES::Decrypt(std::string_view value, std::string_view password,
                                        std::string* error) {
    return Crypto::DecryptText(value, password, SaltKey(), VIKey(), error);
}

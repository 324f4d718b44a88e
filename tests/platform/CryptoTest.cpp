// Save cryptography against published vectors (RFC 6070, NIST SP 800-38A, RFC 4648), the zero
// padding's length rules and a save-shaped text checked against the openssl command line.
#include "platform/Crypto.h"

#include <gtest/gtest.h>

namespace {

// Runs fixed inputs through each layer of the save format, from the bottom up: key derivation, the
// cached save key, AES-128 in CBC mode with zero filling, and the text calls that join these with
// Base64. Hex and FromHex turn bytes into readable digits and back, so expected values can be
// written as published. Failing calls return an empty or false result and may fill an optional
// error string, which the tests search for a telling phrase. Lengths and exact bytes both matter,
// since stored saves depend on them.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Reads two digits a byte and ignores an odd last one: "2b7" gives just 0x2b. The bound is written
// i + 1 < size because size - 1 would wrap round on empty input. A pair that doesn't start like a
// number makes std::stoi throw.
Crypto::Bytes FromHex(std::string_view hex) {
    Crypto::Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

TEST(Crypto, Pbkdf2MatchesRfc6070Vectors) {
    using namespace std::string_view_literals;
    struct Case {
        // Views carry their length, so the case with embedded NULs passes all 9 bytes of
        // "pass\0word"; a plain C string would end after 4.
        std::string_view Password, Salt;
        int Iterations;
        std::size_t Length;
        const char* Key;
    };
    // RFC 6070 lists 20-byte keys; the save uses 16, which is the same stream's prefix.
    const Case cases[] = {
        {"password", "salt", 1, 16, "0c11cdaab8fcfbcbab7245b3d2962834"},
        {"password", "salt", 2, 16, "eaf6063066eac373e8e9208159e7c5bf"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {"pass\0word"sv, "sa\0lt"sv, 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        Crypto::Bytes key;
        ASSERT_TRUE(Crypto::Pbkdf2HmacSha1(c.Password, c.Salt, c.Iterations, c.Length, key));
        EXPECT_EQ(Hex(key), c.Key) << c.Password << " x" << c.Iterations;
    }
    Crypto::Bytes key;
    std::string error;
    // Zero iterations must be refused with a message, not yield a key.
    EXPECT_FALSE(Crypto::Pbkdf2HmacSha1("p", "s", 0, 16, key, &error));
    EXPECT_FALSE(error.empty());
}

TEST(Crypto, SaveKeyIsDerivedOnceAndIsThePbkdf2Key) {
    const Crypto::Bytes& first = Crypto::SaveKey("password", "salt");
    const Crypto::Bytes& again = Crypto::SaveKey("password", "salt");
    // Compares addresses, not contents: a repeated call must hand back the same stored key.
    EXPECT_EQ(&first, &again);
    Crypto::Bytes expected;
    // Pins the save key to 1000 iterations and 16 bytes. Changing either number gives another key,
    // and existing saves would no longer decrypt.
    ASSERT_TRUE(Crypto::Pbkdf2HmacSha1("password", "salt", 1000, 16, expected));
    EXPECT_EQ(first, expected);
    // The first reference is still read after another salt's key is derived, so a new entry must
    // not move or overwrite an older one.
    EXPECT_NE(Crypto::SaveKey("password", "salt2"), first);
}

TEST(Crypto, AesCbcMatchesNistVector) {
    const auto key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    // Two whole blocks: the second checks the chaining to the first, and no filler is added, so
    // decryption gives back exactly these bytes.
    const auto plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const auto cipher = Crypto::EncryptAes128Cbc(plain, key, iv);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(Hex(*cipher), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
    const auto back = Crypto::DecryptAes128Cbc(*cipher, key, iv);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, plain);
}

TEST(Crypto, ZeroPaddingFillsOnlyTheLastBlock) {
    struct Case {
        std::size_t PlainBytes, CipherBytes, Base64Chars;
    };
    // Sizes round up to 16, then Base64 takes 4 characters for each 3 bytes begun: 17 bytes become
    // 32, and 32 become 4 * 11 = 44. Full blocks stay as they are, where PKCS#7 would add another,
    // and empty text gives no cipher text at all.
    const Case cases[] = {{0, 0, 0},    {1, 16, 24},  {15, 16, 24}, {16, 16, 24},
                          {17, 32, 44}, {32, 32, 44}, {33, 48, 64}};
    const auto key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    for (const Case& c : cases) {
        const std::string plain(c.PlainBytes, 'x');
        const auto cipher = Crypto::EncryptAes128Cbc(Crypto::BytesOf(plain), key, iv);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(cipher->size(), c.CipherBytes) << c.PlainBytes;
        EXPECT_EQ(Crypto::Base64Encode(*cipher).size(), c.Base64Chars) << c.PlainBytes;
        // The filler is zero bytes, visible after a raw decryption.
        const auto back = Crypto::DecryptAes128Cbc(*cipher, key, iv);
        ASSERT_TRUE(back);
        EXPECT_EQ(std::string(back->begin(), back->begin() + c.PlainBytes), plain);
        // Starts just past the text, so it checks 15 bytes for a 1-byte text and none for 0, 16 or
        // 32.
        for (std::size_t i = c.PlainBytes; i < back->size(); ++i) EXPECT_EQ((*back)[i], 0);
    }
}

TEST(Crypto, EncryptTextMatchesTheOpensslCommandLine) {
    // openssl enc -aes-128-cbc -nopad, with the key from Python's hashlib.pbkdf2_hmac('sha1',
    // pass, salt, 1000, 16) and the 54-byte text zero-filled to 64 bytes.
    const std::string plain = "{\n    \"EnableMusic\": true,\n    \"EnableSounds\": false\n}";
    const char* expected =
        "AskYZJ7LDNIlS7hhNFGIH40RUeVI1skfrUTTAitf82iGzvEW9MHHXJ46H0QbmAVsfJHYKNb2EdC8L+xKITyVCQ==";
    // Salt and initialisation vector are both 16 characters, so swapping them would pass a length
    // check; only the fixed expected text reveals it.
    const auto text =
        Crypto::EncryptText(plain, "glasswright-sand01", "gw-salt-0123abcd", "gw-iv-4567efghij");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, expected);
    const auto back =
        Crypto::DecryptText(expected, "glasswright-sand01", "gw-salt-0123abcd", "gw-iv-4567efghij");
    ASSERT_TRUE(back);
    // The 64 - 54 = 10 filler bytes must be gone again.
    EXPECT_EQ(*back, plain);
}

TEST(Crypto, DecryptTextStripsEveryTrailingNul) {
    using namespace std::string_view_literals;
    // The view holds 5 bytes, two of them real NULs. Filling adds 11 more, and nothing marks where
    // the text ended, so decryption drops all 13. Text ending in NUL therefore can't survive a
    // round trip.
    const auto text =
        Crypto::EncryptText("abc\0\0"sv, "pass", "0123456789abcdef", "fedcba9876543210");
    ASSERT_TRUE(text);
    const auto back = Crypto::DecryptText(*text, "pass", "0123456789abcdef", "fedcba9876543210");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, "abc");
}

TEST(Crypto, CipherRefusesWrongKeyAndIvLengthsAndPartialBlocks) {
    // One string serves all three calls. Each check looks for a different phrase, so a message
    // left over from an earlier call would fail.
    std::string error;
    const auto key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    EXPECT_FALSE(
        Crypto::EncryptAes128Cbc(Crypto::BytesOf("x"), key, Crypto::BytesOf("short"), &error));
    EXPECT_NE(error.find("initialisation vector"), std::string::npos) << error;
    // The valid key stands in as a 16-byte initialisation vector, leaving the 1-byte key as the
    // only mistake.
    EXPECT_FALSE(Crypto::EncryptAes128Cbc(Crypto::BytesOf("x"), Crypto::BytesOf("k"), key, &error));
    EXPECT_NE(error.find("16-byte key"), std::string::npos) << error;
    // Base64 of 5 bytes decodes fine but is no cipher text.
    EXPECT_FALSE(
        Crypto::DecryptText("aGVsbG8=", "pass", "0123456789abcdef", "fedcba9876543210", &error));
    EXPECT_NE(error.find("16-byte blocks"), std::string::npos) << error;
}

TEST(Crypto, Base64MatchesRfc4648AndToleratesLineBreaks) {
    // Lengths 0 to 6 cover each remainder by 3: one byte over ends in "==", two in "=", none in no
    // padding.
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Crypto::Base64Encode(Crypto::BytesOf(plain)), encoded);
        const auto decoded = Crypto::Base64Decode(encoded);
        // Empty input must succeed with zero bytes; it is not a failure.
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
    // Line breaks are skipped both between groups and at the end, and don't count towards the
    // length.
    const auto wrapped = Crypto::Base64Decode("Zm9v\r\nYmFy\n");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(std::string(wrapped->begin(), wrapped->end()), "foobar");
}

TEST(Crypto, Base64RefusesInvalidText) {
    // Only "Zm9" and "Zg===" have a length that isn't a multiple of 4. The rest must be caught by
    // their characters or by where the padding stands, including the URL-safe '-' and bytes above
    // 127, which are negative where char is signed.
    const char* cases[] = {
        "Zm9v!A==", "Zm9", "Zm=v", "====", "Zg===", "Zm9v\xc3\xa9xx", "Z-9v", "=Zm9"};
    for (const char* text : cases) {
        // Fresh for each case, so an earlier message can't satisfy the check.
        std::string error;
        EXPECT_FALSE(Crypto::Base64Decode(text, &error)) << text;
        EXPECT_NE(error.find("not Base64"), std::string::npos) << text;
    }
}

}  // namespace

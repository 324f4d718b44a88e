// The save decoder. The first byte chooses what the rest is: the text of pp.dat (Base64 of the
// cipher text) or the decrypted JSON record. A record that reads must survive a round trip:
// written again and read back it gives the same text.
#include <BuildSettings.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "data/AES.h"
#include "data/PlayerPrefsDataObject.h"
#include "platform/Json.h"

namespace {

void CheckRoundTrip(std::string_view json) {
    PlayerPrefsDataObject first;
    if (!PlayerPrefsDataObject::Parse(json, first)) return;
    PlayerPrefsDataObject::MissingCoreField(json);
    first.SyncListsFromMaps();
    const std::string written = JsonUtility::ToJson(first, true);
    PlayerPrefsDataObject second;
    std::string error;
    if (!PlayerPrefsDataObject::Parse(written, second, &error)) {
        FuzzSupport::Fail("a record the game wrote does not read back: " + error);
    }
    second.SyncListsFromMaps();
    if (JsonUtility::ToJson(second, true) != written) {
        FuzzSupport::Fail("a record changed on its way through a save and a load");
    }
    const auto cipher = AES::Encrypt(written, BuildSettings::SavePassPhrase);
    if (!cipher || AES::Decrypt(*cipher, BuildSettings::SavePassPhrase) != written) {
        FuzzSupport::Fail("the encrypted save does not decrypt to the record");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzSupport::Prepare();
    if (size == 0) return 0;
    const auto rest = FuzzSupport::Text(data + 1, size - 1);
    if (data[0] & 1) {
        const auto plain = AES::Decrypt(rest, BuildSettings::SavePassPhrase);
        if (plain) CheckRoundTrip(*plain);
    } else {
        CheckRoundTrip(rest);
    }
    return 0;
}

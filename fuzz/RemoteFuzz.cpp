// The remote configuration over the shipped defaults: a refused document changes no value; an
// accepted one changes only the parameters it names, each to the last value given for it.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "data/DataManager.h"
#include "data/NetworkDataObject.h"

namespace {

std::map<int, int> Values(const NetworkDataObject& data) {
    std::map<int, int> values;
    for (int p = 0; p <= 14; ++p) values[p] = data.GetParam(static_cast<NewtorkDataParam>(p));
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzSupport::Prepare();
    const auto text = FuzzSupport::Text(data, size);
    NetworkDataObject network = DataManager::NetworkData();
    const std::map<int, int> before = Values(network);
    std::string error;
    const bool accepted = network.ParseUpdate(text, &error);
    const std::map<int, int> after = Values(network);
    if (!accepted) {
        if (after != before) FuzzSupport::Fail("a refused document changed a value: " + error);
        return 0;
    }
    // What the document names, read by a reader of its own.
    std::map<int, int> named;
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_object() && document.contains("NP") && document["NP"].is_array()) {
        for (const auto& entry : document["NP"]) {
            // A key the entry lacks reads as 0, as for every record (an entry without P sets
            // parameter 0, None).
            if (!entry.is_object()) continue;
            const long long p =
                entry.contains("P") && entry["P"].is_number() ? entry["P"].get<long long>() : 0;
            const long long v =
                entry.contains("V") && entry["V"].is_number() ? entry["V"].get<long long>() : 0;
            if (p >= 0 && p <= 14) named[static_cast<int>(p)] = static_cast<int>(v);
        }
    }
    for (const auto& [p, value] : after) {
        const auto name = named.find(p);
        const int expected = name == named.end() ? before.at(p) : name->second;
        if (value != expected) {
            FuzzSupport::Fail("parameter " + std::to_string(p) + " is " + std::to_string(value) +
                              ", expected " + std::to_string(expected));
        }
    }
    return 0;
}

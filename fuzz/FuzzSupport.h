// What the fuzz targets share: a quiet log, a private data directory, the shipped content
// document as the catalogue, and the bytes of an input as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace FuzzSupport {

// Once per process: silences the log, points the data directory at a fresh temporary one and
// the catalogue at the shipped content (GW_SOURCE_DIR, or the directory given at build time).
void Prepare();

inline std::string_view Text(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Stops the process with a message: the property a target checks does not hold.
[[noreturn]] void Fail(const std::string& what);

}  // namespace FuzzSupport

// The fuzz targets' shared set-up.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/DataManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Storage.h"

#ifndef GW_FUZZ_SOURCE_DIR
#define GW_FUZZ_SOURCE_DIR "."
#endif

namespace FuzzSupport {

void Prepare() {
    // The targets call this for each input, so the flag keeps the set-up to the first call.
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    PlatformLog::SetQuiet(true);
    PlatformLog::SetSink([](LogLevel, std::string_view) {});
    const char* env = std::getenv("GW_SOURCE_DIR");
    // An empty variable counts as unset.
    const std::string source = env && *env ? env : GW_FUZZ_SOURCE_DIR;
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // literal.
    char pattern[] = "/tmp/gw-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) Fail("cannot make a data directory");
    Storage::SetDataDirectory(pattern);
    Resources::SetAssetsDirectory(source + "/assets");
    std::ifstream in(source + "/assets/data.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The text must be handed over before Start, which loads it.
    DataManager::SetContentTextForNextStart(text.str());
    if (!DataManager::Start()) Fail("the shipped content does not load from " + source);
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz property broken: %s\n", what.c_str());
    // Aborting, not exiting, makes a fuzzer such as libFuzzer record the input as a crash.
    std::abort();
}

}  // namespace FuzzSupport

// Font lookup with FcFontMatch; the match is the closest installed font, not necessarily the
// family asked for, which is what a player without DejaVu wants.
#include "platform/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include "platform/Log.h"

namespace FontLocator {

std::string Find(const std::string& pattern) {
    if (!FcInit()) {
        PlatformLog::Write(LogLevel::Warning, "fontconfig cannot start; no text will be drawn");
        return {};
    }
    std::string file;
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (query) {
        FcConfigSubstitute(nullptr, query, FcMatchPattern);
        FcDefaultSubstitute(query);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, query, &result);
        if (match) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
                file = reinterpret_cast<const char*>(path);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(query);
    }
    if (file.empty()) {
        PlatformLog::Write(LogLevel::Warning,
                           "No font file matches \"" + pattern + "\"; no text will be drawn");
    }
    return file;
}

}  // namespace FontLocator

// A fresh directory under $TMPDIR for one test, removed with everything in it afterwards.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TempDirectory {
public:
    TempDirectory() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/gw-test-XXXXXX";
        if (::mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempDirectory() {
        if (_path.empty()) return;
        // Tests may leave read-only folders behind; make them removable first.
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(_path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored)) ::chmod(it->path().c_str(), 0700);
        }
        ::chmod(_path.c_str(), 0700);
        std::filesystem::remove_all(_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

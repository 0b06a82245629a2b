// A private temporary folder for one test, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/file_io.h"

namespace veltrana {

class TTempDir {
  public:
    TTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrana-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TTempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return path_; }

    // Writes bytes to name in the folder and returns the full path.
    std::string Write(const std::string& name, std::string_view bytes) const {
        const std::string full = path_ + "/" + name;
        WriteFileAtomic(full, bytes);
        return full;
    }

  private:
    std::string path_;
};

}  // namespace veltrana

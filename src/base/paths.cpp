/*
 * Checks for a regular file through stat, and cuts names and extensions out of path strings
 * without touching the disk.
 */
#include "base/paths.h"

#include <sys/stat.h>

namespace veltrana {

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExtractFileExt(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A dot in a folder name doesn't count: in "a.b/c" the dot is at 1 but the name starts at 4.
    if (dot == std::string::npos || dot < nameStart) return {};
    return path.substr(dot);
}

std::string ExtractFileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace veltrana

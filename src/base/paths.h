// File names and paths as byte strings.
#pragma once

#include <string>

namespace veltrana {

// True when a regular file (not a folder) exists at path.
bool FileExists(const std::string& path);

// The extension of the file-name part, from its last "." on, dot included;
// empty when the file name has no dot.
std::string ExtractFileExt(const std::string& path);

// The part of path after its last "/".
std::string ExtractFileName(const std::string& path);

}  // namespace veltrana

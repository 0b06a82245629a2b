// Errors that the program reports to the user in an error box. Each carries
// the complete message; the window's application-wide handler shows what()
// and the command line prints it.
#pragma once

#include <stdexcept>
#include <string>

namespace veltrana {

class EVeltranaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file that exists but cannot be read.
class EFOpenError : public EVeltranaError {
  public:
    explicit EFOpenError(const std::string& path) : EVeltranaError("Cannot open file " + path) {}
};

// A file that cannot be written (folder not writable, disk full, ...).
class EFCreateError : public EVeltranaError {
  public:
    explicit EFCreateError(const std::string& path) : EVeltranaError("Cannot create file " + path) {}
};

}  // namespace veltrana

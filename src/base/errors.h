// Errors that the program reports to the user in an error box. Each carries
// the complete message; the window's application-wide handler shows what()
// and the command line prints it. A file error names its cause after the
// message when one is known ("Cannot open file notes.txt: Permission
// denied").
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

namespace veltrana {

class EVeltranaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The cause of a file error that is not a system error number's.
inline constexpr char kNotRegularFile[] = "not a regular file";

// The system's words for an errno value ("Permission denied"); safe on any
// thread, unlike strerror.
inline std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// message, then ": " and the cause when there is one.
inline std::string WithCause(std::string message, const std::string& cause) {
    if (!cause.empty()) message += ": " + cause;
    return message;
}

// A file that does not exist or cannot be read.
class EFOpenError : public EVeltranaError {
  public:
    explicit EFOpenError(const std::string& path, const std::string& cause = {})
        : EVeltranaError(WithCause("Cannot open file " + path, cause)) {}
};

// A file that cannot be written (folder not writable, disk full, ...).
class EFCreateError : public EVeltranaError {
  public:
    explicit EFCreateError(const std::string& path, const std::string& cause = {})
        : EVeltranaError(WithCause("Cannot create file " + path, cause)) {}
};

// A document that cannot be held in memory: its size is beyond what the
// machine can give, or memory ran out while it was read or analysed.
class EReadError : public EVeltranaError {
  public:
    static EReadError TooLarge(const std::string& path, uint64_t size) {
        return EReadError(path + ": too large to read (" + std::to_string(size) + " bytes)");
    }
    static EReadError OutOfMemory(const std::string& path) { return EReadError(path + ": not enough memory"); }

  private:
    using EVeltranaError::EVeltranaError;
};

// A document whose structure is damaged, or hostile (a ZIP bomb, an entry
// outside the archive, an XML entity declaration, ...).
class EDamagedDocument : public EVeltranaError {
  public:
    explicit EDamagedDocument(const std::string& path) : EVeltranaError(path + ": damaged or unsafe document") {}
    // A document whose reader spent its whole budget of time or memory.
    static EDamagedDocument TooMuchWork(const std::string& path) {
        return EDamagedDocument(path + ": damaged or unsafe document (too much work)", 0);
    }

  private:
    EDamagedDocument(const std::string& message, int) : EVeltranaError(message) {}
};

// A document that can be read only with its password (.docx, .odt, PDF).
class ELockedDocument : public EVeltranaError {
  public:
    explicit ELockedDocument(const std::string& path) : EVeltranaError(path + ": password-protected document") {}
};

// A reading that the user stopped; the window shows no message for it.
class EReadCancelled : public EVeltranaError {
  public:
    explicit EReadCancelled(const std::string& path) : EVeltranaError(path + ": reading cancelled") {}
};

// A binary file that is no document the program reads (an image, an
// archive, a PDF that cannot be read, ...).
class ENotTextDocument : public EVeltranaError {
  public:
    explicit ENotTextDocument(const std::string& path) : EVeltranaError(path + ": not a text document") {}
};

// A document on a reader's route (.docx, .odt, .epub, Markdown, PDF) whose
// reader, a module of its own beside the program, cannot be loaded; why says
// what the loader found.
class EReaderUnavailable : public EVeltranaError {
  public:
    EReaderUnavailable(const std::string& path, const std::string& why)
        : EVeltranaError(path + ": the reader for this document could not be loaded (" + why + ")") {}
};

}  // namespace veltrana

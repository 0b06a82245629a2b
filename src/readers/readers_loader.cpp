#include "readers/readers_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <mutex>

namespace veltrana {

namespace {

// The module's path relative to the folder of the running program, set by
// the build from the install layout (bin -> lib/veltrana).
constexpr const char* kModuleFromProgram = VELTRANA_READERS_MODULE;

std::mutex loadMutex;
std::atomic<VeltranaReadDocument> entryPoint{nullptr};
std::vector<std::string> givenPaths;  // by SetReadersModulePaths; guarded by loadMutex

// Where the module of this program lives; empty when the running program
// cannot be found.
std::string ReadersModulePath() {
    char exe[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof exe) return "";
    const std::filesystem::path program(std::string(exe, static_cast<size_t>(length)));
    return (program.parent_path() / kModuleFromProgram).lexically_normal().string();
}

std::string LastDlError(const char* fallback) {
    const char* error = dlerror();
    return error ? error : fallback;
}

// The first of the given paths at which a file exists, or the last one.
std::string GivenModulePath() {
    for (const std::string& path : givenPaths) {
        if (access(path.c_str(), F_OK) == 0) return path;
    }
    return givenPaths.back();
}

// The module's file as the paths given or the running program say; empty
// when the running program cannot be found. Called with loadMutex held.
std::string ModuleFile() {
    return givenPaths.empty() ? ReadersModulePath() : GivenModulePath();
}

VeltranaReadDocument Load(std::string& problem) {
    return LoadReadersModule(ModuleFile(), problem);
}

}  // namespace

VeltranaReadDocument LoadReadersModule(const std::string& path, std::string& problem) {
    if (path.empty()) {
        problem = "the running program cannot be found";
        return nullptr;
    }
    // Bound now, so that a module with a missing symbol is refused here
    // rather than failing in the middle of a document; local, so that the
    // format libraries' names never mix with the program's.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        problem = LastDlError(path.c_str());
        return nullptr;
    }
    // The module is never closed: the format libraries keep process-wide
    // state, and the memory checker reports the leaks of a closed module
    // without their place.
    const auto* abi = static_cast<const int*>(dlsym(module, kReadersAbiSymbol));
    if (abi == nullptr) {
        problem = path + ": no " + kReadersAbiSymbol;
        return nullptr;
    }
    if (*abi != VELTRANA_READERS_ABI) {
        problem = path + ": version " + std::to_string(*abi) + " where " + std::to_string(VELTRANA_READERS_ABI) +
                  " is needed";
        return nullptr;
    }
    auto* read = reinterpret_cast<VeltranaReadDocument>(dlsym(module, kReadDocumentSymbol));
    if (read == nullptr) problem = path + ": no " + kReadDocumentSymbol;
    return read;
}

std::string ReadersModuleFile() {
    std::lock_guard<std::mutex> lock(loadMutex);
    return ModuleFile();
}

void SetReadersModulePaths(std::vector<std::string> paths) {
    std::lock_guard<std::mutex> lock(loadMutex);
    givenPaths = std::move(paths);
}

VeltranaReadDocument ReadersEntryPoint(std::string& problem) {
    if (VeltranaReadDocument read = entryPoint.load(std::memory_order_acquire)) return read;
    std::lock_guard<std::mutex> lock(loadMutex);
    if (VeltranaReadDocument read = entryPoint.load(std::memory_order_relaxed)) return read;
    VeltranaReadDocument read = Load(problem);
    entryPoint.store(read, std::memory_order_release);
    return read;
}

}  // namespace veltrana

// The readers' module as the analysis finds it: at a fixed place relative to
// the running program (the build tree's bin/ and tests/ and the installed
// bin/ alike) or where a library loaded into another program says, never
// through the environment or the current folder. It is
// loaded on first use, once for all threads, and stays loaded.
#pragma once

#include <string>
#include <vector>

#include "readers/readers_abi.h"

namespace veltrana {

// The module's entry point, or nullptr when the module cannot be loaded (it
// is missing, damaged, or of another version), with why in problem. A
// failed load is tried again on the next call.
VeltranaReadDocument ReadersEntryPoint(std::string& problem);

// For a library loaded into another program (the Python module), whose
// running program says nothing of where the module is: the candidate paths
// of the module, tried in order before the first document is read.
void SetReadersModulePaths(std::vector<std::string> paths);

// Where the module is, as ReadersEntryPoint would load it (empty when the
// running program cannot be found), for a process that loads it itself.
std::string ReadersModuleFile();

// Loads the module at path (again, when it is loaded already) and gives its
// entry point, or nullptr with why in problem.
VeltranaReadDocument LoadReadersModule(const std::string& path, std::string& problem);

}  // namespace veltrana

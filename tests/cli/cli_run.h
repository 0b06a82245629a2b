// RunCli in this process with captured streams, for the command line's tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace veltrana {

struct TCliRun {
    int code;
    std::string out, err;
};

// Runs the command line with args and input as standard input.
inline TCliRun RunCliCaptured(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = RunCli(args, in, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace veltrana

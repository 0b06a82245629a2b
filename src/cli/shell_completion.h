// The bash completion of veltrana-cli, made from its option table: the
// options after a dash, the choices of an option that has few (--type), and
// file names everywhere else.
#pragma once

#include <string>

namespace veltrana {

// The script that bash-completion loads for veltrana-cli.
std::string BashCompletionScript();

}  // namespace veltrana

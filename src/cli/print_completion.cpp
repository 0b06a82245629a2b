// Writes the bash completion of veltrana-cli. The build runs it, so that the
// installed completion offers what the option table holds.
#include <iostream>

#include "cli/shell_completion.h"

int main() {
    std::cout << veltrana::BashCompletionScript();
    return std::cout.good() ? 0 : 1;
}

/*
 * Builds the bash completion script from the table CliOptions(), so an option added there is
 * completed without a change here. One pass gathers the names to offer after a dash and a case
 * branch for each option that takes a value. These pieces are then set into the fixed text of a
 * single shell function.
 */
#include "cli/shell_completion.h"

#include "cli/cli_options.h"

namespace veltrana {

namespace {

// The words end up unquoted inside a double-quoted shell string that compgen splits at white
// space, so they must hold no spaces, quotes or dollar signs.
std::string Joined(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// The option's names as a pattern of a case branch: "-j|--jobs".
std::string CasePattern(const TCliOption& option) {
    return option.Short.empty() ? std::string(option.Long) : std::string(option.Short) + "|" + std::string(option.Long);
}

}  // namespace

std::string BashCompletionScript() {
    std::vector<std::string> names;
    std::string valueCases;
    for (const TCliOption& option : CliOptions()) {
        names.emplace_back(option.Long);
        // A short name kept out of the help is not offered, but CasePattern still matches it, so
        // its value is completed once typed.
        if (!option.Short.empty() && option.ShortInHelp) names.emplace_back(option.Short);
        if (option.Value.empty()) continue;
        // A value of few choices is completed from them; any other value (a
        // word, a number) has nothing to offer.
        valueCases += "        " + CasePattern(option) + ")\n";
        valueCases += option.Choices.empty() ? "            return\n"
                                             : "            mapfile -t COMPREPLY < <(compgen -W \"" +
                                                   Joined(option.Choices) + "\" -- \"$cur\")\n            return\n";
        valueCases += "            ;;\n";
    }
    // The file name fallback is switched on last, so the returns in the case branches and after a
    // dash skip it.
    return "# bash completion for veltrana-cli, made from its option table\n"
           "_veltrana_cli() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    COMPREPLY=()\n"
           "    case $prev in\n" +
           valueCases +
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        mapfile -t COMPREPLY < <(compgen -W \"" +
           Joined(names) +
           "\" -- \"$cur\")\n"
           "        return\n"
           "    fi\n"
           "    compopt -o default\n"
           "}\n"
           "complete -F _veltrana_cli veltrana-cli\n";
}

}  // namespace veltrana

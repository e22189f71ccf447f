// mirelta-cli: the command-line front end of Mirelta. The first argument
// names a command from the table in Commands.cpp; the rest belong to it.
#include <cstdio>
#include <new>
#include <string_view>

#include "Commands.h"
#include "TemporaryFiles.h"

namespace {

int Run(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    const std::string_view first = argv[1];
    if (first == "-h" || first == "--help") {
        PrintUsage(stdout);
        return FinishOutput(kExitOk);
    }
    if (first == "--version") {
        std::printf("%s %s\n", kProgramName, MIRELTA_VERSION);
        return FinishOutput(kExitOk);
    }
    if (first.size() > 1 && first.front() == '-') {
        std::fprintf(stderr, "%s: unknown option '%s'\nTry '%s --help'.\n", kProgramName, argv[1], kProgramName);
        return kExitUsage;
    }
    const CliCommand* command = FindCommand(first);
    if (!command) {
        std::fprintf(stderr, "%s: unknown command '%s'\nTry '%s --help'.\n", kProgramName, argv[1], kProgramName);
        return kExitUsage;
    }
    return RunCommand(*command, argc - 2, argv + 2);
}

} // namespace

int main(int argc, char** argv)
{
    // A file being saved is removed when the tool is interrupted.
    CTemporaryFiles::InstallSignalHandlers();
    // Only a request the machine cannot meet throws; it ends the run with a
    // message instead of an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", kProgramName);
        return kExitFailure;
    }
}

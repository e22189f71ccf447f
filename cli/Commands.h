// The command table of mirelta-cli. A command is a name, a line of help for
// the tool's usage, its operands, the rest of its --help text and the
// handler that runs it; argument checking is shared, so adding a command
// means adding one entry and one handler.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kProgramName = "mirelta-cli";

enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,   // a file could not be read or written, or has a bad format
    kExitUsage = 2,     // the command line itself is wrong
};

struct CliCommand {
    const char* name;
    const char* summary;    // one line
    const char* operands;   // as in the synopsis, e.g. "FILE"
    size_t operandCount;    // exactly this many are required
    const char* details;    // the body of the command's --help
    int (*handler)(const std::vector<std::string>& operands);
};

std::span<const CliCommand> Commands();
const CliCommand* FindCommand(std::string_view name);

void PrintUsage(std::FILE* out);
void PrintCommandHelp(const CliCommand& command, std::FILE* out);

// Checks a command's arguments (argv holds only those after its name), then
// runs its handler. Returns the process's exit code.
int RunCommand(const CliCommand& command, int argc, char** argv);

// Flushes stdout; a failed write turns success into kExitFailure.
int FinishOutput(int code);

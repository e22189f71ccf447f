// The command table of mirelta-cli. A command is a name, a line of help for
// the tool's usage, its operands and options, the rest of its --help text
// and the handler that runs it; argument checking is shared, so adding a
// command means adding one entry and one handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kProgramName = "mirelta-cli";

enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,   // a file could not be read or written, has a bad format, or a save was refused
    kExitUsage = 2,     // the command line itself is wrong
    kExitSilent = 3,    // saved, but frames whose data the source lacks were written silent
};

struct CliOption {
    const char* name;        // "--erase", "-o"
    const char* valueName;   // "A-B"; nullptr for an option without a value
};

// A command's arguments, checked against its table entry: options keep
// their order, because an edit applies them one after the other.
struct CliArguments {
    struct Option {
        const CliOption* option;
        std::string value;
    };
    std::vector<std::string> operands;
    std::vector<Option> options;
};

struct CliCommand {
    const char* name;
    const char* summary;       // one line
    const char* synopsis;      // what follows the name in the usage line
    const char* operandName;   // "FILE", for "missing FILE"
    size_t minOperands;
    size_t maxOperands;
    std::span<const CliOption> options;
    const char* details;       // the body of the command's --help
    const char* optionHelp;    // its lines for the options, or ""
    int (*handler)(const CliArguments& arguments);
};

std::span<const CliCommand> Commands();
const CliCommand* FindCommand(std::string_view name);

void PrintUsage(std::FILE* out);
void PrintCommandHelp(const CliCommand& command, std::FILE* out);

// Checks a command's arguments (argv holds only those after its name), then
// runs its handler. Returns the process's exit code.
int RunCommand(const CliCommand& command, int argc, char** argv);

// Prints "mirelta-cli COMMAND: MESSAGE" and a pointer to the command's help;
// returns kExitUsage.
int UsageError(const char* command, const std::string& message);

// "1 marker", "2 markers": the count and the noun, in the plural when it
// is not one (nouns whose plural adds an "s").
std::string Counted(uint64_t count, const char* noun);

// "1 of 192 frames was written silent: ...", the warning after a save
// that wrote frames whose data the source lacks.
std::string SilencedText(uint64_t silenced, uint64_t frames);

// Flushes stdout; a failed write turns success into kExitFailure.
int FinishOutput(int code);

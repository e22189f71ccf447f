// The editing commands: `edit` applies operations to one file through the
// document, the way the editor's commands do, and saves the result; `join`
// pastes files one after another.
#pragma once

#include "Commands.h"

CliCommand EditCommand();
CliCommand JoinCommand();

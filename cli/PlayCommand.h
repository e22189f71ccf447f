// `play`: plays a file, or part of it, through the document's play ranges,
// the same path the editor's play commands take, on the desktop's sound
// output (SDL2).
#pragma once

#include "Commands.h"

CliCommand PlayCommand();

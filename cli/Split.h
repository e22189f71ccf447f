// Splitting a recording into tracks: `split` writes them, at markers, at
// silences or at fixed lengths; `silences` lists the silences it would use.
#pragma once

#include "Commands.h"

CliCommand SplitCommand();
CliCommand SilencesCommand();

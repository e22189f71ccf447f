// `loudness` measures files (EBU R 128) and `gain` changes their loudness
// in global_gain steps, losslessly, with ReplayGain tags for players.
#pragma once

#include "Commands.h"

CliCommand LoudnessCommand();
CliCommand GainCommand();

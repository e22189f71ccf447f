// `markers`: lists a file's markers and the chapters of its ID3v2 tag.
#pragma once

#include "Commands.h"

CliCommand MarkersCommand();

// Product version of the executable.
#pragma once

// Filled at start-up from the executable's version block.
extern char ProductVersion[256];

// Reads ProductVersion of the executable `path` (the running one when null) into `version`
// (at most 255 characters). 0 when the version information could be read, 1 otherwise.
int GetProductVersion(const char* path, char* version);

// Requests from outside to end a program that runs in a shell: Ctrl+C, a hang-up of its
// terminal, a termination request. They only raise a flag that the program looks at between
// two exchanges with the sensor, so that an exchange in progress ends on the line and the port
// is closed and given back as it was found. Standard input as the terminal to ask questions on.
#pragma once

#include <string>

// Turns Ctrl+C, hang-up and termination into the flag below (once per process); a closed pipe
// on standard output becomes a failed write instead of ending the process.
void InstallInterruptFlag();
// True once such a request came.
bool InterruptRequested();
// The first request's signal number (1 hang-up, 2 interrupt, 15 termination; on Windows
// Ctrl+C and Ctrl+Break count as 2, closing the console as 1, log-off and shut-down as 15);
// 0 before any came.
int InterruptSignal();
// True when standard input is a terminal, so that a question can be answered there.
bool StandardInputIsTerminal();
// Reads one line of standard input without its line end. false at the end of the input, on
// an error, or when an interrupt request came while waiting for it.
bool ReadStandardInputLine(std::string* line);

// The three standard streams of a process that was started with some of them closed. The
// next file the program opens would take the lowest free descriptor, 0, 1 or 2, and
// everything later written to "standard output" or "standard error" (a result, a library's
// warning) would land in that file: with a serial port, on the sensor's line.
#pragma once

// Opens each of the descriptors 0, 1 and 2 that is closed on the null device (0 for reading,
// 1 and 2 for writing). Called first thing at program start, before any other file is opened.
// True when all three are open afterwards. Windows keeps its standard handles apart from the
// files it opens, so there is nothing to do there.
bool EnsureStandardStreamsOpen();

// Standard input and output pass bytes as they are: on Windows the C run-time would otherwise
// turn every line feed of a customer file or recording line (which end in CR LF already) into
// another CR LF, and drop the CR of what it reads. Nothing to do elsewhere.
void UseBinaryStandardStreams();

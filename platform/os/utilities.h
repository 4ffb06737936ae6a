// Small utilities of the OS layer: paths, the program's folder, random numbers, and number texts
// that never depend on the user's locale.
#pragma once

#include <string>

// Splits `path` into drive (empty on Linux), directory (with trailing separator) and file name.
void SplitPath(const std::string& path, std::string* drive, std::string* directory,
               std::string* fileName);
// Joins a directory and a file name with exactly one separator.
std::string MakePathname(const std::string& directory, const std::string& fileName);
// Folder that holds the running executable (no trailing separator).
std::string GetProjectDir();
// A read-only file delivered with the program: beside the program (the portable folder, the
// build folder) or, installed, in the program's share folder (bin/../share/qvspar). Found
// from the program's own location, whatever the working directory. "" when neither has it.
std::string FindProgramFile(const std::string& name);
// The folder for customer parameter files and recordings: `programDir`/data when that folder
// exists and the user can write there (the portable folder), else the per-user folder
// $XDG_DATA_HOME/Vantrel/QVSPAR/data (~/.local/share/... on Linux) or Documents\QVSPAR (the
// shell's documents folder on Windows), created when missing. "" when the per-user folder
// cannot be made either.
std::string CustomerDataDir(const std::string& programDir);
// Uniformly distributed real in [low, high): the upper bound is excluded.
double Random(double low, double high);
// `value` in fixed-point notation with `decimals` digits after a point ("%.*f" in the C
// locale), whatever locale the C library or the desktop is set to. No point when `decimals` is
// 0; a negative `decimals` counts as 0.
std::string FormatFixed(double value, int decimals);

#pragma once
// The few system calls a key script's file needs, one side per system
// (script_file_posix.cpp, script_file_windows.cpp), chosen by CMake.
#include <string>

namespace woof {

// `path` opened for reading, never as the program's terminal: a descriptor,
// or -1 with errno saying why.
int openScriptFile(const std::string& path);

// A new unnamed file in the temporary folder, for reading and writing, gone
// with its descriptor: a descriptor, or -1 with errno saying why.
int makeSpoolFile();

}  // namespace woof

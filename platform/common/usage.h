#pragma once
// The first part of the program's help, which each build writes its own way
// (its front ends and the dogs' folder differ), in a file of each system's
// own chosen by CMake: platform/posix/usage.cpp, platform/windows/usage.cpp.

namespace woof {

// From "usage:" to the last option of the build's own front ends; the
// headless options and the exit statuses follow it.
extern const char* const kFrontUsage;

}  // namespace woof

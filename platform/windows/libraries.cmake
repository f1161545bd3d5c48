# The libraries of the Windows build, static, from the prefix that
# scripts/windows_libs.sh filled (CMAKE_FIND_ROOT_PATH). Each gets the
# target name the Linux build uses, so the rest links the same way.
enable_language(C)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_library(WOOF_SODIUM_LIBRARY NAMES libsodium.a REQUIRED)
find_path(WOOF_SODIUM_INCLUDE sodium.h REQUIRED)
add_library(PkgConfig::SODIUM STATIC IMPORTED)
set_target_properties(PkgConfig::SODIUM PROPERTIES
  IMPORTED_LOCATION "${WOOF_SODIUM_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${WOOF_SODIUM_INCLUDE}"
  # Without it the headers declare the functions as a DLL's.
  INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)
add_library(PkgConfig::SDL2 ALIAS SDL2::SDL2-static)
# One program with nothing beside it: the C and C++ runtimes and the
# threads library linked in.
add_link_options(-static)

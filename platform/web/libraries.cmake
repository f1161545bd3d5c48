# zlib and libsodium for the browser build, compiled from Debian's source
# packages, which scripts/web.sh unpacks into WOOF_WEB_SOURCES (zlib/ and
# libsodium/). Each becomes the target name the native build gets from the
# system, so the game library links the same way on both.
enable_language(C)
set(WOOF_WEB_SOURCES "" CACHE PATH "Where scripts/web.sh unpacked zlib and libsodium")
if(NOT EXISTS "${WOOF_WEB_SOURCES}/zlib/zlib.h" OR
   NOT EXISTS "${WOOF_WEB_SOURCES}/libsodium/src/libsodium/include/sodium.h")
  message(FATAL_ERROR "WOOF_WEB_SOURCES must hold zlib/ and libsodium/ (scripts/web.sh fetches them)")
endif()

set(_zlib "${WOOF_WEB_SOURCES}/zlib")
file(GLOB _zlib_sources ${_zlib}/*.c)
add_library(web_zlib STATIC ${_zlib_sources})
target_include_directories(web_zlib SYSTEM PUBLIC ${_zlib})
target_compile_definitions(web_zlib PRIVATE HAVE_UNISTD_H HAVE_STDARG_H)
target_compile_options(web_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS web_zlib)

# libsodium without its configure script: the portable C code only (no
# assembly, no threads), which is what a browser runs anyway.
set(_sodium "${WOOF_WEB_SOURCES}/libsodium/src/libsodium")
file(GLOB_RECURSE _sodium_sources CONFIGURE_DEPENDS ${_sodium}/*.c)
set(VERSION 1.0.18)
set(SODIUM_LIBRARY_VERSION_MAJOR 10)
set(SODIUM_LIBRARY_VERSION_MINOR 3)
set(SODIUM_LIBRARY_MINIMAL_DEF "")
# Its headers with the version header configure would have written.
file(COPY ${_sodium}/include/ DESTINATION ${CMAKE_BINARY_DIR}/sodium_include)
configure_file(${_sodium}/include/sodium/version.h.in
               ${CMAKE_BINARY_DIR}/sodium_include/sodium/version.h @ONLY)
add_library(web_sodium STATIC ${_sodium_sources})
target_include_directories(web_sodium SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/sodium_include)
target_include_directories(web_sodium PRIVATE ${CMAKE_BINARY_DIR}/sodium_include/sodium)
target_compile_definitions(web_sodium PUBLIC SODIUM_STATIC)
target_compile_definitions(web_sodium PRIVATE CONFIGURED=1 NATIVE_LITTLE_ENDIAN=1)
target_compile_options(web_sodium PRIVATE -w -O2)
add_library(PkgConfig::SODIUM ALIAS web_sodium)

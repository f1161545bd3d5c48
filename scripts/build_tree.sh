# Sourced by the scripts that build: the build trees are CMakePresets.json's
# (release, asan, fuzz), each in build/NAME with Ninja, so that play.sh,
# test.sh, the benchmarks and the README's everyday commands share one tree
# with one generator and one set of options. Needs $here, the checkout.

# Configures build/PRESET; a tree made earlier with another generator is
# configured afresh (its build files are remade, its other contents stay).
configure_tree() {  # PRESET [CMAKE-ARGS...]
  local preset="$1"
  shift
  local dir="$here/build/$preset"
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    echo "build/$preset was made with another generator: configuring it afresh with Ninja" >&2
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  (cd "$here" && cmake --preset "$preset" "$@")
}

# The release tree for playing and for the tools: with its tests and
# benchmarks once the libraries they are built with are installed
# (scripts/test.sh installs them), else without; playing needs neither.
configure_release() {
  if "$here/scripts/deps.sh" --ready test; then
    configure_tree release
  else
    configure_tree release -DWOOF_TESTS=OFF -DWOOF_BENCH=OFF
  fi
}

# The desktop's icon tool, a native program the cross builds draw their
# icons with: the one named in WOOF_MAKE_ICON (test.sh and the tests pass
# their build's), else the release tree's, built now. Prints its path.
icon_tool() {
  if [ -n "${WOOF_MAKE_ICON:-}" ]; then
    echo "$WOOF_MAKE_ICON"
    return
  fi
  configure_release >/dev/null &&
    cmake --build "$here/build/release" -j"${WOOF_JOBS:-4}" --target woof_make_icon >/dev/null &&
    echo "$here/build/release/desktop/woof_make_icon"
}

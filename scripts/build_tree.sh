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

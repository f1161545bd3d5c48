#!/usr/bin/env bash
# Prints the Debian archive this machine's apt already uses for a suite
# (bookworm by default): the scripts that fetch Debian packages outside apt
# (a clean root, source packages) go where the machine is set up to go.
set -euo pipefail
suite="${1:-bookworm}"
uri=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2>/dev/null |
      awk -v s="$suite" '$2 == s { print $1; exit }')
[ -n "$uri" ] || { echo "apt_mirror.sh: apt has no archive for $suite" >&2; exit 1; }
echo "${uri%/}"

#!/bin/sh
# Runs a test's command, or skips it (77) when the package group of
# scripts/deps.sh it needs is not installed (WOOF_MISSING=skip went on
# without it).
#   needs_group.sh GROUP COMMAND...
here="$(cd "$(dirname "$0")/.." && pwd)"
group="$1"
shift
if ! "$here/scripts/deps.sh" --ready "$group"; then
  missing=$("$here/scripts/deps.sh" --missing "$group")
  echo "SKIP: the $group group's packages are missing:" $missing "(scripts/deps.sh $group installs them)"
  exit 77
fi
exec "$@"

#!/usr/bin/env bash
# Builds the fixture program with Debian's mono (mcs) and runs it.
#   tools/nrbf-fixtures/run.sh write [DIR]       (re)writes the committed fixtures
#   tools/nrbf-fixtures/run.sh dump FILE
#   tools/nrbf-fixtures/run.sh reserialize FILE OUT
# Needs mono-mcs and libmono-system-runtime-serialization4.0-cil; the test suite does not.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${NRBF_FIXTURES_BUILD:-${TMPDIR:-/tmp}/nrbf-fixtures-build}"
mkdir -p "$out"
echo '[assembly: System.Reflection.AssemblyVersion("1.0.0.0")]' >"$out/GlimmetVersion.cs"
echo '[assembly: System.Reflection.AssemblyVersion("3.2.1.0")]' >"$out/OtherVersion.cs"
mcs -nologo -target:library -out:"$out/Glimmet.dll" "$here/Map.cs" "$out/GlimmetVersion.cs"
mcs -nologo -target:library -out:"$out/Levels.Other.dll" "$here/Map.cs" "$out/OtherVersion.cs"
mcs -nologo -out:"$out/nrbf-fixtures.exe" "$here/Program.cs"
cmd="${1:-write}"
shift || true
if [ "$cmd" = write ]; then
  set -- "${1:-$root/tests/platform/nrbf/fixtures}"
fi
exec mono "$out/nrbf-fixtures.exe" "$cmd" "$@"

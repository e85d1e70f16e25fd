#!/usr/bin/env bash
# The layer check fails on an include that points up: a copy of the style guide over a small tree whose
# objects folder includes the shell, and whose shell includes objects (allowed).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/docs" "$tree/src/objects" "$tree/src/shell"
cp "$root/docs/STYLE.md" "$tree/docs/"
printf '#pragma once\n#include "shell/fmShopwise.h"\n' > "$tree/src/objects/Planted.h"
printf '#pragma once\n#include "objects/RVXError.h"\n#include "Local.h"\n' > "$tree/src/shell/Fine.h"
set +e
said=$("$root/scripts/check-layers" "$tree")
status=$?
set -e
expected='src/objects/Planted.h:2: includes "shell/fmShopwise.h", but objects may include no other folder'
if [ "$status" -ne 1 ] || [ "$said" != "$expected" ]; then
    echo "check-layers should have failed with exactly: $expected"
    echo "it said (status $status): $said"
    exit 1
fi
echo "check-layers refuses the planted upward include"

#!/usr/bin/env bash
# The main job: builds k4t and converts the shipped examples in both modes
# into out/examples/legacy and out/examples/numbered.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh native
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DK4T_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target k4t
mkdir -p out/examples/legacy out/examples/numbered
# examples/legacy/kein_k4t.c has no language header: it is rejected on
# purpose and shows up in the not-converted list.
echo "== legacy tags (pre-parser) -> out/examples/legacy"
build/bin/k4t convert --dest out/examples/legacy examples/legacy/* || echo "(not converted: see above)"
echo "== numbered tags -> out/examples/numbered"
build/bin/k4t convert --numbered-tags --dest out/examples/numbered examples/numbered/*
ls -l out/examples/legacy out/examples/numbered

#!/usr/bin/env bash
# Renders the program's icon (data/icons/vestrel.svg) at every PNG size of the hicolor theme.
# Run after changing the SVG; the PNGs are kept in the tree so the build needs no renderer.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" vestrel.svg -o "${size}x${size}/vestrel.png"
done

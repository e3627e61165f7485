#!/bin/sh
# The shared SDK exports its C API and nothing else: every function orvex.h
# declares, each also named in the Debian symbols file, and no C++ internals.
# Usage: sdk_exports_test.sh LIBRARY SOURCE_DIR
set -eu
lib=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

nm -D --defined-only "$lib" | awk '{ print $NF }' | sort -u >"$work/defined"
# Symbols the linker defines in every shared object.
grep -Ev '^(_init|_fini|_edata|_end|__bss_start)$' "$work/defined" >"$work/exported" || true
grep -Ev '^Orvex_[A-Za-z0-9_]+$' "$work/exported" >"$work/stray" || true
if [ -s "$work/stray" ]; then
  echo "$lib exports $(wc -l <"$work/stray") symbols besides the C API, e.g.:" >&2
  head -20 "$work/stray" >&2
  exit 1
fi

sed -n 's/^ORVEX_API [a-z ]*\(Orvex_[A-Za-z0-9_]*\)(.*/\1/p' "$src/include/orvex/orvex.h" | sort -u >"$work/declared"
sed -n 's/^ \(Orvex_[A-Za-z0-9_]*\)@Base .*/\1/p' "$src/packaging/liborvex2.symbols" | sort -u >"$work/listed"
diff -u "$work/declared" "$work/exported" >&2 || { echo "orvex.h and the exports differ" >&2; exit 1; }
diff -u "$work/listed" "$work/exported" >&2 || { echo "packaging/liborvex2.symbols and the exports differ" >&2; exit 1; }
echo "$(wc -l <"$work/exported") functions exported, nothing else"

#!/usr/bin/env bash
# The debugger lines of docs/working-on-the-code.md, as the page gives them, from the project folder:
# each runs under gdb (with `run` typed at its prompt) to a normal exit, sanitizers and all.
# usage: check-debugger-lines.sh SOURCE_DIR BINARY_DIR   (the page names build/linux/; BINARY_DIR
# takes its place)
set -uo pipefail
source_dir=$1 binary_dir=$2
cd "$source_dir" || exit 1

# The page's code blocks only.
mapfile -t lines < <(awk '/^```/ {inside = !inside; next} inside' docs/working-on-the-code.md |
  grep -E '^([A-Z_]+=[^ ]+ )*gdb --args ')
if [ "${#lines[@]}" -eq 0 ]; then
  echo "FAIL: docs/working-on-the-code.md has no line starting a program under gdb"
  exit 1
fi
status=0
for line in "${lines[@]}"; do
  command="${line//build\/linux\//$binary_dir/}"
  command="${command/gdb --args/gdb -batch -ex run --args}"
  out="$(bash -c "$command" 2>&1 </dev/null)"
  if grep -qE '^\[Inferior 1 \(process [0-9]+\) exited normally\]$' <<<"$out"; then
    echo "ok: $line"
  else
    echo "FAIL: $line"
    tail -n 20 <<<"$out" | sed 's/^/    /'
    status=1
  fi
done
exit "$status"

#!/usr/bin/env bash
# Runs clang-tidy (the tree's .clang-tidy) with the compile commands of a build
# folder that has been built (the generated window headers must exist):
# $TOLVE_BUILD_DIR, else build/. Fails, listing the findings, when there is any.
#   scripts/check-tidy.sh                 every tracked .cpp the build compiles
#   scripts/check-tidy.sh a.cpp b.cpp     those files
#   scripts/check-tidy.sh --since <rev>   the .cpp files changed since <rev>, and
#                                         every .cpp that includes a changed .h,
#                                         directly or not (the build's dependency
#                                         information, `ninja -t deps`)
# A header's findings are reported through the .cpp files that include it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${TOLVE_BUILD_DIR:-build}
if [ ! -f "$build_dir/compile_commands.json" ]; then
  echo "No $build_dir/compile_commands.json: build first (./scripts/build.sh)." >&2
  exit 2
fi
if [ "${1:-}" = --since ]; then
  # Each object's dependencies as the compiler listed them, its source first.
  ninja -C "$build_dir" -t deps > "$build_dir/tidy-deps.txt"
  mapfile -t wanted < <(git diff --name-only --diff-filter=d "$2" HEAD -- '*.cpp' '*.h' | python3 -c '
import os, re, sys
build, deps_file = sys.argv[1], sys.argv[2]
changed = [os.path.realpath(line.strip()) for line in sys.stdin if line.strip()]
headers = {f for f in changed if f.endswith(".h")}
wanted = {f for f in changed if f.endswith(".cpp")}
source, includes = None, False
def close():
    if not (source and includes):
        return
    if "/Unity/unity_" in source:  # a batch compiled together: each of its files
        for line in open(source):
            m = re.match(r"#include \"(.+)\"", line)
            if m:
                wanted.add(os.path.realpath(m.group(1)))
    else:
        wanted.add(source)
for line in open(deps_file):
    if not line.strip():
        continue
    if not line[0].isspace():  # "<object>: #deps N, ..."
        close()
        source, includes = None, False
        continue
    path = os.path.realpath(os.path.join(build, line.strip()))
    if source is None:
        source = path
    elif path in headers:
        includes = True
close()
root = os.getcwd() + "/"
for f in sorted(wanted):
    print(f[len(root):] if f.startswith(root) else f)
' "$build_dir" "$build_dir/tidy-deps.txt")
elif [ $# -gt 0 ]; then
  wanted=("$@")
else
  mapfile -t wanted < <(git ls-files '*.cpp')
fi
# The build's compile commands, and one for each file a target compiled
# together with others (tolve_unity) has under its batch's command; without
# the precompiled headers (GCC's, which clang cannot read, or clang's, which
# must be the same version: each file is checked with the headers it includes
# itself).
mkdir -p "$build_dir/tidy"
python3 -c '
import json, re, sys
entries = json.load(open(sys.argv[1]))
for e in entries:
    e["command"] = re.sub(r" -Winvalid-pch| -include \S+/cmake_pch\.hxx|"
                          r" -Xclang -include-pch -Xclang \S+/cmake_pch\.hxx\.pch|"
                          r" -Xclang -include -Xclang \S+/cmake_pch\.hxx", "", e["command"])
out = list(entries)
for e in entries:
    if "/Unity/unity_" in e["file"]:
        for line in open(e["file"]):
            m = re.match(r"#include \"(.+)\"", line)
            if m:
                out.append(dict(e, file=m.group(1), command=e["command"].replace(e["file"], m.group(1))))
json.dump(out, open(sys.argv[2], "w"), indent=1)
' "$build_dir/compile_commands.json" "$build_dir/tidy/compile_commands.json"
# Only the files the build compiles (the fuzz targets' own mains are built
# apart, by clang, and have no compile command).
mapfile -t files < <(python3 -c '
import json, os, sys
built = {os.path.realpath(e["file"]) for e in json.load(open(sys.argv[1]))}
for f in sys.argv[2:]:
    if os.path.realpath(f) in built:
        print(f)
' "$build_dir/tidy/compile_commands.json" "${wanted[@]}")
if [ ${#files[@]} -eq 0 ]; then
  echo "clang-tidy: no file to check."
  exit 0
fi
echo "clang-tidy: checking ${#files[@]} files."
# Findings in our own headers too, not in the system's or the generated ones.
filter="^$root/(app|bench|checks|exchange|labels|names|orders|platform|reference|resources|shell|tests|tools)/"
# The build's GCC options clang does not know, and clang's own warnings (the
# build has its compiler's, as errors), are no finding of ours.
printf '%s\0' "${files[@]}" |
  xargs -0 -n 4 -P "$(nproc)" clang-tidy --quiet -p "$build_dir/tidy" --header-filter="$filter" \
    --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-error > "$build_dir/tidy.log" 2>&1 || {
  grep -E '(warning|error):' "$build_dir/tidy.log" | sort -u
  echo "clang-tidy found the above (the whole output: $build_dir/tidy.log)."
  exit 1
}

#!/usr/bin/env bash
# Lists the library sources that must be compiled alone in a unity build (cmake/TGXUnity.cmake):
# those that define a file-scope name (static or anonymous-namespace function, variable, type,
# macro) that another source of the same folder defines too, or that a header of the libraries
# declares as a free name (a macro the source #undefs again counts as none). Fails, naming
# them, when one is missing from TGX_UNITY_ALONE.
# Needs Universal Ctags (package universal-ctags); without it the check is skipped.
# Usage: scripts/check-unity.sh [--list]   (--list prints the whole list instead)
set -euo pipefail
cd "$(dirname "$0")/.."
if ! ctags --version 2>/dev/null | grep -q 'Universal Ctags'; then
  echo "check-unity: Universal Ctags not found, skipped" >&2
  exit 0
fi
python3 - "$@" <<'PY'
import collections, glob, json, re, subprocess, sys
DIRS = ("platform platform/ui platform/audio shared ipc library frontend/data frontend/sync "
        "frontend/media frontend/views frontend/settings frontend/shell controller/engine "
        "controller/core controller/server controller/ui widgets exporter tray").split()
MEMBER = ("class", "struct", "union", "enum", "function")

def tags(files, kinds):
    if not files:
        return []
    out = subprocess.run(["ctags", "--output-format=json", "--fields=+sKZ", "--fields-c++=+{properties}",
                          "--c++-kinds=" + kinds, "--extras=-q", "-o", "-"] + files,
                         capture_output=True, text=True, check=True).stdout
    return [t for t in map(json.loads, out.splitlines()) if t.get("_type") == "tag"]

header_names = {t["name"] for t in tags([h for d in DIRS for h in sorted(glob.glob(d + "/*.h"))], "fpvdt")
                if t.get("scopeKind", "") not in MEMBER}
def undefined(path, cache={}):
    # The macros a source #undefs again: they reach no other source of a batch.
    if path not in cache:
        cache[path] = set(re.findall(r"^[ \t]*#[ \t]*undef[ \t]+(\w+)[ \t]*$", open(path).read(), re.M))
    return cache[path]

alone = set()
for d in DIRS:
    by_name = collections.defaultdict(set)
    for t in tags(sorted(glob.glob(d + "/*.cpp")), "cdefgstuvp"):
        if t["name"].startswith("__anon") or t.get("scopeKind", "") in MEMBER:
            continue
        if t["kind"] == "macro" and t["name"] in undefined(t["path"]):
            continue
        if re.match(r"/\^\s*friend\s", t.get("pattern", "")):
            continue  # a friend defined in its class is found only through arguments of that class
        by_name[t["name"]].add(t["path"])
        local = "__anon" in t.get("scope", "") or "static" in t.get("properties", "") or t["kind"] == "macro"
        if local and t["kind"] in ("function", "variable", "macro") and t["name"] in header_names:
            alone.add(t["path"])
    for paths in by_name.values():
        if len(paths) > 1:
            alone |= paths
if sys.argv[1:] == ["--list"]:
    print("\n".join(sorted(alone)))
    sys.exit(0)
text = open("cmake/TGXUnity.cmake").read()
listed = set(re.search(r"set\(TGX_UNITY_ALONE\n(.*?)\)", text, re.S).group(1).split())
missing = sorted(alone - listed)
for m in missing:
    print(f"check-unity: {m} must stay alone (add it to TGX_UNITY_ALONE in cmake/TGXUnity.cmake)")
if missing:
    sys.exit(1)
print(f"check-unity: {len(listed)} sources stay alone, none missing")
PY

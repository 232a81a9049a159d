#!/usr/bin/env python3
"""Prints the folder -> folder includes of Source/, one arrow a line with the number of includes behind it.

A folder is a folder of Source/ with its own CMakeLists.txt (one library or a few); a file belongs to the
deepest such folder above it. An arrow "a -> b" means that files of a include headers of b.

    tools/print_include_arrows.py                       # every arrow
    tools/print_include_arrows.py --check ALLOWED       # fails on an arrow that ALLOWED does not list

ALLOWED holds one arrow a line ("views/devices -> editor"); "#" starts a comment. With --check, arrows that
ALLOWED lists but the tree no longer has are reported too, so the list stays the tree's.
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".inl", ".c"}


def unit_folders(source_root):
    return sorted((p.parent.relative_to(source_root).as_posix() for p in source_root.rglob("CMakeLists.txt")
                   if p.parent != source_root), key=len, reverse=True)


def unit_of(path, units):
    for unit in units:
        if path == unit or path.startswith(unit + "/"):
            return unit
    return None


def collect_arrows(source_root):
    units = unit_folders(source_root)
    arrows = {}
    for file in sorted(source_root.rglob("*")):
        if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
            continue
        relative = file.relative_to(source_root).as_posix()
        source_unit = unit_of(relative, units)
        if source_unit is None:
            continue
        for included in INCLUDE.findall(file.read_text(encoding="utf-8", errors="replace")):
            if not (source_root / included).is_file():
                continue  # a generated header or one beside the file (not a folder of Source/)
            target_unit = unit_of(included, units)
            if target_unit is not None and target_unit != source_unit:
                key = (source_unit, target_unit)
                arrows[key] = arrows.get(key, 0) + 1
    return arrows


def read_allowed(path):
    allowed = set()
    for number, line in enumerate(pathlib.Path(path).read_text(encoding="utf-8").splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        parts = [part.strip() for part in line.split("->")]
        if len(parts) != 2 or not all(parts):
            sys.exit(f"{path}:{number}: expected 'from -> to', got '{line}'")
        allowed.add(tuple(parts))
    return allowed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", default=pathlib.Path(__file__).resolve().parent.parent / "Source",
                        type=pathlib.Path, help="the Source/ folder (default: this tree's)")
    parser.add_argument("--check", metavar="ALLOWED", help="fail on arrows that this list does not hold")
    args = parser.parse_args()

    arrows = collect_arrows(args.source.resolve())
    for (source, target), count in sorted(arrows.items()):
        print(f"{source} -> {target}  ({count})")

    if args.check:
        allowed = read_allowed(args.check)
        unexpected = sorted(set(arrows) - allowed)
        stale = sorted(allowed - set(arrows))
        for source, target in unexpected:
            print(f"not allowed: {source} -> {target}", file=sys.stderr)
        for source, target in stale:
            print(f"allowed but gone (remove it from {args.check}): {source} -> {target}", file=sys.stderr)
        return 1 if unexpected or stale else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())

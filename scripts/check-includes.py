#!/usr/bin/env python3
"""Fails when an include of the program's own code points up the table of layers.

Each folder is a layer; a file may include headers of its own layer and of the layers below
it, never of one above. The display-free layers (the sensor link, settings and the text
catalogue) also never include the user-interface run-time, so that programs without a display
can link them. Tests, benchmarks and tools are outside the table: they may use every layer.
"""
import pathlib
import re
import sys

# From the top down; folders on one line share a layer.
LAYERS = [
    ["app", "cli"],
    ["params"],
    ["common"],
    ["link"],
    ["settings"],
    ["ui"],
    ["platform/gui"],
    ["platform/os"],
]
# Code that builds without the user-interface run-time, and what it must never include.
DISPLAY_FREE = ["link/", "settings/", "ui/QVSB_LANG.", "platform/os/"]
RUN_TIME = "platform/gui/"

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """Layer index of a repository path, or None outside the table."""
    for index, folders in enumerate(LAYERS):
        for folder in folders:
            if path.startswith(folder + "/"):
                return index
    return None


def problems(root):
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".cpp", ".h", ".in") or not source.is_file():
            continue
        path = source.relative_to(root).as_posix()
        own = layer_of(path)
        if own is None:
            continue
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            their = layer_of(target)
            if their is not None and their < own:
                yield f"{path}:{number}: includes {target}, a layer above its own"
            if any(path.startswith(p) for p in DISPLAY_FREE) and target.startswith(RUN_TIME):
                yield f"{path}:{number}: includes {target}, but builds without the run-time"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(problems(root))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} include(s) point the wrong way", file=sys.stderr)
        return 1
    print("includes: every layer uses only itself and the layers below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())

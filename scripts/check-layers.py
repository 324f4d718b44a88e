#!/usr/bin/env python3
"""Checks the include direction of the game's folders.

Each folder may include only its own headers and those of lower layers:

    platform -> core -> data -> services -> production -> meta -> ui -> content -> bot -> app

platform/sdl and platform/headless are two backends of platform/: neither includes the other,
and nothing in platform/ includes either. Game code (every folder above platform) includes no
SDL, GL, curl or OpenSSL header. Prints one line per offending include and exits 1 if any.

Usage: check-layers.py [ROOT]   (ROOT defaults to the repository this script lives in)
"""
import pathlib
import re
import sys

LAYERS = ["platform", "core", "data", "services", "production", "meta", "ui", "content", "bot", "app"]
BACKENDS = ["platform/sdl", "platform/headless"]
# Headers only the engine layer may see.
DEVICE_HEADERS = re.compile(r"^(SDL2?/|SDL[_.]|GL/|GLES\d?/|EGL/|epoxy/|curl/|openssl/)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def unit_of(path: pathlib.Path, root: pathlib.Path) -> str:
    """The layer or backend a file belongs to: 'platform/sdl', 'platform', 'ui', ..."""
    rel = path.relative_to(root).as_posix()
    for backend in BACKENDS:
        if rel.startswith(backend + "/"):
            return backend
    return rel.split("/", 1)[0]


def rank(unit: str) -> int:
    return LAYERS.index(unit.split("/", 1)[0])


def target_unit(include: str) -> str | None:
    for backend in BACKENDS:
        if include.startswith(backend + "/"):
            return backend
    head = include.split("/", 1)[0]
    return head if head in LAYERS and "/" in include else None


def problems(root: pathlib.Path):
    for layer in LAYERS:
        folder = root / layer
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".h", ".hpp", ".cpp", ".cc", ".inc"):
                continue
            source = unit_of(path, root)
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, include = match.groups()
                where = f"{path.relative_to(root).as_posix()}:{number}"
                if quote == "<" or target_unit(include) is None:
                    if not source.startswith("platform") and DEVICE_HEADERS.match(include):
                        yield f"{where}: game code includes the device header <{include}>"
                    continue
                target = target_unit(include)
                if target == source:
                    continue
                if target in BACKENDS and source.startswith("platform"):
                    yield f"{where}: {source} includes the backend {target} ({include})"
                elif rank(target) > rank(source):
                    yield f"{where}: {source} includes the higher layer {target} ({include})"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = list(problems(root.resolve()))
    for line in found:
        print(line)
    if found:
        print(f"check-layers: {len(found)} include(s) against the layer order "
              f"{' -> '.join(LAYERS)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

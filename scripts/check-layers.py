#!/usr/bin/env python3
"""Layer check of the mod library: a folder may include only the layers below it.

Usage: check-layers.py [root]. Prints each offending include as file:line and
exits 1 when there is one. Files outside mod/ are not checked; an include of a
file outside mod/ is never an offence.
"""
import pathlib
import re
import sys

# Lowest first. A unit may include its own files and those of lower layers.
LAYERS = [
    ("hook_engine", 0),
    ("core services", 1),
    ("text", 2),
    ("speech", 3),
    ("game_access", 3),
    ("core", 4),
    ("game", 5),
    ("screens", 6),
    ("house", 7),
    ("narrator", 8),
]
RANK = dict(LAYERS)

# The root of mod/core holds two layers: the services every module uses, and the
# hooks, the key filter and the entry functions that tie the modules together.
CORE_SERVICES = re.compile(r"^mod/core/(tests/)?(log|seh_guard|settings|core_state|host_record)(_win)?(_test|_wintest)?\.(h|cpp)$")

# Calls from a lower layer into a later subsystem that go through declared seams.
ALLOWED = {
    ("mod/core/hooks.cpp", "mod/narrator/event_capture.h"),
    ("mod/core/entry_win.cpp", "mod/screens/game_windows.h"),
    ("mod/core/entry_win.cpp", "mod/screens/manual.h"),
    ("mod/core/entry_win.cpp", "mod/screens/navigator.h"),
}
# The default tables of the seam tables: each is the one source that fills its
# table with the owners' functions, so it may include any layer.
SEAM_DEFAULTS = {
    "mod/screens/screen_neighbours_defaults.cpp",
    "mod/game/model_neighbours_defaults.cpp",
    "mod/core/key_handlers_defaults.cpp",
    "mod/core/detour_neighbours_defaults.cpp",
}
# Plain records of the screen model that the game model's lot browser fills, the
# catalogue product that the screens read through their seam table, and the reach
# report that the game model's captions read through theirs.
SHARED_RECORDS = {"mod/screens/screen_model.h", "mod/house/catalog_product.h", "mod/house/reach_report.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def unit_of(path: str):
    """The layer unit of a path under mod/, or None outside it."""
    parts = path.split("/")
    if len(parts) < 2 or parts[0] != "mod":
        return None
    if parts[1] == "core":
        if len(parts) > 3 and parts[2] in ("hook_engine", "text", "speech", "game_access"):
            return parts[2]
        if CORE_SERVICES.match(path):
            return "core services"
        return "core"
    if parts[1] in RANK:
        return parts[1]
    return None


def resolve(including: pathlib.Path, target: str, root: pathlib.Path) -> str:
    """The included file as a root-relative path: relative to the including file
    when it exists there (the preprocessor's first look), else to the root."""
    local = (including.parent / target).resolve()
    try:
        if local.exists():
            return local.relative_to(root).as_posix()
    except ValueError:
        pass
    return pathlib.PurePosixPath(target).as_posix()


def offences(root: pathlib.Path):
    root = root.resolve()
    found = []
    for file in sorted((root / "mod").rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = file.relative_to(root).as_posix()
        unit = unit_of(rel)
        if unit is None:
            continue
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = resolve(file, m.group(1), root)
            target_unit = unit_of(target)
            if target_unit is None or target_unit == unit:
                continue
            if RANK[target_unit] < RANK[unit]:
                continue
            if (rel, target) in ALLOWED or rel in SEAM_DEFAULTS or target in SHARED_RECORDS:
                continue
            found.append(f"{rel}:{number}: {unit} includes {target} ({target_unit}, not a lower layer)")
    return found


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = offences(root)
    for line in found:
        print(line)
    if found:
        print(f"layer check: {len(found)} include(s) against the layer order")
        return 1
    print("layer check: every include of mod/ keeps the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())

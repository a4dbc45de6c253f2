#!/usr/bin/env python3
"""Layer check of the mod library.

Usage: check-layers.py [root]. Checks the mod/ folder under root:
- a folder includes only the layers below it, and inside mod/game and mod/screens
  a concern folder only the concern folders below it;
- no two units include each other, directly or around a longer circle (a unit is a
  header with its sources; a header alone is passed through, never a unit);
- root holds a mod/ folder at all.
Prints each offence with its file and line and exits 1 when there is one. Files
outside mod/ are not checked; an include of a file outside mod/ is never an offence.
Tests may include anything of their own subsystem and below, and the top layer
that fills the seam tables; they are no units. There are no exceptions: a call
upwards goes through a seam table that its caller declares and the top layer fills.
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
    ("assembly", 9),
]
# The top layer: the entry functions and the filling of every seam table.
TOP = "assembly"
RANK = dict(LAYERS)

# The concern folders of a subsystem, lowest first; folders in one tuple stand side
# by side and include none of each other. The subsystem's own root (its seam tables
# and the records that cross them) lies below them all.
CONCERNS = {
    "game": [("files",), ("lot",), ("objects",), ("lists",), ("house",)],
    "screens": [("windows",), ("model",), ("navigation",),
                ("live", "people", "create_a_sim", "travel", "console", "manual")],
}
CONCERN_RANK = {sub: {name: tier for tier, names in enumerate(tiers, 1) for name in names}
                for sub, tiers in CONCERNS.items()}

# The root of mod/core holds two layers: the services every module uses, and the
# hooks and the key filter, which call the later modules through seam tables.
CORE_SERVICES = re.compile(r"^mod/core/(tests/)?(log|seh_guard|settings|core_state|host_record)(_win)?(_test|_wintest)?\.(h|cpp)$")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def is_test(path: str) -> bool:
    return "tests" in path.split("/")[:-1]


def unit_of(path: str):
    """The layer of a path under mod/, or None outside it."""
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


def concern_of(path: str):
    """(subsystem, concern folder) of a path in a subsystem with concern folders;
    the concern is "" for the subsystem's root, None for an unknown folder."""
    parts = path.split("/")
    if len(parts) < 3 or parts[0] != "mod" or parts[1] not in CONCERNS:
        return None
    if len(parts) == 3 or parts[2] == "tests":
        return parts[1], ""
    return parts[1], parts[2] if parts[2] in CONCERN_RANK[parts[1]] else None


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


def mod_files(root: pathlib.Path):
    """(root-relative path, [(line number, included path)]) of each file under mod/."""
    files = []
    for file in sorted((root / "mod").rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        includes = []
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if m:
                includes.append((number, resolve(file, m.group(1), root)))
        files.append((file.relative_to(root).as_posix(), includes))
    return files


def concern_offence(rel: str, target: str):
    mine, theirs = concern_of(rel), concern_of(target)
    if mine is None or theirs is None or is_test(rel) or mine[0] != theirs[0]:
        return None
    sub = mine[0]
    if mine[1] is None or theirs[1] is None or theirs[1] == mine[1]:
        return None
    ranks = CONCERN_RANK[sub]
    if theirs[1] == "" or (mine[1] != "" and ranks[theirs[1]] < ranks[mine[1]]):
        return None
    return f"{sub}/{mine[1] or 'root'} includes {target} ({sub}/{theirs[1]}, not a lower concern folder)"


def layer_offences(files):
    found = []
    unknown = set()
    for rel, includes in files:
        unit = unit_of(rel)
        if unit is None:
            continue
        mine = concern_of(rel)
        if mine is not None and mine[1] is None and not is_test(rel):
            unknown.add(f"{rel}: mod/{mine[0]}/{rel.split('/')[2]} is none of the concern folders of mod/{mine[0]}")
        for number, target in includes:
            target_unit = unit_of(target)
            if target_unit is None:
                continue
            if target_unit == unit:
                offence = concern_offence(rel, target)
                if offence is not None:
                    found.append(f"{rel}:{number}: {offence}")
                continue
            if RANK[target_unit] < RANK[unit] or (target_unit == TOP and is_test(rel)):
                continue
            found.append(f"{rel}:{number}: {unit} includes {target} ({target_unit}, not a lower layer)")
    return sorted(unknown) + found


def unit_key(rel: str, includes, headers) -> str:
    """A header is its own unit; a source belongs to the header of its name (less
    _win or _x86), else to the first header of its own folder that it includes."""
    path = pathlib.PurePosixPath(rel)
    if path.suffix == ".h":
        return str(path.with_suffix(""))
    stem = re.sub(r"_(win|x86)$", "", path.stem)
    if str(path.parent / f"{stem}.h") in headers:
        return str(path.parent / stem)
    for _, target in includes:
        if target in headers and pathlib.PurePosixPath(target).parent == path.parent:
            return str(pathlib.PurePosixPath(target).with_suffix(""))
    return str(path.with_suffix(""))


def circles(files):
    """Each circle of units, as the lines that close it."""
    files = [(rel, includes) for rel, includes in files if not is_test(rel)]
    headers = {rel for rel, _ in files if rel.endswith(".h")}
    keys = {rel: unit_key(rel, includes, headers) for rel, includes in files}
    with_sources = {keys[rel] for rel, _ in files if rel.endswith(".cpp")}
    # unit -> {included unit: (file, line, header)}, first include of each kept
    edges = {}
    for rel, includes in files:
        for number, target in includes:
            if target not in headers or keys[target] == keys[rel]:
                continue
            edges.setdefault(keys[rel], {}).setdefault(keys[target], (rel, number, target))

    # A header-only unit is passed through: its includes count as its includer's.
    def reach(unit):
        out, seen, todo = {}, set(), [(unit, None)]
        while todo:
            node, via = todo.pop()
            for nxt, why in edges.get(node, {}).items():
                first = via or why
                if nxt in with_sources:
                    out.setdefault(nxt, [first] if via is None else [first, why])
                elif nxt not in seen:
                    seen.add(nxt)
                    todo.append((nxt, first))
        return out

    graph = {u: reach(u) for u in sorted(with_sources)}
    # Tarjan's strongly connected components.
    index, low, stack, on, comps, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            comps.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    reports = []
    for comp in sorted(c for c in comps if len(c) > 1):
        members = set(comp)
        # One closed walk through the component from its first unit, by the shortest way back.
        start, path = comp[0], None
        prev, todo = {start: None}, [start]
        while todo and path is None:
            nxt_todo = []
            for v in todo:
                for w in sorted(graph[v]):
                    if w not in members:
                        continue
                    if w == start:
                        path = [v]
                        while prev[path[-1]] is not None:
                            path.append(prev[path[-1]])
                        path.reverse()
                        break
                    if w not in prev:
                        prev[w] = v
                        nxt_todo.append(w)
                if path is not None:
                    break
            todo = nxt_todo
        lines = [f"include circle between {len(comp)} units: {', '.join(comp)}"]
        for a, b in zip(path, path[1:] + [start]):
            for rel, number, target in graph[a][b]:
                lines.append(f"  {rel}:{number}: includes {target}")
        reports.append("\n".join(lines))
    return reports


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent).resolve()
    if not (root / "mod").is_dir():
        print(f"layer check: {root} holds no mod/ folder, so nothing was checked")
        return 1
    files = mod_files(root)
    found = layer_offences(files)
    rings = circles(files)
    for line in found + rings:
        print(line)
    if found or rings:
        print(f"layer check: {len(found)} include(s) against the layer order, {len(rings)} include circle(s)")
        return 1
    print(f"layer check: the {len(files)} files of mod/ keep the layer order and include no circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())

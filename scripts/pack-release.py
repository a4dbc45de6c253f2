#!/usr/bin/env python3
"""Packs the release ZIP that the installer carries, from installer/release/
manifest.txt, in its order, Deflate, with fixed timestamps and attributes, so two
packings of the same files are identical. A missing source fails the packing:
an installer without the speech library installs a mod that cannot speak. Only
a test build asks for a partial release (--partial=1), whose missing speech
library entries are left out with a warning; a missing file of our own fails
even then, so that a stale build folder never gives a release without the mod.

Sources: win32:<name> from the win32 build's bin folder (our binaries as their
stripped copies, stripped/<name>), win64:<name> from the win64 one, prism:<path>
beside the speech library named by --prism (never the stand-in; its licence
texts may also come from data/licenses), data:<path> from the checkout's data
folder."""

import argparse
import os
import sys
import zipfile

FIXED_TIME = (2025, 1, 1, 0, 0, 0)


def source_path(spec, args):
    kind, _, rel = spec.partition(":")
    if kind == "win32":
        return [os.path.join(args.win32_bin, rel)]
    if kind == "win64":
        return [os.path.join(args.win64_bin, rel)]
    if kind == "data":
        return [os.path.join(args.data, rel)]
    if kind == "prism":
        candidates = []
        if args.prism:
            folder = os.path.dirname(args.prism)
            candidates.append(args.prism if rel == "prism.dll" else os.path.join(folder, rel))
        if rel != "prism.dll":
            candidates.append(os.path.join(args.data, "licenses", rel))
        return candidates
    raise SystemExit("pack-release: unknown source kind in %s" % spec)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--win32-bin", required=True)
    parser.add_argument("--win64-bin", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--prism", default="")
    parser.add_argument("--partial", type=int, default=0, help="1: leave out entries without a source (a test build)")
    parser.add_argument("output")
    args = parser.parse_args()
    if args.prism and "standin" in os.path.basename(args.prism):
        raise SystemExit("pack-release: %s is the stand-in speech library, not prism.dll" % args.prism)

    entries, missing, missing_own = [], [], []
    with open(args.manifest, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            name, spec = line.split("\t")
            candidates = source_path(spec, args)
            found = next((p for p in candidates if os.path.isfile(p)), None)
            if found is None:
                missing.append(name)
                if not spec.startswith("prism:"):
                    missing_own.append("%s (%s)" % (name, candidates[0]))
            else:
                entries.append((name, found))
    if missing_own:
        raise SystemExit("pack-release: %d entries of our own have no source: %s"
                         % (len(missing_own), ", ".join(missing_own)))
    if missing and not args.partial:
        raise SystemExit("pack-release: %d entries of the release have no source: %s. Set KR_PRISM_DLL to the "
                         "speech library for a release; only a test build may leave them out "
                         "(-DKR_RELEASE_PARTIAL=ON)" % (len(missing), ", ".join(missing)))
    if missing:
        print("pack-release: warning: a partial release, %d entries without a source left out: %s"
              % (len(missing), ", ".join(missing)), file=sys.stderr)

    tmp = args.output + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, path in entries:
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            info.external_attr = 0x20  # archive attribute only
            with open(path, "rb") as f:
                z.writestr(info, f.read(), compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    with open(tmp, "rb") as f:
        new = f.read()
    old = None
    if os.path.exists(args.output):
        with open(args.output, "rb") as f:
            old = f.read()
    # Unchanged bytes keep the file's time, so the installer is not relinked.
    if old == new:
        os.remove(tmp)
    else:
        os.replace(tmp, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())

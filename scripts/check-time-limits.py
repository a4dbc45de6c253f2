#!/usr/bin/env python3
"""Fails when a test of the build folder has no time limit of its own.

A test without one runs until the preset's long default, so one that lingers
holds the whole run and is named only at the end. Usage: check-time-limits.py <build folder>
"""
import json
import subprocess
import sys


def tests_without_limit(listing):
    missing = []
    for test in listing.get("tests", []):
        props = {p.get("name"): p.get("value") for p in test.get("properties", [])}
        if not props.get("TIMEOUT"):
            missing.append(test.get("name", "?"))
    return missing


def main():
    if len(sys.argv) != 2:
        print("usage: check-time-limits.py <build folder>", file=sys.stderr)
        return 2
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=sys.argv[1], capture_output=True, text=True)
    if out.returncode != 0:
        print(f"time limits: ctest could not list the tests: {out.stderr.strip()}", file=sys.stderr)
        return 1
    missing = tests_without_limit(json.loads(out.stdout))
    if missing:
        print("time limits: these tests have none of their own (kr_time_limit): " + ", ".join(missing), file=sys.stderr)
        return 1
    print("time limits: every test has its own")
    return 0


if __name__ == "__main__":
    sys.exit(main())

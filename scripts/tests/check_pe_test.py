#!/usr/bin/env python3
"""scripts/check-pe.sh over copies of a built binary stripped as a release strips
it, and with the release's stripping gone wrong.

  check_pe_test.py <objcopy> <built PE file>
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "check-pe.sh"
OBJCOPY, BUILT = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)


class CheckPe(unittest.TestCase):
    def test_copies(self):
        with tempfile.TemporaryDirectory() as tmp:
            built = pathlib.Path(tmp) / pathlib.Path(BUILT).name
            shutil.copyfile(BUILT, built)
            debug = pathlib.Path(tmp) / (built.name + ".debug")
            subprocess.run([OBJCOPY, "--only-keep-debug", str(built), str(debug)], check=True)
            cases = [
                # (name, objcopy options, exit code, what it prints after the sizes, with the copy's name)
                ("stripped as a release strips it", ["--strip-unneeded", f"--add-gnu-debuglink={debug}"], 0,
                 ": imports, exports and sections as expected"),
                ("stripped without its debug link", ["--strip-unneeded"], 1,
                 " has no .gnu_debuglink section: its crash addresses could not be resolved"),
            ]
            for name, options, code, line in cases:
                with self.subTest(name):
                    copy = pathlib.Path(tmp) / "stripped" / built.name
                    copy.parent.mkdir(exist_ok=True)
                    subprocess.run([OBJCOPY, *options, str(built), str(copy)], check=True)
                    done = subprocess.run([str(SCRIPT), str(copy)], capture_output=True, text=True)
                    print(done.stdout, end="")
                    self.assertEqual(done.returncode, code, done.stdout + done.stderr)
                    self.assertEqual(done.stdout.splitlines()[1:], [f"{copy}{line}"])


if __name__ == "__main__":
    if OBJCOPY is None:
        sys.exit("usage: check_pe_test.py <objcopy> <built PE file>")
    unittest.main(argv=sys.argv[:1])

#!/usr/bin/env python3
"""scripts/pack-release.py: a release with a file missing fails the packing unless
a test build asks for a partial one; what is packed is the same either way."""
import pathlib
import subprocess
import sys
import tempfile
import unittest
import zipfile

PACK = pathlib.Path(__file__).resolve().parent.parent / "pack-release.py"


class PackRelease(unittest.TestCase):
    def pack(self, root, *extra):
        args = [sys.executable, str(PACK), "--manifest", str(root / "manifest.txt"), "--win32-bin",
                str(root / "win32"), "--win64-bin", str(root / "win64"), "--data", str(root / "data"),
                *extra, str(root / "out.zip")]
        return subprocess.run(args, capture_output=True, text=True)

    def test_a_missing_file_fails_unless_partial(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            (root / "win32").mkdir()
            (root / "win32" / "version.dll").write_bytes(b"MZ loader")
            (root / "data" / "docs").mkdir(parents=True)
            (root / "data" / "docs" / "en.html").write_text("<html/>")
            (root / "manifest.txt").write_text(
                "# test\nversion.dll\twin32:version.dll\nKestrune/prism.dll\tprism:prism.dll\n"
                "Kestrune/docs/en.html\tdata:docs/en.html\n")

            for extra in ((), ("--partial=0",)):
                with self.subTest(extra):
                    r = self.pack(root, *extra)
                    self.assertNotEqual(r.returncode, 0)
                    self.assertIn("Kestrune/prism.dll", r.stderr)
                    self.assertIn("KR_RELEASE_PARTIAL", r.stderr)
                    self.assertFalse((root / "out.zip").exists())

            r = self.pack(root, "--partial=1")
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("partial release", r.stderr)
            with zipfile.ZipFile(root / "out.zip") as z:
                self.assertEqual(z.namelist(), ["version.dll", "Kestrune/docs/en.html"])

            (root / "prism").mkdir()
            (root / "prism" / "prism.dll").write_bytes(b"MZ speech")
            r = self.pack(root, "--prism=" + str(root / "prism" / "prism.dll"))
            self.assertEqual(r.returncode, 0, r.stderr)
            with zipfile.ZipFile(root / "out.zip") as z:
                self.assertEqual(z.namelist(), ["version.dll", "Kestrune/prism.dll", "Kestrune/docs/en.html"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

#!/usr/bin/env python3
"""The layer check over small fixture trees: what it refuses, with file and line."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "check-layers.py"


def run(files):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for path, text in files.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        done = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayerCheck(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (name, files, exit code, lines that must be printed)
            ("downward includes pass",
             {"mod/screens/a.cpp": '#include "mod/game/b.h"\n#include "mod/core/text/c.h"\n#include <vector>\n',
              "mod/game/b.h": '#include "mod/core/game_access/d.h"\n',
              "mod/core/hooks.cpp": '#include "mod/core/hook_engine/e.h"\n#include "mod/core/log.h"\n'},
             0, []),
            ("the hook engine reaching into the mod",
             {"mod/core/hook_engine/x.cpp": '// engine\n\n#include "mod/core/log.h"\n'},
             1, ["mod/core/hook_engine/x.cpp:3: hook_engine includes mod/core/log.h"]),
            ("a relative include is resolved before it is judged",
             {"mod/core/text/t.cpp": '#include "../hooks.h"\n', "mod/core/hooks.h": ""},
             1, ["mod/core/text/t.cpp:1: text includes mod/core/hooks.h"]),
            ("a service reaching the entry layer",
             {"mod/core/log.cpp": '#include "x.h"\n#include "mod/core/entry.h"\n'},
             1, ["mod/core/log.cpp:2: core services includes mod/core/entry.h"]),
            ("game reaching screens, but for the screen model's records",
             {"mod/game/browser.cpp": '#include "mod/screens/model/screen_model.h"\n#include "mod/screens/navigator.h"\n'},
             1, ["mod/game/browser.cpp:2: game includes mod/screens/navigator.h"]),
            ("text and speech are not one layer",
             {"mod/core/text/u.cpp": '#include "mod/core/speech/speech_client.h"\n'},
             1, ["mod/core/text/u.cpp:1: text includes mod/core/speech/speech_client.h"]),
            ("declared seams and the seam tables' defaults pass",
             {"mod/core/hooks.cpp": '#include "mod/narrator/event_capture.h"\n',
              "mod/screens/screen_neighbours_defaults.cpp": '#include "mod/narrator/x.h"\n',
              "mod/core/key_handlers_defaults.cpp": '#include "mod/house/y.h"\n'},
             0, []),
            ("an undeclared call upwards from the hooks",
             {"mod/core/hooks.cpp": '#include "mod/screens/navigator.h"\n'},
             1, ["mod/core/hooks.cpp:1: core includes mod/screens/navigator.h"]),
        ]
        for name, files, code, lines in cases:
            with self.subTest(name):
                got_code, out = run(files)
                self.assertEqual(got_code, code, out)
                for line in lines:
                    self.assertIn(line, out)
                self.assertEqual(out.count(": not a lower layer") + out.count("not a lower layer)"),
                                 len(lines), out)


if __name__ == "__main__":
    unittest.main()

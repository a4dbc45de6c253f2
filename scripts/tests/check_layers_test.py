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


def offence_lines(out):
    """The printed offences: file:line lines and the lines that close a circle."""
    return [line for line in out.splitlines() if line.startswith(("mod/", "  mod/", "include circle"))]


class LayerCheck(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (name, files, exit code, lines that must be printed); nothing else is printed
            ("downward includes pass",
             {"mod/screens/navigation/a.cpp": '#include "mod/game/lists/b.h"\n#include "mod/core/text/c.h"\n#include <vector>\n',
              "mod/game/lists/b.h": '#include "mod/core/game_access/d.h"\n',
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
            ("game reaching screens, records or not",
             {"mod/game/lists/browser.cpp": '#include "mod/game/screen_groups.h"\n'
                                            '#include "mod/screens/screen_model.h"\n'
                                            '#include "mod/screens/navigation/navigator.h"\n'},
             1, ["mod/game/lists/browser.cpp:2: game includes mod/screens/screen_model.h",
                 "mod/game/lists/browser.cpp:3: game includes mod/screens/navigation/navigator.h"]),
            ("text and speech are not one layer",
             {"mod/core/text/u.cpp": '#include "mod/core/speech/speech_client.h"\n'},
             1, ["mod/core/text/u.cpp:1: text includes mod/core/speech/speech_client.h"]),
            ("the top layer includes every layer",
             {"mod/assembly/entry_win.cpp": '#include "mod/screens/navigation/navigator.h"\n'
                                            '#include "mod/core/key_filter.h"\n',
              "mod/assembly/screen_neighbours_defaults.cpp": '#include "mod/narrator/x.h"\n'
                                                            '#include "mod/screens/live/tutorial.h"\n'
                                                            '#include "mod/house/y.h"\n'},
             0, []),
            ("the entry functions in the core reaching the screens",
             {"mod/core/entry_win.cpp": '#include "mod/core/hooks.h"\n'
                                        '#include "mod/screens/windows/game_windows.h"\n'},
             1, ["mod/core/entry_win.cpp:2: core includes mod/screens/windows/game_windows.h"]),
            ("seam tables filled below the top layer, and a record above its reader",
             {"mod/game/model_neighbours_defaults.cpp": '#include "mod/game/model_neighbours.h"\n'
                                                       '#include "mod/house/house_services.h"\n',
              "mod/core/hooks.cpp": '#include "mod/narrator/event_capture.h"\n',
              "mod/game/model_neighbours.h": '#include "mod/house/reach_report.h"\n'},
             1, ["mod/game/model_neighbours_defaults.cpp:2: game includes mod/house/house_services.h",
                 "mod/core/hooks.cpp:1: core includes mod/narrator/event_capture.h",
                 "mod/game/model_neighbours.h:1: game includes mod/house/reach_report.h"]),
            ("tests fill the seam tables through the top layer, and reach no other higher layer",
             {"mod/screens/live/tests/live_cases.h": '#include "mod/assembly/assembly.h"\n'
                                                     '#include "mod/narrator/narrator_tick.h"\n'},
             1, ["mod/screens/live/tests/live_cases.h:2: screens includes mod/narrator/narrator_tick.h"]),
            ("an undeclared call upwards from the hooks",
             {"mod/core/hooks.cpp": '#include "mod/screens/navigation/navigator.h"\n'},
             1, ["mod/core/hooks.cpp:1: core includes mod/screens/navigation/navigator.h"]),
            ("a window reader reaching the navigation",
             {"mod/screens/windows/game_windows.cpp": '#include "mod/screens/windows/game_windows.h"\n'
                                                     '#include "mod/screens/screen_neighbours.h"\n'
                                                     '#include "mod/screens/navigation/navigator.h"\n'},
             1, ["mod/screens/windows/game_windows.cpp:3: screens/windows includes mod/screens/navigation/navigator.h"
                 " (screens/navigation, not a lower concern folder)"]),
            ("screen families stand above the navigation and beside each other",
             {"mod/screens/live/tutorial.cpp": '#include "mod/screens/navigation/focus_moves.h"\n'
                                               '#include "mod/screens/travel/travel_screens.h"\n',
              "mod/screens/navigation/describer.cpp": '#include "mod/screens/screen_model.h"\n'
                                                      '#include "mod/screens/live/tutorial.h"\n'},
             1, ["mod/screens/live/tutorial.cpp:2: screens/live includes mod/screens/travel/travel_screens.h",
                 "mod/screens/navigation/describer.cpp:2: screens/navigation includes mod/screens/live/tutorial.h"]),
            ("the game model's object reader reaching its lists",
             {"mod/game/objects/objects.cpp": '#include "mod/game/lot/rooms.h"\n#include "mod/game/lists/lot_lists.h"\n',
              "mod/game/model_neighbours.h": '#include "mod/game/reach_report.h"\n'},
             1, ["mod/game/objects/objects.cpp:2: game/objects includes mod/game/lists/lot_lists.h"]),
            ("a seam table's header is below every concern folder, its root above none",
             {"mod/screens/screen_neighbours.h": '#include "mod/screens/screen_model.h"\n'
                                                 '#include "mod/screens/people/sim_data.h"\n',
              "mod/screens/model/groups.cpp": '#include "mod/screens/screen_neighbours.h"\n'},
             1, ["mod/screens/screen_neighbours.h:2: screens/root includes mod/screens/people/sim_data.h"]),
            ("a folder outside the concern order",
             {"mod/game/misc/x.cpp": '#include "mod/game/objects/objects.h"\n'},
             1, ["mod/game/misc/x.cpp: mod/game/misc is none of the concern folders of mod/game"]),
            ("tests reach across their subsystem's concern folders",
             {"mod/screens/model/tests/walker_test.cpp": '#include "mod/screens/navigation/navigator.h"\n'},
             0, []),
            ("two units including each other",
             {"mod/core/a.h": "", "mod/core/a.cpp": '#include "mod/core/a.h"\n#include "mod/core/b.h"\n',
              "mod/core/b.h": "", "mod/core/b_win.cpp": '#include "mod/core/b.h"\n\n#include "mod/core/a.h"\n'},
             1, ["include circle between 2 units: mod/core/a, mod/core/b",
                 "  mod/core/a.cpp:2: includes mod/core/b.h",
                 "  mod/core/b_win.cpp:3: includes mod/core/a.h"]),
            ("a circle through a header without sources, and a source named for no header",
             {"mod/house/a.h": '#include "mod/house/records.h"\n', "mod/house/a.cpp": '#include "mod/house/a.h"\n',
              "mod/house/records.h": '#include "mod/house/b.h"\n',
              "mod/house/b.h": "", "mod/house/b_parse.cpp": '#include "mod/house/b.h"\n#include "mod/house/a.h"\n'},
             1, ["include circle between 2 units: mod/house/a, mod/house/b",
                 "  mod/house/a.h:1: includes mod/house/records.h",
                 "  mod/house/records.h:1: includes mod/house/b.h",
                 "  mod/house/b_parse.cpp:2: includes mod/house/a.h"]),
            ("headers alone, tests and the top layer's filling close no circle",
             {"mod/narrator/x.h": '#include "mod/narrator/y.h"\n', "mod/narrator/y.h": '#include "mod/narrator/x.h"\n',
              "mod/narrator/tests/a_test.cpp": '#include "mod/narrator/n.h"\n',
              "mod/narrator/n.h": "", "mod/narrator/n.cpp": '#include "mod/narrator/tests/a_test.cpp"\n',
              "mod/game/model_neighbours.h": "",
              "mod/assembly/model_neighbours_defaults.cpp": '#include "mod/game/model_neighbours.h"\n'
                                                            '#include "mod/game/objects/objects.h"\n',
              "mod/game/objects/objects.h": "",
              "mod/game/objects/objects.cpp": '#include "mod/game/model_neighbours.h"\n'},
             0, []),
        ]
        for name, files, code, lines in cases:
            with self.subTest(name):
                got_code, out = run(files)
                self.assertEqual(got_code, code, out)
                printed = offence_lines(out)
                for line in lines:
                    self.assertTrue(any(p.startswith(line) for p in printed), f"{line!r} not in\n{out}")
                self.assertEqual(len(printed), len(lines), out)

    def test_a_root_without_mod_fails(self):
        # A wrong root once checked nothing and passed.
        code, out = run({"src/a.cpp": '#include "mod/screens/navigation/navigator.h"\n'})
        self.assertEqual(code, 1, out)
        self.assertIn("holds no mod/ folder", out)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The translation checks over fixture PO files: each fault is refused with the
language, the id and the reason."""
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
SCRIPT = ROOT / "scripts/po-to-table.py"


def english_po():
    """A valid file: the template with the English texts as their own translation."""
    pot = (ROOT / "data/translations/kestrune.pot").read_text(encoding="utf-8")
    return re.sub(r'(msgid "((?:[^"\\]|\\.)+)"\n)msgstr ""', r'\1msgstr "\2"', pot)


def set_text(po, mid, text):
    pattern = re.compile(r'(msgctxt "%d"\nmsgid "(?:[^"\\]|\\.)*"\nmsgstr )"(?:[^"\\]|\\.)*"' % mid)
    changed, count = pattern.subn(lambda m: m.group(1) + '"' + text + '"', po)
    assert count == 1, mid
    return changed


def with_forms(po, position=" of ", value=" of ", size=" by "):
    """The file with its header's number forms line."""
    line = f'# Number forms: position "{position}"; value "{value}"; size "{size}"\n'
    return po.replace('msgid ""\n', line + 'msgid ""\n', 1)


def drop(po, mid):
    changed, count = re.subn(r'(#, c-format\n)?msgctxt "%d"\n[^\n]*\n[^\n]*\n\n' % mid, "", po)
    assert count == 1, mid
    return changed


def check(po_text, name="xx"):
    with tempfile.TemporaryDirectory() as tmp:
        path = pathlib.Path(tmp) / f"{name}.po"
        path.write_text(po_text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(SCRIPT), "--check", str(path)], capture_output=True, text=True)
        return done.returncode, done.stdout


class TranslationChecks(unittest.TestCase):
    def test_faults(self):
        base = english_po()
        cases = [
            ("a missing id", drop(base, 5), "id 5: missing"),
            ("a changed conversion", set_text(base, 25, "%s, %s of %d"), "id 25: takes"),
            ("%1$s where English has two", set_text(base, 29, "%1$s, %1$s left"), "id 29: takes %1$s where English takes %1$s, %2$s"),
            ("an empty msgstr", set_text(base, 7, ""), "id 7: empty msgstr"),
            ("a line break", set_text(base, 8, "not\\nchecked"), "id 8: a line break"),
            ("no product name", set_text(base, 794, "the manual"), "id 794: does not name Kestrune"),
            ("a mix of plain and positional", set_text(base, 25, "%1$s, %d of %d"), "id 25: mixes"),
            ("another conversion", set_text(base, 825, "needs %u"), "id 825: a conversion other than"),
            ("not UTF-8", base.replace('msgstr "checked"', 'msgstr "\udcff"'), "not UTF-8"),
            ("a size in the position form", set_text(with_forms(base), 482, "room built, %1$d of %2$d"),
             'id 482: a size written " of ", not in the size form'),
            ("a list position in the value form", set_text(with_forms(base, value=" out of "), 313,
                                                           "head %d out of %d: %s"),
             'id 313: a position written " out of "'),
            ("a slider value in the position form", with_forms(base, value=" out of "),
             'id 309: a value written " of "'),
            ("a broken number forms line", with_forms(base, size="(by"), "the number forms line"),
        ]
        for what, text, expected in cases:
            with self.subTest(what):
                if "\udcff" in text:
                    raw = text.encode("utf-8", "surrogateescape")
                    with tempfile.TemporaryDirectory() as tmp:
                        path = pathlib.Path(tmp) / "fr.po"
                        path.write_bytes(raw)
                        done = subprocess.run([sys.executable, str(SCRIPT), "--check", str(path)],
                                              capture_output=True, text=True)
                        code, out = done.returncode, done.stdout
                else:
                    code, out = check(text, "fr")
                self.assertEqual(code, 1, out)
                self.assertIn("fr.po", out)
                self.assertIn(expected, out)

    def test_a_reordered_translation_passes(self):
        text = set_text(with_forms(english_po()), 29, "noch %2$s: %1$s")
        code, out = check(text)
        self.assertEqual(code, 0, out)
        self.assertIn("827 texts, 238 formats", out)


if __name__ == "__main__":
    unittest.main()

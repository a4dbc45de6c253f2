#!/usr/bin/env python3
"""Writes data/translations/kestrune.pot from the built-in English message table.

msgctxt is the message id, msgid the English text; formats are marked c-format.
Run again whenever an English text changes; translators then merge it into their
PO files (msgmerge) and the test command checks the result.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
source = next(root.glob("mod/core/**/english_messages.cpp"))
out = root / "data/translations/kestrune.pot"

entry = re.compile(r'^\s*/\* (\d+) \*/ "((?:[^"\\]|\\.)*)",\s*$')
conversion = re.compile(r"%(\d+\$)?[-+ #0]*\d*(\.\d+)?(hh|h|ll|l|z|j|t)?[diuxXscfeEgGp]")

texts = {}
for line in source.read_text(encoding="utf-8").splitlines():
    m = entry.match(line)
    if m:
        texts[int(m.group(1))] = m.group(2)
if sorted(texts) != list(range(827)):
    sys.exit(f"make-pot: expected ids 0-826 in {source}, found {len(texts)}")

lines = [
    "# Kestrune's spoken and braille texts.",
    "# msgctxt is the message id: keep it; msgstr is the translation.",
    'msgid ""',
    'msgstr ""',
    '"Content-Type: text/plain; charset=UTF-8\\n"',
    '"Content-Transfer-Encoding: 8bit\\n"',
    "",
]
for i in range(827):
    text = texts[i]
    if conversion.search(text):
        lines.append("#, c-format")
    lines += [f'msgctxt "{i}"', f'msgid "{text}"', 'msgstr ""', ""]
out.write_text("\n".join(lines), encoding="utf-8")
print(f"make-pot: {out.relative_to(root)} with 827 messages")

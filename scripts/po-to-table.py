#!/usr/bin/env python3
"""Checks the translators' PO files and turns them into the mod's translation tables.

  po-to-table.py --out translations.cpp   every language's file, checked, as C++
  po-to-table.py --check FILE.po...       only the checks (fixtures, a translator's file)

Each language file is data/translations/<code>.po: msgctxt is the message id,
msgid the English text, msgstr the translation. A file that is missing or fails a
check fails the build, with the language, the id and the reason.
"""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
MESSAGE_COUNT = 827
PRODUCT_MESSAGES = (0, 6, 794)
# Number forms. A file's header names, as regular expressions, what its language
# writes between the two numbers of a list position ("3 of 7"), of a value on a
# scale ("3 of 10") and of a size ("3 by 4"):
#   # Number forms: position " sur "; value " sur "; size " par "
# Sizes are the English texts with "N by M"; positions those with "N of M", but
# for the values and counts named here; the slider's "N of M" is a value.
FORMS_LINE = re.compile(r'^# Number forms: position "(.*)"; value "(.*)"; size "(.*)"$')
VALUE_MESSAGES = (309,)  # kMsgNOfM: a slider's value, which can be 0
COUNT_MESSAGES = (566,)  # kMsgBedsSims: beds for N of M Sims
INTEGER = re.compile(r"%(?:\d+\$)?d")
# Language id, code, name: the order of the language table.
LANGUAGES = [
    (1, "fr", "French"), (2, "de", "German"), (3, "it", "Italian"), (4, "es", "Spanish"),
    (5, "nl", "Dutch"), (6, "da", "Danish"), (7, "sv", "Swedish"), (8, "no", "Norwegian"),
    (9, "fi", "Finnish"), (10, "pt", "Portuguese (Brazil)"), (11, "ja", "Japanese"),
    (12, "pl", "Polish"), (13, "zh-hans", "Simplified Chinese"), (14, "zh-hant", "Traditional Chinese"),
    (15, "th", "Thai"), (16, "ko", "Korean"),
]


def english_texts():
    source = ROOT / "mod/core/text/english_messages.cpp"
    entry = re.compile(r'^\s*/\* (\d+) \*/ "((?:[^"\\]|\\.)*)",\s*$')
    texts = {}
    for line in source.read_text(encoding="utf-8").splitlines():
        m = entry.match(line)
        if m:
            texts[int(m.group(1))] = m.group(2)
    if sorted(texts) != list(range(MESSAGE_COUNT)):
        sys.exit(f"translations: {source} does not hold ids 0-{MESSAGE_COUNT - 1}")
    return [texts[i] for i in range(MESSAGE_COUNT)]


ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def unquote(text):
    """A PO string's content with its escapes decoded; None when it is malformed."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            if i + 1 >= len(text) or text[i + 1] not in ESCAPES:
                return None
            out.append(ESCAPES[text[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def parse_po(raw):
    """Entries as dicts (msgctxt, msgid, msgstr, line) and syntax problems."""
    entries, problems = [], []
    current, field = None, None
    try:
        lines = raw.decode("utf-8").splitlines()
    except UnicodeDecodeError as error:
        return [], [(None, f"not UTF-8 (byte {error.start})")]
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        m = re.match(r'^(msgctxt|msgid|msgstr)\s+"(.*)"$', stripped)
        if m:
            key, value = m.group(1), m.group(2)
            if key == "msgctxt" or (key == "msgid" and (current is None or "msgid" in current)):
                current = {"line": number}
                entries.append(current)
            field = key
        elif stripped.startswith('"') and stripped.endswith('"') and field is not None:
            value = stripped[1:-1]
        else:
            problems.append((None, f"line {number}: not a PO line"))
            continue
        decoded = unquote(value)
        if decoded is None:
            problems.append((None, f"line {number}: a bad escape"))
            decoded = ""
        current[field] = current.get(field, "") + decoded
    # The header (empty msgid, no context) carries no message.
    entries = [e for e in entries if "msgctxt" in e or e.get("msgid")]
    return entries, problems


CONVERSION = re.compile(r"%(?:(\d+)\$)?([sd])")


def conversions(text):
    """The arguments a format takes, as {position: kind}, or a reason it is malformed."""
    args, positional, plain = {}, False, 0
    i = 0
    while i < len(text):
        if text[i] != "%":
            i += 1
            continue
        if text.startswith("%%", i):
            i += 2
            continue
        m = CONVERSION.match(text, i)
        if not m:
            return f"a conversion other than %s or %d at \"{text[i:i + 4]}\""
        if m.group(1) is not None:
            position = int(m.group(1))
            if position == 0:
                return "position 0"
            positional = True
        else:
            plain += 1
            position = plain
        if positional and plain:
            return "mixes positional and plain conversions"
        if args.get(position, m.group(2)) != m.group(2):
            return f"argument {position} used as both text and integer"
        args[position] = m.group(2)
        i = m.end()
    return args


def number_form_kind(english_text, mid):
    if mid in VALUE_MESSAGES:
        return "value"
    if re.search(r"%(\d\$)?d by %(\d\$)?d", english_text):
        return "size"
    if mid not in COUNT_MESSAGES and re.search(r"%(\d\$)?d of %(\d\$)?d", english_text):
        return "position"
    return None


def number_forms(raw):
    """The header's number forms as {kind: compiled pattern}, None without the line,
    or a reason the line is malformed."""
    for line in raw.decode("utf-8", "replace").splitlines():
        if not line.startswith("#"):
            break
        m = FORMS_LINE.match(line)
        if m:
            try:
                return {kind: re.compile(m.group(n)) for n, kind in ((1, "position"), (2, "value"), (3, "size"))}
            except re.error as error:
                return f"the number forms line: {error}"
    return None


def check_number_forms(forms, entries, english, problems):
    """A list position, a value and a size each written in the file's own form:
    "3 sur 7" is a position in French, so a size there is "3 par 4"."""
    for e in entries:
        ctx = e.get("msgctxt", "")
        if not ctx.isdigit() or int(ctx) >= MESSAGE_COUNT:
            continue
        mid = int(ctx)
        kind = number_form_kind(english[mid], mid)
        numbers = list(INTEGER.finditer(e.get("msgstr", "")))
        if kind is None or len(numbers) < 2:
            continue
        between = e["msgstr"][numbers[0].end():numbers[1].start()]
        if not forms[kind].fullmatch(between):
            problems.append((mid, f"a {kind} written \"{between}\", not in the {kind} form of the header"))


def check_language(code, raw, english, forms_required=False):
    """Problems of one language's file as (id or None, reason)."""
    entries, problems = parse_po(raw)
    ids = []
    for e in entries:
        ctx = e.get("msgctxt", "")
        if not ctx.isdigit():
            problems.append((None, f"line {e['line']}: msgctxt \"{ctx}\" is not a message id"))
            continue
        ids.append(int(ctx))
    for position, e in enumerate(entries):
        ctx = e.get("msgctxt", "")
        if not ctx.isdigit():
            continue
        mid = int(ctx)
        if mid >= MESSAGE_COUNT:
            problems.append((mid, "no such message"))
            continue
        if position < MESSAGE_COUNT and mid != position and not any(p[1].startswith("out of order") for p in problems):
            problems.append((mid, f"out of order: entry {position} should be id {position}"))
        if e.get("msgid") != english[mid].replace('\\"', '"'):
            problems.append((mid, "msgid is not the English text (run make-pot.py and merge)"))
        text = e.get("msgstr", "")
        if not text:
            problems.append((mid, "empty msgstr"))
            continue
        if any(ord(c) < 0x20 or ord(c) == 0x7F for c in text):
            problems.append((mid, "a line break, tab or control character"))
        want = conversions(english[mid])
        got = conversions(text)
        if isinstance(got, str):
            problems.append((mid, got))
        elif got != want:
            problems.append((mid, f"takes {describe(got)} where English takes {describe(want)}"))
        if mid in PRODUCT_MESSAGES and "Kestrune" not in text:
            problems.append((mid, "does not name Kestrune"))
    seen = set()
    for mid in ids:
        if mid in seen:
            problems.append((mid, "twice"))
        seen.add(mid)
    for mid in range(MESSAGE_COUNT):
        if mid not in seen:
            problems.append((mid, "missing"))
    forms = number_forms(raw)
    if isinstance(forms, str):
        problems.append((None, forms))
    elif forms is not None:
        check_number_forms(forms, entries, english, problems)
    elif forms_required:
        problems.append((None, "no \"# Number forms: ...\" line in the header"))
    return entries, problems


def describe(args):
    if not args:
        return "no arguments"
    return ", ".join(f"%{p}${k}" for p, k in sorted(args.items()))


def c_literal(text):
    out = ['"']
    for byte in text.encode("utf-8"):
        if byte in (0x22, 0x5C):
            out.append("\\" + chr(byte))
        elif 0x20 <= byte < 0x7F and byte != 0x3F:  # '?' escaped too: no trigraph can form
            out.append(chr(byte))
        else:
            out.append(f"\\{byte:03o}")
    out.append('"')
    return "".join(out)


def summary(code, name, entries):
    formats = sum(1 for e in entries if isinstance(conversions(e.get("msgstr", "")), dict)
                  and conversions(e.get("msgstr", "")))
    positional = sum(1 for e in entries if re.search(r"%\d+\$", e.get("msgstr", "")))
    return (f"translations: {code} ({name}): {len(entries)} texts, {formats} formats "
            f"({positional} by position), Kestrune in {', '.join(map(str, PRODUCT_MESSAGES))}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", help="write the C++ tables here")
    parser.add_argument("--dir", default=str(ROOT / "data/translations"))
    parser.add_argument("--check", nargs="+", metavar="PO", help="only check these files")
    args = parser.parse_args()
    english = english_texts()

    failed = False
    if args.check:
        for path in map(pathlib.Path, args.check):
            entries, problems = check_language(path.stem, path.read_bytes(), english)
            for mid, reason in problems:
                print(f"translations: {path.name}: id {mid if mid is not None else '-'}: {reason}")
            failed |= bool(problems)
            if not problems:
                print(summary(path.stem, path.stem, entries))
        return 1 if failed else 0

    tables = []
    for lang_id, code, name in LANGUAGES:
        path = pathlib.Path(args.dir) / f"{code}.po"
        if not path.is_file():
            print(f"translations: {name}: {path} is missing")
            failed = True
            continue
        entries, problems = check_language(code, path.read_bytes(), english, forms_required=True)
        for mid, reason in problems:
            print(f"translations: {name} ({code}.po): id {mid if mid is not None else '-'}: {reason}")
        if problems:
            failed = True
            continue
        print(summary(code, name, entries))
        tables.append((lang_id, code, entries))
    if failed:
        return 1

    if args.out:
        lines = [
            "// Generated from data/translations/*.po by scripts/po-to-table.py: do not edit.",
            '#include "mod/core/text/messages.h"',
            "",
            "namespace {",
        ]
        for lang_id, code, entries in tables:
            ident = "k" + "".join(part.capitalize() for part in code.split("-"))
            lines.append(f"const TranslationPair {ident}[kMessageCount] = {{")
            for e in entries:
                lines.append(f"    {{{int(e['msgctxt'])}, {c_literal(e['msgstr'])}}},")
            lines.append("};")
        lines.append("}  // namespace")
        lines.append("")
        lines.append("const TranslationTable kTranslationTables[kTranslatedLanguageCount + 1] = {")
        lines.append("    {nullptr, 0},  // English: the built-in texts")
        for lang_id, code, entries in tables:
            ident = "k" + "".join(part.capitalize() for part in code.split("-"))
            lines.append(f"    {{{ident}, kMessageCount}},  // {lang_id} {code}")
        lines.append("};")
        out = pathlib.Path(args.out)
        text = "\n".join(lines) + "\n"
        if not out.exists() or out.read_text(encoding="utf-8") != text:
            out.parent.mkdir(parents=True, exist_ok=True)
            out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The manual's pages: one per UI language, well-formed XHTML, with the English
page's structure, the right language attributes and nothing from outside."""
import pathlib
import sys
import unittest
import xml.dom.minidom

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
DOCS = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "data/docs"
XHTML = "http://www.w3.org/1999/xhtml"
# Page code -> the page's own language attribute.
LANGUAGES = {
    "en": "en", "fr": "fr", "de": "de", "it": "it", "es": "es", "nl": "nl", "da": "da", "sv": "sv",
    "no": "nb", "fi": "fi", "pt": "pt-BR", "ja": "ja", "pl": "pl", "zh-hans": "zh-Hans",
    "zh-hant": "zh-Hant", "th": "th", "ko": "ko",
}
COUNTED = ("h1", "h2", "h3", "table", "tr", "th", "td", "li")


def manual_title(code):
    """Message 794 of the language: the English text, or the PO file's msgstr."""
    if code == "en":
        return "Kestrune manual"
    lines = (ROOT / f"data/translations/{code}.po").read_text(encoding="utf-8").splitlines()
    at = lines.index('msgctxt "794"')
    return lines[at + 2][len('msgstr "'):-1]


def shape(path):
    dom = xml.dom.minidom.parse(str(path))
    root = dom.documentElement
    counts = {tag: len(dom.getElementsByTagName(tag)) for tag in COUNTED}
    ids = [e.getAttribute("id") for e in dom.getElementsByTagName("*") if e.hasAttribute("id")]
    return dom, root, counts, ids


class ManualPages(unittest.TestCase):
    def test_every_language_has_its_page_shaped_like_the_english(self):
        _, _, english_counts, english_ids = shape(DOCS / "en.html")
        self.assertEqual(english_counts["h1"], 1)
        self.assertGreater(english_counts["tr"], 0)
        for code, lang in LANGUAGES.items():
            with self.subTest(code):
                path = DOCS / f"{code}.html"
                self.assertTrue(path.is_file(), f"{path} missing")
                raw = path.read_bytes()
                raw.decode("utf-8")  # UTF-8 throughout
                dom, root, counts, ids = shape(path)
                self.assertEqual(root.getAttribute("xmlns"), XHTML)
                self.assertEqual(root.getAttribute("lang"), lang)
                self.assertEqual(root.getAttribute("xml:lang"), lang)
                self.assertEqual(counts, english_counts)
                self.assertEqual(ids, english_ids)
                for tag in ("script", "img", "link", "iframe", "object", "embed", "style"):
                    self.assertEqual(dom.getElementsByTagName(tag).length, 0, tag)
                for a in dom.getElementsByTagName("a"):
                    self.assertTrue(a.getAttribute("href").startswith("#"), a.getAttribute("href"))
                title = dom.getElementsByTagName("title")[0].firstChild.data.strip()
                h1 = "".join(n.data for n in dom.getElementsByTagName("h1")[0].childNodes if n.nodeType == n.TEXT_NODE)
                self.assertEqual(title, manual_title(code))
                self.assertEqual(title, h1.strip())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

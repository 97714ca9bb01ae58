#!/usr/bin/env python3
"""Checks the shipped document's fixed figures.

Reads the UTF-8 source, converts it as the build does (every LF, CR LF or lone CR becomes one CR,
a last line without a line end gets a CR, each character becomes its code page 437 byte) and checks
the converted text against the figures the shipped reader is built around. Prints one PASS or FAIL
line per property and exits with 1 when any fails.

    tools/check_shipped_document.py [DOCUMENT]     (default: docs/selfdoc-intro.txt)
"""

import pathlib
import re
import sys

DEFAULT_DOCUMENT = pathlib.Path(__file__).resolve().parent.parent / "docs" / "selfdoc-intro.txt"

EXPECTED_BYTES = 4741
EXPECTED_LINES = 88
EXPECTED_TABS = 19
EXPECTED_HIGH_BYTES = 511
EXPECTED_LONGEST_LINE = 77
SCREEN_COLUMNS = 80
TAB_COLUMNS = 8
TAB, CR = 9, 13
# Highlight on (3, 6, 16), highlight off (4, 5, 17) and the link marker (15).
STYLE_AND_LINK_BYTES = (3, 4, 5, 6, 15, 16, 17)
FORBIDDEN_TEXT = b"ZZZZZ"


def convert(source_text):
    """UTF-8 text -> the document's code page 437 bytes with CR line ends."""
    text = re.sub(r"\r\n|\r|\n", "\r", source_text)
    if text and not text.endswith("\r"):
        text += "\r"
    # For everything but the control characters, which the document must not hold anyway,
    # Python's cp437 codec and the build's glyph table agree.
    return text.encode("cp437")


def describe_unencodable(source_text):
    """Line and column of the first character that code page 437 has no byte for."""
    for line_number, line in enumerate(re.split(r"\r\n|\r|\n", source_text), 1):
        for column, ch in enumerate(line, 1):
            try:
                ch.encode("cp437")
            except UnicodeEncodeError:
                return "line %d, column %d: U+%04X is not in code page 437" % (line_number, column, ord(ch))
    return "a character is not in code page 437"


def check_source(raw):
    """Properties of the stored file itself: UTF-8 with LF line ends, ending in one."""
    results = []
    try:
        source_text = raw.decode("utf-8-sig")
    except UnicodeDecodeError as error:
        results.append(("source is UTF-8", False, "byte %d is not valid UTF-8" % error.start))
        return results, None
    results.append(("source is UTF-8", True, "%d bytes" % len(raw)))
    results.append(("source uses LF line ends only", b"\r" not in raw,
                    "%d CR bytes" % raw.count(b"\r")))
    results.append(("source ends with a line end", raw.endswith(b"\n"), repr(raw[-1:])))
    return results, source_text


def check_converted(text):
    lines = text.split(b"\r")
    # The text ends with a CR, so the split leaves one empty piece after the last line.
    lines = lines[:-1] if text.endswith(b"\r") else lines
    high_bytes = sum(1 for b in text if b >= 128)
    stray_controls = sorted({b for b in text if (b < 32 and b not in (TAB, CR)) or b == 127})
    style_bytes = sorted({b for b in text if b in STYLE_AND_LINK_BYTES})
    longest = max((len(line) for line in lines), default=0)
    longest_at = [n for n, line in enumerate(lines, 1) if len(line) == longest]
    too_long = [n for n, line in enumerate(lines, 1) if len(line) > EXPECTED_LONGEST_LINE]
    # On screen a TAB takes TAB_COLUMNS columns: a line must still fit the 80-column screen.
    too_wide = [n for n, line in enumerate(lines, 1)
                if len(line) + (TAB_COLUMNS - 1) * line.count(b"\t") > SCREEN_COLUMNS]

    return [
        ("converted length is %d bytes" % EXPECTED_BYTES, len(text) == EXPECTED_BYTES,
         "%d bytes, DocLength %d" % (len(text), len(text) + 1)),
        ("first byte is a TAB (no header line)", text[:1] == b"\t", repr(text[:1])),
        ("%d lines" % EXPECTED_LINES, len(lines) == EXPECTED_LINES, "%d lines" % len(lines)),
        ("last byte is a CR", text.endswith(b"\r"), repr(text[-1:])),
        ("%d TAB characters" % EXPECTED_TABS, text.count(b"\t") == EXPECTED_TABS,
         "%d TABs" % text.count(b"\t")),
        ("%d bytes in 128..255" % EXPECTED_HIGH_BYTES, high_bytes == EXPECTED_HIGH_BYTES,
         "%d bytes" % high_bytes),
        ("no control bytes but TAB and CR, no 127", not stray_controls,
         "found %s" % stray_controls if stray_controls else "none"),
        ("no style or link bytes 3..6, 15, 16, 17", not style_bytes,
         "found %s" % style_bytes if style_bytes else "none"),
        ("longest line is %d bytes" % EXPECTED_LONGEST_LINE, longest == EXPECTED_LONGEST_LINE,
         "%d bytes, line %s" % (longest, ", ".join(map(str, longest_at)))),
        ("no line longer than %d bytes" % EXPECTED_LONGEST_LINE, not too_long,
         "lines %s" % too_long if too_long else "none"),
        ("every line fits %d columns with TABs expanded" % SCREEN_COLUMNS, not too_wide,
         "lines %s" % too_wide if too_wide else "all fit"),
        ("no %s in the text" % FORBIDDEN_TEXT.decode(), FORBIDDEN_TEXT not in text,
         "at byte %d" % text.find(FORBIDDEN_TEXT) if FORBIDDEN_TEXT in text else "absent"),
    ]


def main(argv):
    path = pathlib.Path(argv[1]) if len(argv) > 1 else DEFAULT_DOCUMENT
    try:
        raw = path.read_bytes()
    except OSError as error:
        print("FAIL  %s cannot be read: %s" % (path, error.strerror))
        return 1

    results, source_text = check_source(raw)
    if source_text is not None:
        try:
            results += check_converted(convert(source_text))
        except UnicodeEncodeError:
            results.append(("every character is in code page 437", False,
                            describe_unencodable(source_text)))

    print("Checking %s" % path)
    for name, passed, detail in results:
        print("%s  %s: %s" % ("PASS" if passed else "FAIL", name, detail))
    failures = sum(1 for _, passed, _ in results if not passed)
    print("%d of %d properties hold" % (len(results) - failures, len(results)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

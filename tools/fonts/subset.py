#!/usr/bin/python3
"""Makes the game's fonts (content/Fonts) from Debian's font packages: each cut down to the
characters the game can show, so the browser download carries no glyph it never draws.

    tools/fonts/subset.py [OUT_DIR]      (default content/Fonts; Debian's python3, which has fontTools)

Needs python3-fonttools, fonts-liberation2 and fonts-dejavu-core. The text face is Liberation Sans
(metric-compatible with Arial); its licence (SIL OFL 1.1) reserves the name "Liberation" for the
unmodified fonts, so the subset is named Town Sans. DejaVu Sans fills in the symbols (Bitstream
Vera licence: a modified font keeps no "Bitstream" or "Vera" in its name, which DejaVu has not).
The same packages give the same files.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "content", "Fonts")
LIBERATION = "/usr/share/fonts/truetype/liberation2"
DEJAVU = "/usr/share/fonts/truetype/dejavu"

# Latin: ASCII, Latin-1, Latin Extended-A (names and words of European languages), general
# punctuation (dashes, quotes, ellipsis), euro and trade mark, the replacement character.
TEXT = [(0x20, 0x7E), (0xA0, 0x17F), (0x2010, 0x2027), (0x2030, 0x203A), (0x20AC, 0x20AC),
        (0x2122, 0x2122), (0xFFFD, 0xFFFD)]
# The fallback's symbols: arrows, geometric shapes, stars and other small symbols, dingbats.
SYMBOLS = TEXT + [(0x2190, 0x21FF), (0x2200, 0x22FF), (0x25A0, 0x25FF), (0x2600, 0x26FF), (0x2700, 0x27BF)]


def unicodes(ranges):
    return [c for a, b in ranges for c in range(a, b + 1)]


def make(source, target, ranges, rename=None):
    font = TTFont(source, recalcTimestamp=False)
    options = subset.Options()
    options.layout_features = ["*"]      # kerning and ligatures stay
    options.legacy_kern = True           # and the old kern table, which FreeType reads
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    sub = subset.Subsetter(options)
    sub.populate(unicodes=unicodes(ranges))
    sub.subset(font)
    if rename:
        old, new = rename
        for record in font["name"].names:
            text = record.toUnicode()
            if old in text or old.replace(" ", "") in text:
                record.string = text.replace(old, new).replace(old.replace(" ", ""), new.replace(" ", ""))
    font.save(target)
    return os.path.getsize(source), os.path.getsize(target)


def main():
    os.makedirs(OUT, exist_ok=True)
    jobs = [(os.path.join(LIBERATION, "LiberationSans-%s.ttf" % style), "TownSans-%s.ttf" % style, TEXT,
             ("Liberation Sans", "Town Sans")) for style in ("Regular", "Bold", "Italic", "BoldItalic")]
    jobs.append((os.path.join(DEJAVU, "DejaVuSans.ttf"), "DejaVuSans.ttf", SYMBOLS, None))
    for source, name, ranges, rename in jobs:
        if not os.path.isfile(source):
            sys.exit("subset.py: %s is missing (apt-get install fonts-liberation2 fonts-dejavu-core)" % source)
        before, after = make(source, os.path.join(OUT, name), ranges, rename)
        print("%s: %d -> %d bytes" % (name, before, after))


if __name__ == "__main__":
    main()

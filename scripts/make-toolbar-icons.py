#!/usr/bin/env python3
"""Writes the toolbar and tool box button pictures (resources/icons/tb/*.svg) and the resource list.

One drawing style for all: a 16x16 grid, dark blue strokes, a little yellow or red where it helps.
Run it again after changing a picture here; the SVG files are committed.
"""
import pathlib

INK = "#1d3f73"
ACCENT = "#e0a800"
RED = "#c0392b"
GREEN = "#2e8b3a"
PAPER = "#ffffff"


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            f'<g fill="none" stroke="{INK}" stroke-width="1.2" stroke-linecap="round" stroke-linejoin="round">'
            f"{body}</g></svg>\n")


def text(t, size=9, weight="bold", style="normal", family="DejaVu Sans", x=8, y=12, fill=INK):
    return (f'<text x="{x}" y="{y}" text-anchor="middle" font-family="{family}" font-size="{size}" '
            f'font-weight="{weight}" font-style="{style}" fill="{fill}" stroke="none">{t}</text>')


def lines(rows):
    return "".join(f'<path d="M{x1} {y} H{x2}"/>' for (x1, x2, y) in rows)


PAGE = f'<path d="M3.5 1.5 H10 L12.5 4 V14.5 H3.5 Z" fill="{PAPER}"/><path d="M10 1.5 V4 H12.5"/>'

ICONS = {
    "preview": f'<circle cx="8" cy="8" r="6" fill="#dbe9ff"/><path d="M2 8 H14 M8 2 C5 5 5 11 8 14 M8 2 C11 5 11 11 8 14"/>',
    "new": PAGE + f'<path d="M8 7 V12 M5.5 9.5 H10.5" stroke="{GREEN}" stroke-width="1.6"/>',
    "open": f'<path d="M1.5 4 H6 L7.5 5.5 H13.5 V13.5 H1.5 Z" fill="#fff3c4"/><path d="M1.5 7.5 H14.5 L13.5 13.5"/>',
    "save": f'<path d="M2 2 H12 L14 4 V14 H2 Z" fill="#dbe9ff"/><path d="M4.5 2 V6 H11 V2"/><rect x="4.5" y="9" width="7" height="5" fill="{PAPER}"/>',
    "print": f'<rect x="4" y="1.5" width="8" height="4.5" fill="{PAPER}"/><rect x="1.5" y="6" width="13" height="5.5" rx="1" fill="#dbe9ff"/><rect x="4" y="9.5" width="8" height="5" fill="{PAPER}"/>',
    "cut": '<circle cx="4.5" cy="12" r="2.2"/><circle cx="11.5" cy="12" r="2.2"/><path d="M6 10.5 L12 2 M10 10.5 L4 2"/>',
    "copy": f'<rect x="2" y="2" width="8" height="9.5" fill="{PAPER}"/><rect x="6" y="5" width="8" height="9.5" fill="{PAPER}"/>',
    "paste": f'<rect x="2.5" y="3" width="11" height="11.5" rx="1" fill="#f3e2c0"/><rect x="5.5" y="1.5" width="5" height="3" fill="{PAPER}"/><rect x="5" y="7" width="7" height="6" fill="{PAPER}"/>',
    "delete": f'<path d="M3.5 3.5 L12.5 12.5 M12.5 3.5 L3.5 12.5" stroke="{RED}" stroke-width="2.2"/>',
    "hrule": f'<path d="M1.5 8 H14.5" stroke-width="2.4"/><path d="M1.5 4.5 H10 M1.5 11.5 H12" stroke="#8aa0c0"/>',
    "bold": text("B", size=13, y=13),
    "italic": text("I", size=13, weight="normal", style="italic", family="DejaVu Serif", y=13),
    "textattr": text("A", size=12, y=11) + f'<path d="M2.5 14 H13.5" stroke="{RED}" stroke-width="2.2"/>',
    "image": f'<rect x="1.5" y="2.5" width="13" height="11" fill="#dbe9ff"/><path d="M1.5 12 L6 7 L9.5 10.5 L11 9 L14.5 12.5" fill="{GREEN}" stroke="{GREEN}"/><circle cx="11" cy="5.5" r="1.4" fill="{ACCENT}" stroke="none"/>',
    "anchor": '<circle cx="8" cy="3" r="1.6"/><path d="M8 4.6 V14 M5 7 H11 M2.5 9.5 C3 13 6 14 8 14 C10 14 13 13 13.5 9.5"/>',
    "link": '<rect x="1.5" y="6" width="7" height="4.5" rx="2.2"/><rect x="7.5" y="5.5" width="7" height="4.5" rx="2.2" stroke="' + ACCENT + '"/>',
    "alignleft": lines([(2, 14, 3.5), (2, 10, 6.5), (2, 14, 9.5), (2, 9, 12.5)]),
    "aligncenter": lines([(2, 14, 3.5), (4, 12, 6.5), (2, 14, 9.5), (5, 11, 12.5)]),
    "alignright": lines([(2, 14, 3.5), (6, 14, 6.5), (2, 14, 9.5), (7, 14, 12.5)]),
    "linebreak": '<path d="M13 3 V9 H4"/><path d="M6.5 6.5 L4 9 L6.5 11.5"/>',
    "paragraph": text("\u00b6", size=13, weight="normal", y=13),
    "listdialog": f'<rect x="1.5" y="1.5" width="13" height="13" rx="1.5" fill="{PAPER}"/>' + lines([(6, 12.5, 5), (6, 12.5, 8), (6, 12.5, 11)]) + f'<g fill="{INK}" stroke="none"><circle cx="4" cy="5" r="1"/><circle cx="4" cy="8" r="1"/><circle cx="4" cy="11" r="1"/></g>',
    "table": f'<rect x="1.5" y="2.5" width="13" height="11" fill="{PAPER}"/><path d="M1.5 6 H14.5 M1.5 9.8 H14.5 M6 2.5 V13.5 M10.3 2.5 V13.5"/><path d="M1.5 2.5 H14.5 V6 H1.5 Z" fill="#dbe9ff"/>',
    "form": f'<rect x="1.5" y="2.5" width="13" height="4" fill="{PAPER}"/><rect x="7.5" y="9.5" width="7" height="4" rx="1.5" fill="#dbe9ff"/><path d="M3 4.5 H7"/>',
    "custom": f'<path d="M8 1.5 L9.9 5.6 L14.3 6 L11 9 L12 13.5 L8 11.2 L4 13.5 L5 9 L1.7 6 L6.1 5.6 Z" fill="{ACCENT}"/>',
    "comment": text("&lt;!&gt;", size=8, y=11),
    "pre": text("PRE", size=6.5, y=10.5, family="DejaVu Sans Mono"),
    "big": text("A", size=14, y=14, x=6) + text("a", size=7, y=14, x=13, weight="normal"),
    "small": text("a", size=8, y=13, weight="normal"),
    "wbr": text("WBR", size=6, y=10.5),
    "removetags": text("&lt;&gt;", size=9, y=11.5) + f'<path d="M2 14 L14 2" stroke="{RED}" stroke-width="1.6"/>',
    "listitem": f'<circle cx="3.5" cy="8" r="1.5" fill="{INK}" stroke="none"/><path d="M7 8 H14"/>',
    "ul": lines([(6, 14, 4), (6, 14, 8), (6, 14, 12)]) + f'<g fill="{INK}" stroke="none"><circle cx="3" cy="4" r="1.3"/><circle cx="3" cy="8" r="1.3"/><circle cx="3" cy="12" r="1.3"/></g>',
    "ol": lines([(6.5, 14, 4), (6.5, 14, 8), (6.5, 14, 12)]) + text("1", 4.5, x=3, y=5.5) + text("2", 4.5, x=3, y=9.5) + text("3", 4.5, x=3, y=13.5),
    "dl": text("DL", size=8, y=8) + lines([(4, 14, 12)]),
    "sup": text("x", size=11, weight="normal", x=6, y=14) + text("2", size=7, x=12.5, y=7),
    "sub": text("x", size=11, weight="normal", x=6, y=11) + text("2", size=7, x=12.5, y=15),
    "colors": f'<circle cx="5" cy="6" r="3" fill="{RED}" stroke="none"/><circle cx="11" cy="6" r="3" fill="{ACCENT}" stroke="none"/><circle cx="8" cy="11" r="3" fill="#2f6fc4" stroke="none"/>',
    "tagref": f'<path d="M2 2.5 H7 C7.8 2.5 8 3 8 3.5 V14 C8 13.2 7.5 13 7 13 H2 Z M14 2.5 H9 C8.2 2.5 8 3 8 3.5 V14 C8 13.2 8.5 13 9 13 H14 Z" fill="{PAPER}"/>',
    "specialchars": text("\u00a9", size=13, weight="normal", y=13),
    "header": text("H", size=13, y=13),
}
for n in range(1, 7):
    ICONS[f"h{n}"] = text("H", size=10, x=6, y=12) + text(str(n), size=7, x=12.5, y=14, weight="normal")

root = pathlib.Path(__file__).resolve().parent.parent / "resources"
out = root / "icons" / "tb"
out.mkdir(parents=True, exist_ok=True)
for name, body in ICONS.items():
    (out / f"{name}.svg").write_text(svg(body))

files = ["icons/tavro32.svg", "images/splash.svg"] + [f"icons/tb/{n}.svg" for n in sorted(ICONS)]
(root / "resources.qrc").write_text(
    "<RCC>\n  <qresource prefix=\"/\">\n" + "".join(f"    <file>{f}</file>\n" for f in files)
    + "  </qresource>\n</RCC>\n")
print(f"{len(ICONS)} pictures")

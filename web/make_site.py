#!/usr/bin/env python3
"""Makes the page's static files: index.html from web/index.html.in with the
board and the move buttons filled in (the solved board's colours and names
asked of torvix_board, the tool built from the game's core), the fonts cut
to the game's characters as WOFF2, the arrow's icons as PNG, the web app
manifest and the service worker with the list of files it keeps.

Usage: make_site.py SOURCE_DIR WASM_BUILD_DIR OUT_DIR TORVIX_BOARD"""
import hashlib
import json
import os
import shutil
import subprocess
import sys

src, wasm_dir, out, board_tool = sys.argv[1:5]
web = os.path.join(src, "web")


def ask(*words):
    return subprocess.run([board_tool, *words], capture_output=True, text=True, check=True).stdout.split()


# The blocks and buttons step by 24 pixels and are 25 wide, so neighbours
# share their border line; the board starts 40 pixels in, the move buttons
# 8 pixels in and 240 across.
colours = ["#%02x%02x%02x" % tuple(int(v) for v in line.split(",")) for line in ask("colours")]
names = ask("names")
solved = [int(code) for code in ask("solved")]
# To a screen reader the board is a grid of 8 rows of 8 cells; the rows take
# no room, so each block is placed in the client area as before.
block = ('<div class="b" id="shpBlock(%d)" role="gridcell" aria-label="Row %d, column %d: %s" '
         'style="left:%dpx;top:%dpx;background-color:%s"></div>')
board = '<div id="board" role="grid" aria-label="Board">\n%s\n</div>' % "\n".join(
    '<div role="row">\n%s\n</div>' % "\n".join(
        block % (n, n // 8, n % 8, names[solved[n]], 40 + 24 * (n % 8), 40 + 24 * (n // 8), colours[solved[n]])
        for n in range(row * 8, row * 8 + 8))
    for row in range(8))

# Each bank spells its direction, one letter a button; Tab goes round the
# board clockwise from the top-left corner: up, right, down, left.
banks = [
    ("U", "Spin column %d up", "   UP   ", lambda i: (40 + 24 * i, 8)),
    ("R", "Spin row %d right", " RIGHT  ", lambda i: (240, 40 + 24 * i)),
    ("D", "Spin column %d down", "  DOWN  ", lambda i: (40 + 24 * i, 240)),
    ("L", "Spin row %d left", "  LEFT  ", lambda i: (8, 40 + 24 * i)),
]
moves = "\n".join(
    '<button class="m" id="btnMove%s(%d)" aria-label="%s" style="left:%dpx;top:%dpx" disabled>%s</button>'
    % (bank, i, does % i, *place(i), letters[i].strip())
    for bank, does, letters, place in banks for i in range(8))

os.makedirs(out, exist_ok=True)
with open(os.path.join(web, "index.html.in")) as f:
    page = f.read().replace("@BOARD@", board).replace("@MOVES@", moves)
with open(os.path.join(out, "index.html"), "w") as f:
    f.write(page)

for name in ("torvix.js", "torvix.wasm"):
    shutil.copyfile(os.path.join(wasm_dir, name), os.path.join(out, name))
shutil.copyfile(os.path.join(web, "loader.js"), os.path.join(out, "loader.js"))
shutil.copyfile(os.path.join(web, "fit.js"), os.path.join(out, "fit.js"))

# Comic Neue from Debian's fonts-comic-neue, for visitors without Comic Sans MS
# or Comic Neue, cut to the characters the game's texts can hold: all of
# them are written in web/ and core/.
shown = set()
for folder in (web, os.path.join(src, "core")):
    for name in sorted(n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n))):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            shown.update(ch for ch in f.read() if ch.isprintable())
fonts = "/usr/share/fonts/opentype/comic-neue"
for face in ("Regular", "Bold"):
    otf = os.path.join(out, "comic-neue-%s.otf" % face.lower())
    subprocess.run([sys.executable, "-m", "fontTools.subset", os.path.join(fonts, "ComicNeue-%s.otf" % face),
                    "--text=" + "".join(sorted(shown)), "--output-file=" + otf], check=True, capture_output=True)
    subprocess.run(["woff2_compress", otf], check=True, capture_output=True)
    os.remove(otf)

# The arrow picture, grown by repeating its pixels, for the tab and for
# installing: browsers want 192 and 512 pixels for an app's icon.
icons = []
for size in (32, 192, 512):
    png = "arrow-%d.png" % size
    subprocess.run(["convert", os.path.join(src, "resources", "arrow-32.xpm"), "-filter", "point",
                    "-resize", "%dx%d" % (size, size), "-strip", "PNG32:" + os.path.join(out, png)], check=True)
    icons.append({"src": png, "sizes": "%dx%d" % (size, size), "type": "image/png"})
with open(os.path.join(out, "manifest.webmanifest"), "w") as f:
    json.dump({"name": "Torvix", "short_name": "Torvix", "start_url": "./", "scope": "./",
               "display": "standalone", "background_color": "#808080", "theme_color": "#efefef",
               "icons": icons}, f, indent=1)

# The worker keeps every file but the fonts, which it keeps once a visitor
# who lacks them asks for them; the page itself is kept as ./ alone.
files = sorted(name for name in os.listdir(out) if name != "sw.js")
digest = hashlib.sha256()
for name in files:
    with open(os.path.join(out, name), "rb") as f:
        digest.update(name.encode() + b"\0" + f.read())
kept = ["./"] + [name for name in files if name != "index.html" and not name.endswith(".woff2")]
with open(os.path.join(web, "sw.js.in")) as f:
    worker = f.read().replace("@HASH@", digest.hexdigest()[:12]).replace("@FILES@", json.dumps(kept))
with open(os.path.join(out, "sw.js"), "w") as f:
    f.write(worker)

"""Takes docs/browser.md's pictures of the page: a game a few spins in on a
phone (360 x 640), the phone on its side (640 x 360) and a laptop's screen
(1280 x 800), light, and the phone in the dark scheme, each at one device
pixel a CSS pixel and as much of the page as the screen shows.

Usage (scripts/web.sh shots runs it): TORVIX_SITE=build-web/site
TORVIX_BOARD=path/to/torvix_board python3 tests/web/screenshots.py DOCS_DIR"""
import os
import sys
import time

from webpage import Browser, Site

SHOTS = [("web-phone.png", 360, 640, True, "light"), ("web-phone-side.png", 640, 360, True, "light"),
         ("web-laptop.png", 1280, 800, False, "light"), ("web-phone-dark.png", 360, 640, True, "dark")]

docs = sys.argv[1]
site = Site()
b = Browser()
try:
    for name, width, height, mobile, scheme in SHOTS:
        b.cdp("Emulation.setEmulatedMedia", features=[{"name": "prefers-color-scheme", "value": scheme}])
        b.viewport(width, height, mobile)
        b.open(site.url)
        b.shuffle()
        for move in ("btnMoveL(2)", "btnMoveD(5)", "btnMoveR(6)"):
            b.click(move)
        # The pointer off the window, and a few seconds on the counter.
        b.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=0, y=0)
        b.js("document.activeElement.blur(); window.scrollTo(0, 0);")
        time.sleep(3.2)
        b.settle()
        path = os.path.join(docs, name)
        b.screen().save(path, optimize=True)
        print("wrote", path)
finally:
    b.quit()
    site.stop()

"""The page played end to end in headless Chromium, as the desktop end-to-end
test plays the window: the layout and colours from the screen's pixels,
SHUFFLE, spins, a win by clicks with best.dat's exact bytes, the menus and
dialogs, the keyboard, the record shared by two tabs and a blocked storage,
offline play, a phone's screen and the accessibility tree.

Usage (scripts/web.sh runs it): TORVIX_SITE=build-web/site
TORVIX_BOARD=path/to/torvix_board python3 tests/web/test_page.py"""
import colorsys
import concurrent.futures
import os
import re
import shutil
import tempfile
import time
import unittest

import webpage
from webpage import Browser, Site


def setUpModule():
    global site, browser, blocked
    site = Site()
    # The second browser keeps no storage for any site.
    browser, blocked = Browser.several({}, {"prefs": {"profile.default_content_setting_values.cookies": 2}})


def tearDownModule():
    browser.quit()
    blocked.quit()
    site.stop()


class Window(unittest.TestCase):
    def setUp(self):
        self.b = browser
        self.b.viewport(480, 560)

    def test_layout_and_colours(self):
        # The markup alone draws the solved board, before any script has run.
        for script in (False, True):
            with self.subTest(script=script):
                self.b.open(site.url, script=script)
                image = self.b.screen()
                for n in range(64):
                    left, top, width, height = webpage.block_rect(n)
                    self.assertEqual(self.b.pixel(image, left + 12, top + 12),
                                     webpage.COLOURS[webpage.SOLVED[n]], "block %d" % n)
                    # Neighbours share their border line, one black pixel.
                    for x, y in ((left, top + 12), (left + 24, top + 12), (left + 12, top), (left + 12, top + 24)):
                        self.assertEqual(self.b.pixel(image, x, y), (0, 0, 0), "block %d's border" % n)
                places = self.b.js(
                    "var c = document.getElementById('client').getBoundingClientRect();"
                    "return Array.prototype.map.call(document.querySelectorAll('#client button'), function (e) {"
                    "  var r = e.getBoundingClientRect();"
                    "  return [e.id, r.left - c.left, r.top - c.top, r.width, r.height]; });")
                # At the window's scale; a move button is 24 px and one
                # line wide, a line the whole device pixels of a 1-px border.
                zoom, dpr = self.b.zoom, self.b.dpr
                side = 24 * zoom + max(1, int(zoom * dpr + 1e-6)) / dpr
                want = [[i, *(v * zoom for v in webpage.MOVE_PLACES[i[7]](int(i[9]))), side, side]
                        for i in webpage.TAB_ORDER] + [["btnShuffle", *(v * zoom for v in (96, 296, 81, 33))]]
                self.assertEqual([p[0] for p in places], [w[0] for w in want])
                for got, wanted in zip(places, want):
                    self.assertTrue(all(abs(g - w) < 0.05 for g, w in zip(got[1:], wanted[1:])), (got, wanted))
                self.assertEqual(script, zoom > 1)

    def test_shuffle_and_spins(self):
        self.b.open(site.url)
        board = self.b.shuffle()
        self.assertNotEqual(board, webpage.SOLVED)
        self.assertFalse(self.b.shown("btnShuffle"))
        self.assertEqual([self.b.text(i) for i in ("lblTime", "lblTvalue", "lblBest", "lblBValue")],
                         ["Time", "0", "Best", "9999"])
        self.assertEqual(self.b.js("return Array.prototype.filter.call(document.querySelectorAll("
                                   "'#client .m'), function (b) { return b.disabled; }).length"), 0)
        self.assertEqual(self.b.js("return [mnuGameGive.disabled, mnuBestReset.disabled]"), [False, True])
        for bank, line in (("U", 5), ("D", 0), ("L", 3), ("R", 7), ("U", 0), ("R", 2)):
            with self.subTest(spin="%s%d" % (bank, line)):
                self.b.click("btnMove%s(%d)" % (bank, line))
                board = webpage.spun(board, bank, line)
                self.assertEqual(self.b.board(), board)

    def layout(self):
        """What shows of the game's state: SHUFFLE, the four labels, the
        move buttons enabled and Give Up enabled."""
        return self.b.js(
            "var $ = function (id) { return document.getElementById(id); };"
            "return [!$('btnShuffle').hidden].concat(['lblTime', 'lblTvalue', 'lblBest', 'lblBValue'].map("
            "  function (id) { return !$(id).hidden; }), [Array.prototype.filter.call("
            "  document.querySelectorAll('#client .m'), function (b) { return !b.disabled; }).length,"
            "  !$('mnuGameGive').disabled]);")

    def test_win_reset_and_reload(self):
        # A whole game by the mouse, under the page's Content-Security-Policy,
        # with nothing on the console.
        self.b.console_errors()
        self.b.open(site.url)
        self.b.play_to_win(mouse=True)
        self.b.wait("document.querySelector('dialog[open]')")
        self.assertEqual(self.b.dialog(), "frmWinner")
        seconds = int(re.fullmatch(r"You completed Torvix in (\d+) seconds\.", self.b.text("lblComplete"))[1])
        self.assertEqual(self.b.text("lblBestTime"), "You have achived the best time so far")
        self.assertTitleCentred("frmWinner")
        self.assertEqual(self.b.best_dat(), " %d \r\n" % seconds)
        # Behind W I N N E R the game stands as the win left it, its counter
        # stopped at the won time.
        playing = [False, True, True, True, True, 32, True]
        self.assertEqual(self.layout(), playing)
        self.assertEqual(self.b.text("lblTvalue"), str(seconds))
        time.sleep(1.2)
        self.assertEqual(self.b.text("lblTvalue"), str(seconds))
        self.b.click("btnOKWin")
        self.assertIsNone(self.b.dialog())
        self.assertEqual(self.layout(), [True, False, False, False, False, 0, False])
        self.assertEqual(self.b.board(), webpage.SOLVED)
        self.assertEqual(self.b.focused(), "btnShuffle")
        self.assertEqual(self.b.console_errors(), [])
        # A reload keeps the best.
        self.b.driver.refresh()
        self.b.wait("document.documentElement.classList.contains('ready')")
        self.b.menu("mnuBest", "mnuBestShow")
        self.assertEqual((self.b.dialog(), self.b.text("lblShow")), ("frmBest", " %d seconds" % seconds))
        self.b.click("btnOKBest")
        self.b.menu("mnuBest", "mnuBestReset")
        self.b.settle()
        self.assertEqual(self.b.best_dat(), " 9999 \r\n")
        self.b.menu("mnuBest", "mnuBestShow")
        self.assertEqual(self.b.text("lblShow"), " 9999 seconds")
        self.assertEqual(self.b.console_errors(), [])

    def test_axe(self):
        # No rule of WCAG 2.2 AA nor of axe's best practices broken, idle,
        # with each menu and each dialog open, in a game and behind W I N N E R
        # (and behind the message of a failed save, in Record below).
        found = {}

        def check(state):
            found[state] = self.b.axe()

        self.b.open(site.url)
        check("idle")
        for menu in ("mnuGame", "mnuBest"):
            self.b.menu(menu)
            check(menu + " open")
            self.b.key("Escape")
        for path in (("mnuAbout",), ("mnuBest", "mnuBestShow")):
            self.b.menu(*path)
            check(self.b.dialog())
            self.b.key("Enter")
        board = self.b.shuffle()
        check("in a game")
        self.b.clicks(webpage.solution(board), mouse=False)
        self.b.wait("document.querySelector('dialog[open]')")
        check(self.b.dialog())
        self.assertEqual(found, {state: [] for state in ("idle", "mnuGame open", "mnuBest open", "frmAbout",
                                                         "frmBest", "in a game", "frmWinner")})

    def test_dialogs(self):
        # Each dialog opened by the mouse and by the menus' access keys.
        rows = [("frmAbout", "About Torvix", "cmdOK", lambda: self.b.menu("mnuAbout")),
                ("frmAbout", "About Torvix", "cmdOK", lambda: self.b.key("a", alt=True)),
                ("frmBest", "Best Time", "btnOKBest", lambda: self.b.menu("mnuBest", "mnuBestShow")),
                ("frmBest", "Best Time", "btnOKBest", lambda: (self.b.key("b", alt=True), self.b.key("s")))]
        self.b.open(site.url)
        for n, (dialog, title, ok, opening) in enumerate(rows):
            with self.subTest(row=n, dialog=dialog):
                opening()
                self.assertEqual(self.b.dialog(), dialog)
                self.assertEqual(self.b.text(dialog + "Title"), title)
                self.assertTitleCentred(dialog)
                self.assertEqual(self.b.focused(), ok)
                self.b.key("Escape")
                self.assertEqual(self.b.dialog(), dialog, "Escape closed it")
                self.b.key("Enter")
                self.assertIsNone(self.b.dialog())

    def assertTitleCentred(self, dialog):
        """The title's letters sit in the middle of their bar, top to bottom."""
        image = self.b.screen()
        left, right, top, bottom = self.b.js(
            "var range = document.createRange(), bar = document.getElementById(arguments[0]);"
            "range.selectNodeContents(bar);"
            "var r = range.getBoundingClientRect(), b = bar.getBoundingClientRect();"
            "return [r.left, r.right, b.top, b.bottom];", dialog + "Title")
        d = self.b.dpr
        across = range(round(left * d), round(right * d))
        rows = [y for y in range(round(top * d), round(bottom * d))
                if any(webpage.contrast(image.getpixel((x, y)), BLUE) > 3 for x in across)]
        middle = (rows[0] + rows[-1] + 1) / 2 / d
        self.assertLess(abs(middle - (top + bottom) / 2), (bottom - top) / 10, (rows[0] / d, rows[-1] / d, top, bottom))

    def test_counter_runs_behind_a_dialog(self):
        self.b.open(site.url)
        self.b.shuffle()
        self.b.menu("mnuBest", "mnuBestShow")
        self.assertEqual(self.b.dialog(), "frmBest")
        self.b.wait("+document.getElementById('lblTvalue').textContent >= 2", 6)
        self.assertEqual(self.b.dialog(), "frmBest")

    def test_tab_order_enter_and_space(self):
        self.b.open(site.url)
        self.assertEqual(self.b.focused(), "btnShuffle")
        self.b.key("Enter")
        self.b.wait("document.getElementById('btnShuffle').hidden")
        board = self.b.board()
        # SHUFFLE hid with the keyboard on it, which then rests nowhere: Tab
        # goes round the board from the top-left corner.
        seen = []
        for _ in webpage.TAB_ORDER:
            self.b.key("Tab")
            seen.append(self.b.focused())
        self.assertEqual(seen, webpage.TAB_ORDER)
        for key, button in (("Enter", "btnMoveL(3)"), ("Space", "btnMoveD(6)")):
            with self.subTest(key=key):
                self.b.js("document.getElementById(arguments[0]).focus()", button)
                self.b.key(key)
                board = webpage.spun(board, button[7], int(button[9]))
                self.assertEqual(self.b.board(), board)

    def test_held_key_acts_once(self):
        # A held key: its first press acts; the browser's repeats, and for
        # Space the release, come after the window changed and do nothing.
        for key in ("Enter", "Space"):
            for target in ("winning move", "btnShuffle"):
                with self.subTest(key=key, target=target):
                    self.b.open(site.url)
                    last = self.b.play_to_win(keep_last=True) if target == "winning move" else target
                    self.b.js("window.clicked = [];"
                              "document.addEventListener('click', function (e) { clicked.push(e.target.id); }, true);"
                              "document.getElementById(arguments[0]).focus();", last)
                    if key == "Space":
                        self.b.key(key, up=False, repeats=5)
                        self.b.key(key, down=False)
                    else:
                        self.b.key(key, up=False)
                        self.b.settle()
                        self.b.key(key, down=False, up=True, repeats=5)
                    self.b.settle()
                    self.assertEqual(self.b.js("return clicked"), [last])
                    if target == "winning move":
                        self.assertEqual(self.b.dialog(), "frmWinner")
                    else:
                        self.assertIsNone(self.b.dialog())
                        self.assertFalse(self.b.shown("btnShuffle"))

    def test_exit_in_a_tab(self):
        self.b.open(site.url)
        self.b.shuffle()
        self.b.menu("mnuGame", "mnuGameExit")
        self.assertFalse(self.b.shown("frmTorvix"))
        self.assertEqual(self.b.js("return document.querySelector('#ended p').textContent"), "The game has ended.")
        self.assertEqual(self.b.text("again"), "Play Torvix again")
        self.b.click("again")
        self.b.wait("document.documentElement.classList.contains('ready')")
        self.assertTrue(self.b.shown("btnShuffle"))

    def test_accessibility_tree(self):
        # To a screen reader the board is a grid of 8 rows of 8 cells in
        # board order, each named by its place and colour; after each spin
        # one polite live region, the only one, says the line and its
        # colours in their new order, and the seconds are not said.
        self.b.open(site.url)
        board = self.b.shuffle()
        for bank, line, said in (("R", 2, "Row 2 spun right: "), ("U", 5, "Column 5 spun up: "),
                                 ("L", 7, "Row 7 spun left: "), ("D", 0, "Column 0 spun down: ")):
            with self.subTest(spin=bank + str(line)):
                self.b.click("btnMove%s(%d)" % (bank, line))
                board = webpage.spun(board, bank, line)
                self.b.wait("+document.getElementById('lblTvalue').textContent >= 1")
                self.b.settle()
                tree = self.b.accessible()
                grids = [n for n in tree if n["role"] == "grid"]
                self.assertEqual([g["name"] for g in grids], ["Board"])
                self.assertEqual([[(cell["role"], cell["name"]) for cell in row["children"]]
                                  for row in grids[0]["children"] if row["role"] == "row"],
                                 [[("gridcell", "Row %d, column %d: %s" % (n // 8, n % 8, webpage.NAMES[board[n]]))
                                   for n in range(r * 8, r * 8 + 8)] for r in range(8)])
                cells = [line * 8 + n if bank in "LR" else line + 8 * n for n in range(8)]
                live = [n for n in tree if n["live"] not in (None, "off")]
                self.assertEqual([(n["live"], "".join(c["name"] for c in n["children"])) for n in live[:1]],
                                 [("polite", said + ", ".join(webpage.NAMES[board[n]] for n in cells))])
                self.assertTrue(all(n in live[0]["children"] for n in live[1:]), live)
        buttons = {n["name"] for n in tree if n["role"] == "button"}
        for line in range(8):
            for does in ("Spin row %d left", "Spin row %d right", "Spin column %d up", "Spin column %d down"):
                self.assertIn(does % line, buttons)
        for path, title in ((("mnuAbout",), "About Torvix"), (("mnuBest", "mnuBestShow"), "Best Time")):
            self.b.menu(*path)
            self.assertIn(("dialog", title), [(n["role"], n["name"]) for n in self.b.accessible()])
            self.b.key("Enter")


# The screens the window is fitted to, in CSS pixels, and the pixel ratios
# of their devices. For each, the window's scale as the device pixels a
# block steps by (24 px at 96 dpi): the most that fits inside 8-px margins,
# a whole number, so that every block and line is the same size. A phone on
# its side is shorter than even the 96-dpi window: the least whole step from
# 1, and the page scrolls.
DPRS = (1, 1.5, 2, 2.6, 3)
SCREENS = {"phone": (360, 640, True), "phone on its side": (640, 360, True), "laptop": (1280, 800, False)}
STEPS = {"phone": (30, 45, 60, 78, 90), "phone on its side": (24, 36, 48, 63, 72),
         "laptop": (51, 76, 102, 132, 153)}


def survey(b):
    """What the window shows in one browser: loaded on a phone, turned on
    its side and back, then loaded on a laptop; the tap targets with each
    menu and a dialog open."""
    seen = []
    for name, load in (("phone", True), ("phone on its side", False), ("phone", False), ("laptop", True)):
        b.viewport(*SCREENS[name])
        if load:
            b.open(site.url)
        figures = {"screen": name, "zoom": b.zoom, "lines": b.board_lines(b.screen()), "page": b.js(
            "var r = document.getElementById('frmTorvix').getBoundingClientRect(), d = document.documentElement;"
            "return [r.left, r.top, r.right, r.bottom, d.scrollWidth, d.clientWidth, d.scrollHeight, d.clientHeight];")}
        targets = {}
        for opening, closing in ((("mnuGame",), "Escape"), (("mnuBest",), "Escape"), (("mnuAbout",), "Enter"),
                                 (("mnuBest", "mnuBestShow"), "Enter")):
            b.menu(*opening)
            b.settle()
            targets.update((name, size) for name, *size in b.targets())
            if "mnuAbout" in opening:
                figures["dialog"] = b.js("var r = document.querySelector('dialog[open]').getBoundingClientRect();"
                                         "return [r.left, r.right];")
            b.key(closing)
        figures["targets"] = targets
        seen.append(figures)
    return seen


class Screens(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browsers = Browser.several(*({"dpr": dpr} for dpr in DPRS))

    @classmethod
    def tearDownClass(cls):
        for b in cls.browsers:
            b.quit()

    def test_fits_every_screen(self):
        with concurrent.futures.ThreadPoolExecutor() as pool:
            surveys = list(pool.map(survey, self.browsers))
        for dpr, seen in zip(DPRS, surveys):
            with self.subTest(dpr=dpr, screen="phone turned on its side and back"):
                self.assertEqual({k: v for k, v in seen[0].items() if k != "page"},
                                 {k: v for k, v in seen[2].items() if k != "page"})
            for figures in seen:
                name = figures["screen"]
                width, height, _ = SCREENS[name]
                with self.subTest(dpr=dpr, screen=name):
                    step = STEPS[name][DPRS.index(dpr)]
                    self.assertAlmostEqual(figures["zoom"], step / (24 * dpr), delta=1e-4)
                    left, top, right, bottom, scroll_width, client_width, scroll_height, client_height = \
                        figures["page"]
                    self.assertGreaterEqual(left, 8)
                    self.assertLessEqual(right, width - 7)
                    self.assertEqual(scroll_width, client_width, "a sideways scroll")
                    if name == "phone on its side":
                        self.assertGreater(scroll_height, client_height)
                    else:
                        self.assertLessEqual(bottom - top, height - 16)
                        self.assertEqual(scroll_height, client_height)
                    # Every block's fill and every line the same device
                    # pixels, the fill in the game's colour.
                    line = max(1, step // 24)
                    for n, found in enumerate(figures["lines"]):
                        self.assertEqual([n for _, n in found], [line, step - line] * 8 + [line],
                                         ("row %d" if n < 8 else "column %d") % (n % 8))
                        self.assertEqual({tuple(c) for c, _ in found[::2]}, {(0, 0, 0)})
                        self.assertTrue(all(tuple(c) in webpage.COLOURS for c, _ in found[1::2]))
                    self.assertLessEqual(figures["dialog"][1] - figures["dialog"][0], width - 16)
                    targets = figures["targets"]
                    self.assertEqual({t: s for t, s in targets.items() if min(s) < 24 - 1e-3}, {},
                                     "tap targets under 24 px")
                    if name == "phone":
                        thumbs = {t: s for t, s in targets.items() if t.startswith(("btnMove", "btnShuffle"))}
                        self.assertEqual(len(thumbs), 33)
                        self.assertEqual({t: s for t, s in thumbs.items() if min(s) < 30}, {})

    def test_played_at_the_largest_and_smallest_scale(self):
        for dpr, name in ((1, "phone on its side"), (3, "laptop")):
            with self.subTest(dpr=dpr, screen=name):
                b = self.browsers[DPRS.index(dpr)]
                b.viewport(*SCREENS[name])
                b.open(site.url)
                board = b.shuffle()
                for bank, line in (("L", 0), ("D", 7), ("R", 4)):
                    b.click("btnMove%s(%d)" % (bank, line))
                    board = webpage.spun(board, bank, line)
                    self.assertEqual(b.board(), board)

    def test_a_tap_is_a_click(self):
        b = self.browsers[-1]
        b.viewport(*SCREENS["phone"])
        b.open(site.url)
        self.assertEqual(b.js("return getComputedStyle(document.getElementById('btnShuffle')).touchAction"),
                         "manipulation")
        b.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        try:
            x, y = b.centre("btnShuffle")
            b.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
            b.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
            b.wait("document.getElementById('btnShuffle').hidden")
        finally:
            b.cdp("Emulation.setTouchEmulationEnabled", enabled=False)


# Texts read from the screen against their ground, by the state that shows
# them: in the light scheme the desktop's exact ink and ground, in the dark
# one at least WCAG's contrast, 4.5:1 for normal text and 3:1 for the
# 14-point bold labels. A menu's first item has the keyboard.
BLACK, WHITE, GROUND, FACE, BLUE = (0, 0, 0), (255, 255, 255), (239, 239, 239), (246, 246, 246), (48, 116, 198)
TEXTS = {
    "idle": [("mnuGame", BLACK, GROUND), ("mnuBest", BLACK, GROUND), ("mnuAbout", BLACK, GROUND),
             ("btnShuffle", BLACK, FACE)],
    "Game menu": [("mnuGameExit", WHITE, BLUE)],
    "Best Time menu": [("mnuBestShow", WHITE, BLUE), ("mnuBestReset", BLACK, WHITE)],
    "playing": [("lblTime", (255, 0, 0), GROUND, 3), ("lblTvalue", BLACK, GROUND, 3),
                ("lblBest", (128, 0, 0), GROUND, 3), ("lblBValue", BLACK, GROUND, 3), ("btnMoveU(3)", BLACK, FACE)],
    "About": [("frmAboutTitle", WHITE, BLUE), ("lblProgram", BLACK, GROUND), ("lblBy", BLACK, GROUND),
              ("lblInfo", BLACK, GROUND), ("cmdOK", BLACK, FACE)],
    "Best Time": [("lblTBT", BLACK, GROUND), ("lblShow", BLACK, GROUND), ("btnOKBest", BLACK, FACE)],
    "W I N N E R": [("lblWell", BLACK, GROUND, 3), ("lblComplete", BLACK, GROUND), ("lblBestTime", BLACK, GROUND),
                    ("btnOKWin", BLACK, FACE)],
}


class Schemes(unittest.TestCase):
    def tearDown(self):
        browser.cdp("Emulation.setEmulatedMedia", features=[])
        browser.viewport(480, 560)

    def read(self, scheme):
        """Each text's ink and ground by state, and the board's lines in a
        game, in the scheme the browser says the desktop has."""
        b = browser
        b.cdp("Emulation.setEmulatedMedia", features=[{"name": "prefers-color-scheme", "value": scheme}])
        b.viewport(*SCREENS["laptop"])
        b.open(site.url)
        seen = {}

        def look(state):
            b.settle()
            b.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=0, y=0)
            image = b.screen()
            seen[state] = [(row[0], *b.ink(image, row[0])) for row in TEXTS[state]]
            return image

        look("idle")
        for state, title, close in (("Game menu", "mnuGame", "Escape"), ("Best Time menu", "mnuBest", "Escape"),
                                    ("About", "mnuAbout", "Enter")):
            b.menu(title)
            look(state)
            b.key(close)
        b.menu("mnuBest", "mnuBestShow")
        look("Best Time")
        b.key("Enter")
        last = b.play_to_win(keep_last=True)
        lines = b.board_lines(look("playing"))
        b.click(last)
        b.wait("document.querySelector('dialog[open]')")
        look("W I N N E R")
        b.key("Enter")
        return seen, lines

    def test_light(self):
        seen, lines = self.read("light")
        for state, rows in TEXTS.items():
            for (element, ink, ground, *_), got in zip(rows, seen[state]):
                self.assertEqual(got, (element, ink, ground), state)
        for found in lines:
            self.assertEqual({tuple(c) for c, _ in found[::2]}, {BLACK})

    def test_dark(self):
        seen, lines = self.read("dark")
        for state, rows in TEXTS.items():
            for (element, light, light_ground, *least), (_, ink, ground) in zip(rows, seen[state]):
                with self.subTest(state=state, element=element):
                    ratio = webpage.contrast(ink, ground)
                    self.assertGreaterEqual(ratio, (least or [4.5])[0], (ink, ground))
                    if light_ground != BLUE:
                        self.assertLess(webpage.luminance(ground), 0.05, "a light ground")
                    if element in ("lblTime", "lblBest"):
                        # The fixed colour, its lightness lifted no further
                        # than it must be.
                        hue, lightness, saturation = colorsys.rgb_to_hls(*(v / 255 for v in light))
                        got = colorsys.rgb_to_hls(*(v / 255 for v in ink))
                        self.assertAlmostEqual(got[0], hue, delta=0.002)
                        self.assertAlmostEqual(got[2], saturation, delta=0.01)
                        self.assertGreaterEqual(got[1], lightness)
                        if got[1] > lightness:
                            darker = colorsys.hls_to_rgb(hue, got[1] - 1 / 255, saturation)
                            self.assertLess(webpage.contrast([round(v * 255) for v in darker], ground), 3)
        # Each block's outline stands out from the fills either side of it.
        for found in lines:
            for n in range(2, len(found) - 1, 2):
                for fill in (found[n - 1][0], found[n + 1][0]):
                    self.assertGreaterEqual(webpage.contrast(found[n][0], fill), 2)


class Record(unittest.TestCase):
    def test_two_tabs_keep_the_lower_time(self):
        b = browser
        b.open(site.url)
        first = b.driver.current_window_handle
        board = b.shuffle()
        b.driver.switch_to.new_window("tab")
        b.open(site.url)
        b.play_to_win()
        b.wait("document.querySelector('dialog[open]')")
        fast = int(b.best_dat())
        b.driver.close()
        b.driver.switch_to.window(first)
        b.wait("+document.getElementById('lblTvalue').textContent > %d" % fast, 10)
        b.clicks(webpage.solution(board), mouse=False)
        b.wait("document.querySelector('dialog[open]')")
        self.assertEqual(b.text("lblBestTime"), "The best time so far is %dseconds" % fast)
        self.assertEqual(b.best_dat(), " %d \r\n" % fast)

    def test_storage_refused_is_a_failed_save(self):
        # A browser that keeps no storage for any site, and a storage that
        # is full.
        full = ("Storage.prototype.setItem = function () {"
                "  throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };")
        for name, b, script, reason in ((("blocked", blocked, None, "this site's storage is blocked"),
                                         ("full", browser, full, "this site's storage is full"))):
            with self.subTest(storage=name):
                added = script and b.cdp("Page.addScriptToEvaluateOnNewDocument", source=script)["identifier"]
                try:
                    b.open(site.url)
                    b.play_to_win()
                    self.assertEqual(b.dialog(), "frmWinner")
                    seconds = int(re.search(r"\d+", b.text("lblComplete"))[0])
                    b.click("btnOKWin")
                    self.assertEqual(b.dialog(), "msgSaveFailed")
                    self.assertEqual(b.text("msgSaveFailedTitle"), "Torvix")
                    self.assertEqual(b.text("msgSaveFailedText"),
                                     "Torvix could not save the best time to best.dat: %s." % reason)
                    self.assertEqual(b.axe(), [])
                    b.click("btnOKSaveFailed")
                    self.assertIsNone(b.dialog())
                    # Nothing is lost: the game knows its best all the same.
                    b.shuffle()
                    self.assertEqual(b.text("lblBValue"), str(seconds))
                finally:
                    if added:
                        b.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=added)


class Offline(unittest.TestCase):
    def test_reload_plays_offline(self):
        own = Site()
        b = browser
        b.open(own.url)
        b.driver.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.ready.then(function () { done(); });")
        b.wait("navigator.serviceWorker.controller")
        # What Chromium wants of a page before it offers to install it.
        self.assertEqual(b.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        own.stop()
        b.driver.refresh()
        b.wait("document.documentElement.classList.contains('ready')")
        board = b.shuffle()
        b.click("btnMoveU(1)")
        self.assertEqual(b.board(), webpage.spun(board, "U", 1))


def release_b(a, b):
    """Another release made from the files of release a in folder b: its
    page, script and WebAssembly each marked as B's, and its worker naming
    a cache of its own. The changed files are newer, as a new build's are;
    the others are a's, unchanged."""
    shutil.copytree(a, b, dirs_exist_ok=True)
    marks = {"index.html": (b"<title>Torvix</title>", b'<title>Torvix</title><meta name="release" content="B">'),
             "torvix.js": (b"var TorvixPage", b"window.release = 'B';\nvar TorvixPage"),
             # The words the game says after a spin, in the WebAssembly's data.
             "torvix.wasm": (b" spun ", b" SPUN "),
             "sw.js": (b"var CACHE = 'torvix-", b"var CACHE = 'torvix-B")}
    for name, (old, new) in marks.items():
        path = os.path.join(b, name)
        with open(path, "rb") as f:
            data = f.read()
        assert data.count(old) == 1, name
        with open(path, "wb") as f:
            f.write(data.replace(old, new))
        later = max(os.path.getmtime(os.path.join(a, name)) + 1, time.time())
        os.utime(path, (later, later))


class Release(unittest.TestCase):
    def test_a_new_release_reaches_a_returning_player_whole(self):
        # A host that lets browsers keep every file for ten minutes, with
        # release A and then B: the first load after the switch is A's whole,
        # the second B's whole, and it plays.
        b = browser
        folder = tempfile.mkdtemp(prefix="torvix-release-")
        release_b(webpage.SITE, folder)
        own = Site(max_age=600)
        try:
            b.open(own.url)
            b.worker_ready()
            own.root = folder
            for load, want in ((1, "A"), (2, "B")):
                with self.subTest(load=load):
                    b.reload()
                    board = b.shuffle()
                    b.click("btnMoveL(4)")
                    self.assertEqual(b.board(), webpage.spun(board, "L", 4))
                    said = b.text("spoken")
                    self.assertEqual(b.js("var m = document.querySelector('meta[name=release]');"
                                          "return [m ? m.content : 'A', window.release || 'A'];")
                                     + ["B" if " SPUN " in said else "A" if " spun " in said else said],
                                     [want] * 3)
                    # B's worker takes over once A's page has all its files.
                    b.wait("navigator.serviceWorker.controller")
                    end = time.monotonic() + 30
                    while [name.startswith("torvix-B") for name in b.caches()] != [True]:
                        self.assertLess(time.monotonic(), end, b.caches())
                        time.sleep(0.05)
        finally:
            own.stop()
            shutil.rmtree(folder)


class FirstVisit(unittest.TestCase):
    def test_what_a_first_visit_fetches(self):
        # Each file once; the fonts only for a visitor who has neither
        # Comic Sans MS nor Comic Neue, each face when a label in it first
        # shows, kept for offline play; the rest at most 30 KB as a host
        # sends it compressed with brotli.
        browsers = Browser.several({}, {"fonts": False})
        try:
            for b, fonts in zip(browsers, (True, False)):
                with self.subTest(fonts=fonts):
                    own = Site()
                    try:
                        b.open(own.url, first=True)
                        b.worker_ready()
                        fetched = []
                        # The labels of a game are bold, the About box's regular.
                        for step, faces in ((lambda: None, []), (b.shuffle, ["bold"]),
                                            (lambda: b.menu("mnuAbout"), ["bold", "regular"])):
                            step()
                            b.driver.execute_async_script(
                                "var done = arguments[arguments.length - 1]; document.fonts.ready.then(done);")
                            b.settle()
                            fetched = ["/" if path == "/index.html" else path
                                       for path, status in own.requests if status == 200]
                            self.assertEqual(sorted(name for name in fetched if name.endswith(".woff2")),
                                             [] if fonts else ["/comic-neue-%s.woff2" % face for face in faces])
                        self.assertEqual(len(fetched), len(set(fetched)), fetched)
                        self.assertIn("/", fetched)
                        kept = b.driver.execute_async_script(
                            "var done = arguments[arguments.length - 1];"
                            "caches.match('comic-neue-bold.woff2').then(function (hit) { done(!!hit); });")
                        self.assertEqual(kept, not fonts)
                        self.assertLessEqual(sum(webpage.packed(path[1:] or "index.html") for path in fetched
                                                 if not path.endswith(".woff2")), 30000)
                    finally:
                        own.stop()
        finally:
            for b in browsers:
                b.quit()


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""The page played end to end in headless Chromium, as the desktop end-to-end
test plays the window: the layout and colours from the screen's pixels,
SHUFFLE, spins, a win by clicks with best.dat's exact bytes, the menus and
dialogs, the keyboard, the record shared by two tabs and a blocked storage,
offline play, a phone's screen and the accessibility tree.

Usage (scripts/web.sh runs it): TORVIX_SITE=build-web/site
TORVIX_BOARD=path/to/torvix_board python3 tests/web/test_page.py"""
import re
import unittest

import webpage
from webpage import Browser, Site


def setUpModule():
    global site, browser, blocked
    site = Site()
    # The second browser keeps no storage for any site.
    browser, blocked = Browser.several(None, {"profile.default_content_setting_values.cookies": 2})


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
                want = [[i, *webpage.MOVE_PLACES[i[7]](int(i[9])), 25, 25] for i in webpage.TAB_ORDER]
                self.assertEqual(places, want + [["btnShuffle", 96, 296, 81, 33]])
                self.assertEqual(self.b.js("var r = document.getElementById('client').getBoundingClientRect();"
                                           "return [r.width, r.height];"), [272, 345])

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

    def test_win_reset_and_reload(self):
        self.b.open(site.url)
        self.b.play_to_win(mouse=True)
        self.b.wait("document.querySelector('dialog[open]')")
        self.assertEqual(self.b.dialog(), "frmWinner")
        seconds = int(re.fullmatch(r"You completed Torvix in (\d+) seconds\.", self.b.text("lblComplete"))[1])
        self.assertEqual(self.b.text("lblBestTime"), "You have achived the best time so far")
        self.assertEqual(self.b.best_dat(), " %d \r\n" % seconds)
        self.b.click("btnOKWin")
        self.assertIsNone(self.b.dialog())
        self.assertTrue(self.b.shown("btnShuffle"))
        self.assertEqual(self.b.board(), webpage.SOLVED)
        self.assertEqual(self.b.focused(), "btnShuffle")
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
                self.assertEqual(self.b.focused(), ok)
                self.b.key("Escape")
                self.assertEqual(self.b.dialog(), dialog, "Escape closed it")
                self.b.key("Enter")
                self.assertIsNone(self.b.dialog())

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

    def test_phone_screen(self):
        for scale in (1, 2, 3):
            with self.subTest(scale=scale):
                self.b.viewport(360, 640, scale=scale, mobile=True)
                self.b.open(site.url)
                box = self.b.js("var r = document.getElementById('frmTorvix').getBoundingClientRect();"
                                "return [r.left, r.top, r.right, r.bottom, document.documentElement.scrollWidth];")
                self.assertGreaterEqual(min(box[:2]), 0)
                self.assertLessEqual(box[2], 360)
                self.assertLessEqual(box[3], 640)
                self.assertLessEqual(box[4], 360)
                self.assertEqual(self.b.js("return getComputedStyle(document.getElementById('btnShuffle'))"
                                           ".touchAction"), "manipulation")
        # A tap is a click.
        self.b.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        try:
            x, y = self.b.centre("btnShuffle")
            self.b.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
            self.b.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
            self.b.wait("document.getElementById('btnShuffle').hidden")
        finally:
            self.b.cdp("Emulation.setTouchEmulationEnabled", enabled=False)

    def test_accessibility_tree(self):
        self.b.open(site.url)
        board = self.b.shuffle()
        self.b.click("btnMoveR(2)")
        board = webpage.spun(board, "R", 2)
        self.b.settle()

        def named():
            nodes = self.b.cdp("Accessibility.getFullAXTree")["nodes"]
            return [(n.get("role", {}).get("value"), n.get("name", {}).get("value")) for n in nodes
                    if not n.get("ignored")]

        tree = named()
        blocks = [name for role, name in tree if role == "image" and name and name.startswith("Row ")]
        self.assertEqual(blocks, ["Row %d, column %d: %s" % (n // 8, n % 8, webpage.NAMES[board[n]])
                                  for n in range(64)])
        buttons = {name for role, name in tree if role == "button"}
        for line in range(8):
            for does in ("Spin row %d left", "Spin row %d right", "Spin column %d up", "Spin column %d down"):
                self.assertIn(does % line, buttons)
        for path, title in ((("mnuAbout",), "About Torvix"), (("mnuBest", "mnuBestShow"), "Best Time")):
            self.b.menu(*path)
            self.assertIn(("dialog", title), named())
            self.b.key("Enter")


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


if __name__ == "__main__":
    unittest.main(verbosity=2)

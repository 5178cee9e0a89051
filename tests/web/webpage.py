"""The browser tests' one driver: it serves the page's files on localhost,
starts Debian's headless Chromium through chromium-driver, and plays the
page as a player does, with the mouse and the keyboard, reading the board
from the screen's pixels. The game's rules are asked of torvix_board, the
tool built from the game's core, whose path is in TORVIX_BOARD.

Every page it opens has the same clock at start, so the game's random
shuffle, seeded from the clock, scrambles the board the same way in every
page, and the clicks that solve it are worked out once.

The page grows its window to fit the screen: places in the window are given
as the desktop window has them at 96 dpi, in the client area, and the driver
maps them to the screen's device pixels by the window's scale as it reads
it from the page."""
import base64
import concurrent.futures
import functools
import http.server
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common import utils

SITE = os.environ["TORVIX_SITE"]
BOARD_TOOL = os.environ["TORVIX_BOARD"]
# axe-core's script, installed by scripts/web.sh with npm.
AXE = os.environ.get("TORVIX_AXE")
# The machine's fonts as a browser sees them without Comic Neue.
NO_COMIC_FONTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "no-comic-fonts.conf")


def ask(*words, board=None):
    return subprocess.run([BOARD_TOOL, *words], input=board, capture_output=True, text=True,
                          check=True).stdout.split("\n")


COLOURS = [tuple(int(v) for v in line.split(",")) for line in ask("colours") if line]
NAMES = [line for line in ask("names") if line]
SOLVED = [int(code) for code in ask("solved")[0].split()]
BANKS = "UDLR"


def spun(board, bank, line):
    return [int(code) for code in ask("spin", bank, str(line), board=" ".join(map(str, board)))[0].split()]


# Solving takes the tool seconds; the boards the tests meet are the same from
# run to run, so their solutions are kept beside the tool until it is built
# again.
_SOLVED_FILE = BOARD_TOOL + ".solutions.json"


def _known_solutions():
    try:
        if os.path.getmtime(_SOLVED_FILE) >= os.path.getmtime(BOARD_TOOL):
            with open(_SOLVED_FILE) as f:
                return json.load(f)
    except (OSError, ValueError):
        pass
    return {}


_solutions = _known_solutions()


def solution(board):
    """The move buttons that bring a board back to its quadrants, as ids."""
    key = " ".join(map(str, board))
    if key not in _solutions:
        lines = ask("solve", board=key)
        _solutions[key] = [("btnMove%s(%s)" % tuple(line.split())) for line in lines if line]
        with open(_SOLVED_FILE + ".new", "w") as f:
            json.dump(_solutions, f)
        os.replace(_SOLVED_FILE + ".new", _SOLVED_FILE)
    return _solutions[key]


def packed(name):
    """The size of the site's file as a host sends it compressed with
    brotli."""
    with open(os.path.join(SITE, name), "rb") as f:
        return len(subprocess.run(["brotli", "-c", "-q", "11"], input=f.read(), capture_output=True,
                                  check=True).stdout)


# Where the desktop window puts its controls at 96 dpi, in the client area.
# A block steps by 24 px and is 25 wide with its border, so that neighbours
# share their border line.
def block_rect(n):
    return (40 + 24 * (n % 8), 40 + 24 * (n // 8), 25, 25)


MOVE_PLACES = {"U": lambda i: (40 + 24 * i, 8), "D": lambda i: (40 + 24 * i, 240),
               "L": lambda i: (8, 40 + 24 * i), "R": lambda i: (240, 40 + 24 * i)}
TAB_ORDER = ["btnMove%s(%d)" % (bank, i) for bank in "URDL" for i in range(8)]


class Site:
    """The page's files served on a port of localhost; stop() takes it off
    the network, as a visitor's going offline does. root may change between
    requests, as a host's files do with a new release; max_age, in seconds,
    lets browsers keep each file that long without asking again. requests
    lists each request's path and status."""

    def __init__(self, root=SITE, max_age=None):
        self.root, self.max_age, self.requests = root, max_age, []
        handler = functools.partial(Handler, site=self)
        self.server = Server(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that drops a request it no longer needs is no fault.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".woff2": "font/woff2",
                      ".js": "text/javascript"}

    def __init__(self, *args, site, **kwargs):
        self.site = site
        super().__init__(*args, directory=site.root, **kwargs)

    def end_headers(self):
        if self.site.max_age is not None:
            self.send_header("Cache-Control", "max-age=%d" % self.site.max_age)
        super().end_headers()

    def log_request(self, code="-", size="-"):
        self.site.requests.append((self.path, int(code)))

    def log_message(self, *args):
        pass


class DriverService(Service):
    """chromium-driver as Selenium starts it, but reached at 127.0.0.1: a
    minimal Debian root has no /etc/hosts to say where localhost is."""

    @property
    def service_url(self):
        return "http://127.0.0.1:%d" % self.port

    def is_connectable(self):
        return utils.is_connectable(self.port, "127.0.0.1")


def luminance(rgb):
    """A colour's relative luminance, as WCAG defines it."""
    linear = [v / 255 / 12.92 if v <= 10 else ((v / 255 + 0.055) / 1.055) ** 2.4 for v in rgb]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(a, b):
    """WCAG's contrast ratio of two colours, 1 to 21."""
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def runs(pixels):
    """A line of pixels as [colour, how many in a row]."""
    out = []
    for p in pixels:
        if out and out[-1][0] == p:
            out[-1][1] += 1
        else:
            out.append([p, 1])
    return out


class Browser:
    """One headless Chromium with a fresh profile. prefs are Chromium's
    settings, e.g. to block the site's storage; fonts=False hides Comic Neue
    from it, as from a machine that lacks it; dpr is the screen's device
    pixels to a CSS pixel, as a phone's or a scaled desktop's screen has it
    (Chromium's emulated ratio only magnifies a page drawn at 1, which no
    real screen does). The browser is started here and chromium-driver
    attached to it at 127.0.0.1, which it would otherwise look for at
    localhost."""

    FLAGS = ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--disable-dev-shm-usage", "--no-default-browser-check", "--window-size=480,560",
             "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0")

    def __init__(self, prefs=None, fonts=True, dpr=1):
        self.dpr = dpr
        self.profile = tempfile.mkdtemp(prefix="torvix-chromium-")
        if prefs:
            os.mkdir(os.path.join(self.profile, "Default"))
            settings = {}
            for dotted, value in prefs.items():
                *path, last = dotted.split(".")
                node = settings
                for part in path:
                    node = node.setdefault(part, {})
                node[last] = value
            with open(os.path.join(self.profile, "Default", "Preferences"), "w") as f:
                json.dump(settings, f)
        env = dict(os.environ, **({} if fonts else {"FONTCONFIG_FILE": NO_COMIC_FONTS}))
        self.process = subprocess.Popen(["/usr/bin/chromium", *self.FLAGS, "--user-data-dir=" + self.profile,
                                         "--force-device-scale-factor=%s" % dpr, "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        # Chromium writes the port it listens on, once it does, to its profile.
        active = os.path.join(self.profile, "DevToolsActivePort")
        end = time.monotonic() + 60
        while True:
            try:
                with open(active) as f:
                    line = f.readline()
                if line.endswith("\n"):
                    break
            except FileNotFoundError:
                pass
            if self.process.poll() is not None or time.monotonic() > end:
                raise AssertionError("Chromium did not start")
            time.sleep(0.05)
        port = int(line)
        options = webdriver.ChromeOptions()
        options.debugger_address = "127.0.0.1:%d" % port
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=DriverService("/usr/bin/chromedriver"), options=options)
        self.driver.set_script_timeout(30)
        self.cdp("Page.addScriptToEvaluateOnNewDocument",
                 source="Date.now = function () { return 1700000000000; };")
        self.viewport(480, 560)

    @staticmethod
    def several(*settings):
        """Browsers started side by side, one for each dict of the keyword
        arguments above."""
        with concurrent.futures.ThreadPoolExecutor() as pool:
            return list(pool.map(lambda kwargs: Browser(**kwargs), settings))

    def quit(self):
        self.driver.quit()
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def viewport(self, width, height, mobile=False):
        """The page's size in CSS pixels, on the browser's own screen: a
        phone's (mobile) turns with it; the window refits itself."""
        angle = 0 if width < height else 90
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=0,
                 mobile=mobile, screenWidth=width, screenHeight=height,
                 screenOrientation={"type": "portraitPrimary" if angle == 0 else "landscapePrimary", "angle": angle})
        if getattr(self, "client", None):
            self.wait("screen.width === %d && screen.height === %d" % (width, height))
            self.settle()
            self.place()

    def open(self, url, best=None, script=True, first=False):
        """Opens the page with best.dat as given (None: no best.dat) and
        waits for the game core to be ready; first leaves the storage as it
        is and loads the page once, as a first visit does."""
        self.cdp("Emulation.setScriptExecutionDisabled", value=not script)
        self.driver.get(url)
        if script:
            if not first:
                self.js("try { localStorage.removeItem('best.dat');"
                        "  if (arguments[0] !== null) localStorage.setItem('best.dat', arguments[0]);"
                        "} catch (e) {}", best)
                self.driver.refresh()
            self.wait("document.documentElement.classList.contains('ready')")
        self.place()

    def place(self):
        """Reads where the window's client area is in the page's view, and
        its scale: CSS pixels to a pixel of the window at 96 dpi."""
        left, top, width = self.js("var r = document.getElementById('client').getBoundingClientRect();"
                                   "return [r.left, r.top, r.width];")
        self.client = (left, top)
        self.zoom = width / 272

    def reload(self):
        self.driver.refresh()
        self.wait("document.documentElement.classList.contains('ready')")

    def worker_ready(self):
        """Waits until the service worker keeps the page's files and serves
        the page."""
        self.driver.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.ready.then(function () { done(); });")
        self.wait("navigator.serviceWorker.controller")

    def caches(self):
        """The names of the service worker's caches."""
        return self.driver.execute_async_script(
            "var done = arguments[arguments.length - 1]; caches.keys().then(done);")

    def wait(self, condition, timeout=60, *args):
        """Waits until the script's expression is true; fails after timeout.
        The bound only ends a wait for what never comes: on a busy machine the
        service worker took over 10 s to take the page."""
        end = time.monotonic() + timeout
        while not self.js("return !!(%s);" % condition, *args):
            if time.monotonic() > end:
                raise AssertionError("waited %ss for %s" % (timeout, condition))
            time.sleep(0.02)

    def screen(self):
        """The page's view as drawn, in device pixels; the window's place
        in it is read again, as the page may have scrolled."""
        self.place()
        shot = self.cdp("Page.captureScreenshot", format="png")["data"]
        return Image.open(io.BytesIO(base64.b64decode(shot))).convert("RGB")

    def device(self, x, y):
        """The device pixel of the screen at x, y of the client area."""
        return (round((self.client[0] + x * self.zoom) * self.dpr),
                round((self.client[1] + y * self.zoom) * self.dpr))

    def pixel(self, image, x, y):
        """The pixel at x, y of the client area."""
        return image.getpixel(self.device(x, y))

    def board_lines(self, image):
        """Across the middle of each row of blocks, then down the middle of
        each column: the runs of device pixels from the board's outer line
        to the other, which should be 8 fills with a black line either side
        of each."""
        lines = []
        for across in (True, False):
            for i in range(8):
                middle = 40 + 24 * i + 12
                if across:
                    (x0, y), (x1, _) = self.device(38, middle), self.device(236, middle)
                    pixels = [image.getpixel((x, y)) for x in range(x0, x1)]
                else:
                    (x, y0), (_, y1) = self.device(middle, 38), self.device(middle, 236)
                    pixels = [image.getpixel((x, y)) for y in range(y0, y1)]
                found = runs(pixels)
                black = [n for n, (colour, _) in enumerate(found) if colour == (0, 0, 0)]
                lines.append(found[black[0]:black[-1] + 1] if black else found)
        return lines

    def ink(self, image, element_id):
        """An element's text as drawn: its ground, the colour that fills
        most of the text's box, and its ink, the pixel there that stands
        out from the ground the most."""
        left, top, right, bottom = self.js(
            "var range = document.createRange();"
            "range.selectNodeContents(document.getElementById(arguments[0]));"
            "var r = range.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom];", element_id)
        box = image.crop(tuple(round(v * self.dpr) for v in (left, top + 1, right, bottom - 1)))
        colours = box.getcolors(box.width * box.height)
        ground = max(colours)[1]
        return max((contrast(c, ground), c) for _, c in colours)[1], ground

    def targets(self):
        """Every button and menu item in sight: its name and its box's
        width and height in CSS pixels."""
        return self.js(
            "return Array.prototype.filter.call(document.querySelectorAll('button'), function (e) {"
            "  return e.getClientRects().length > 0; }).map(function (e) {"
            "  var r = e.getBoundingClientRect(), box = e.closest('dialog');"
            "  return [e.id || (box ? box.id + ' ' : '') + e.className, r.width, r.height]; });")

    def board(self):
        """The 64 blocks' colour codes, read from the middle of each block on
        the screen; a colour that is no game colour fails."""
        self.settle()
        image = self.screen()
        codes = []
        for n in range(64):
            left, top, width, height = block_rect(n)
            colour = self.pixel(image, left + width // 2, top + height // 2)
            if colour not in COLOURS:
                raise AssertionError("block %d shows %r, no game colour" % (n, colour))
            codes.append(COLOURS.index(colour))
        return codes

    def settle(self):
        """Waits until every click so far has been played and painted: a
        click waits its turn for best.dat's lock before the game sees it."""
        self.driver.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "var paint = function () { requestAnimationFrame(function () { setTimeout(done, 0); }); };"
            "if (navigator.locks) navigator.locks.request('best.dat', paint).catch(paint); else paint();")

    def centre(self, element_id):
        left, top, width, height = self.js(
            "var r = document.getElementById(arguments[0]).getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];", element_id)
        return left + width / 2, top + height / 2

    def click(self, element_id):
        """A left click in the middle of the element, as the mouse makes it."""
        x, y = self.centre(element_id)
        for kind in ("mousePressed", "mouseReleased"):
            self.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def clicks(self, element_ids, mouse=True):
        """Clicks on many controls, their places read once; without the
        mouse, each control is clicked by the page's script, many times
        faster."""
        if not mouse:
            self.js("arguments[0].forEach(function (id) { document.getElementById(id).click(); });",
                    element_ids)
            return
        places = {i: self.centre(i) for i in set(element_ids)}
        for element_id in element_ids:
            x, y = places[element_id]
            for kind in ("mousePressed", "mouseReleased"):
                self.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    KEYS = {"Enter": dict(key="Enter", code="Enter", windowsVirtualKeyCode=13, text="\r"),
            "Space": dict(key=" ", code="Space", windowsVirtualKeyCode=32, text=" "),
            "Tab": dict(key="Tab", code="Tab", windowsVirtualKeyCode=9),
            "Escape": dict(key="Escape", code="Escape", windowsVirtualKeyCode=27)}

    def key(self, name, down=True, up=True, repeats=0, alt=False):
        """A key pressed, held for repeats repeats as the browser marks them,
        and released; a letter key is named by its letter."""
        k = dict(self.KEYS.get(name) or dict(key=name, code="Key" + name.upper(),
                                                windowsVirtualKeyCode=ord(name.upper()), text=name))
        if alt:
            k.pop("text", None)
            k["modifiers"] = 1
        if down:
            self.cdp("Input.dispatchKeyEvent", type="keyDown", **k)
        for _ in range(repeats):
            self.cdp("Input.dispatchKeyEvent", type="keyDown", autoRepeat=True, **k)
        if up:
            self.cdp("Input.dispatchKeyEvent", type="keyUp", **{n: v for n, v in k.items() if n != "text"})

    def focused(self):
        return self.js("return document.activeElement.id || document.activeElement.tagName;")

    def text(self, element_id):
        return self.js("return document.getElementById(arguments[0]).textContent;", element_id)

    def shown(self, element_id):
        return self.js("var e = document.getElementById(arguments[0]);"
                       "return !e.hidden && e.getClientRects().length > 0;", element_id)

    def dialog(self):
        """The id of the dialog that is up, or None, once the clicks so far
        are played: a dialog's close event comes after its click."""
        self.settle()
        return self.js("var d = document.querySelector('dialog[open]'); return d && d.id;")

    def console_errors(self):
        """The errors the page's console showed since the last call, a
        Content-Security-Policy's refusals among them."""
        return [entry["message"] for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    _axe = None

    def axe(self):
        """What axe-core finds against WCAG 2.2 AA and its best practices in
        the page as it stands: each rule broken, with the elements that
        break it."""
        if not self.js("return !!window.axe"):
            if Browser._axe is None:
                with open(AXE) as f:
                    Browser._axe = f.read()
            self.cdp("Runtime.evaluate", expression=Browser._axe)
        return self.driver.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa',"
            "  'wcag22aa', 'best-practice']}}).then(function (result) {"
            "  done(result.violations.map(function (v) {"
            "    return [v.id, v.nodes.map(function (n) { return n.target.join(' '); })]; }));"
            "}, function (error) { done(String(error)); });")

    def accessible(self):
        """The page's accessibility tree as Chromium gives it to a screen
        reader, as a list of its nodes in the order of the page, each with
        its role, its name, its live region's politeness and its children,
        the nodes a reader skips left out."""
        raw = {n["nodeId"]: n for n in self.cdp("Accessibility.getFullAXTree")["nodes"]}
        made = {}

        def node(n):
            live = [p["value"]["value"] for p in n.get("properties", []) if p["name"] == "live"]
            made[n["nodeId"]] = dict(role=n.get("role", {}).get("value"), name=n.get("name", {}).get("value"),
                                     live=live[0] if live else None, children=seen(n))
            return made[n["nodeId"]]

        def seen(n):
            kids = []
            for child in (raw[i] for i in n.get("childIds", []) if i in raw):
                kids.extend(seen(child) if child.get("ignored") else [node(child)])
            return kids

        root = next(n for n in raw.values() if "parentId" not in n)
        top = seen(root) if root.get("ignored") else [node(root)]
        listed = []

        def walk(nodes):
            for n in nodes:
                listed.append(n)
                walk(n["children"])
        walk(top)
        return listed

    def best_dat(self):
        return self.js("try { return localStorage.getItem('best.dat'); } catch (e) { return e.name; }")

    def menu(self, *path):
        """Picks a menu item by the mouse: the menu's title, then its item."""
        for element_id in path:
            self.click(element_id)

    def shuffle(self):
        """SHUFFLE, and the board it scrambled."""
        self.click("btnShuffle")
        self.wait("document.getElementById('btnShuffle').hidden")
        return self.board()

    def play_to_win(self, keep_last=False, mouse=False):
        """SHUFFLE, then the clicks that solve the board, all but the last if
        keep_last; gives the last one's id."""
        moves = solution(self.shuffle())
        self.clicks(moves[:-1] if keep_last else moves, mouse)
        self.settle()
        return moves[-1]

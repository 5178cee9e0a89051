"""The web page's benchmark, in headless Chromium on localhost: the time from
navigation to the board drawn beside a static page that shows the same board
with no script (the floor), on a phone's screen and a laptop's, the time
from a spin's click to the next frame with the window at its largest,
what the page runs while no game is in progress, the brotli-compressed
size of all its files, and what a first visit fetches of them, with the
fonts on the machine and without. A benchmark, not a test: it prints its figures
and the targets, and never fails on them.

Usage (scripts/web.sh bench runs it): TORVIX_SITE=build-web/site
TORVIX_BOARD=path/to/torvix_board python3 bench/web.py [LOADS]"""
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from webpage import Browser, Site, packed  # noqa: E402

loads = int(sys.argv[1]) if len(sys.argv) > 1 else 21
site_dir = os.environ["TORVIX_SITE"]

# The floor: the same page without its scripts, its manifest or its icon,
# its window scaled as the page scales it on the same screen.
root = tempfile.mkdtemp(prefix="torvix-bench-")
for name in os.listdir(site_dir):
    shutil.copy(os.path.join(site_dir, name), root)
with open(os.path.join(site_dir, "index.html")) as f:
    page = f.read()
floor = re.sub(r'<script.*?</script>|<link rel="(manifest|icon)"[^>]*>', "", page, flags=re.S)
assert "<script" not in floor

site = Site(root)
b = Browser()
# Every load is a first visit's: nothing from the browser's cache or the
# service worker.
b.cdp("Network.enable")
b.cdp("Network.setCacheDisabled", cacheDisabled=True)
b.cdp("Network.setBypassServiceWorker", bypass=True)


def drawn(url):
    """Milliseconds from the navigation's start to the first paint of the
    page's content, which is the board with the menu bar above it."""
    b.driver.get(url)
    return b.driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "new PerformanceObserver(function (list, observer) {"
        "  var fcp = list.getEntriesByName('first-contentful-paint')[0];"
        "  if (fcp) { observer.disconnect(); done(fcp.startTime); }"
        "}).observe({type: 'paint', buffered: true});")


for width, height, mobile in ((360, 640, True), (1280, 800, False)):
    b.viewport(width, height, mobile)
    b.driver.get(site.url)
    b.wait("document.documentElement.classList.contains('ready')")
    scaled = b.js("return document.documentElement.getAttribute('style');")
    bare_page = "floor-%d.html" % width
    with open(os.path.join(root, bare_page), "w") as f:
        f.write(floor.replace("<html ", '<html style="%s" ' % scaled, 1) if scaled else floor)
    game, bare, ready = [], [], []
    for _ in range(2):  # warm the server and the browser
        drawn(site.url), drawn(site.url + bare_page)
    for _ in range(loads):
        game.append(drawn(site.url))
        b.wait("document.documentElement.classList.contains('ready')")
        ready.append(b.js("return performance.now();"))
        bare.append(drawn(site.url + bare_page))
    g, f = statistics.median(game), statistics.median(bare)
    print("%d x %d: navigation to board drawn, medians of %d interleaved loads: page %.1f ms, static page %.1f ms,"
          " %.3f x (target <= 1.2 x and < 150 ms)" % (width, height, loads, g, f, g / f))
    print("  page ready to play (script run, core loaded): median under %.1f ms after navigation"
          % statistics.median(ready))

# A spin's click to the next frame, on a laptop's screen, where the window
# is at its largest, at 1 and 3 device pixels a CSS pixel: the click's own
# time stamp to the frame that paints the spun blocks, as that frame's
# script runs (a spin that does not win is played at once, inside the
# click). Not by Event Timing: headless Chromium without a GPU reports the
# large window's paints 150-350 ms late while its frames come every 16 ms.
b.cdp("Network.setBypassServiceWorker", bypass=False)
for spinner in (b, Browser(dpr=3)):
    spinner.viewport(1280, 800)
    spinner.open(site.url)
    spinner.shuffle()
    spinner.js("window.lags = [];"
               "document.getElementById('client').addEventListener('click', function (e) {"
               "  var clicked = e.timeStamp;"
               "  requestAnimationFrame(function () { lags.push(performance.now() - clicked); });"
               "}, true);")
    buttons = ["btnMove%s(%d)" % (bank, i) for bank in "UDLR" for i in range(8)]
    spins = 300
    # One click a frame, as no player clicks faster: clicks sent as fast as
    # the browser takes them queue behind each other's paint.
    for n in range(spins):
        spinner.click(buttons[(n * 7) % 32])
        spinner.settle()
    lags = sorted(spinner.js("return lags;"))
    p99 = lags[min(len(lags) - 1, int(len(lags) * 0.99))]
    print("click to next frame over %d spins at 1280 x 800, %d device pixels a CSS pixel, window at %.3f x:"
          " median %.1f ms, p99 %.1f ms, worst %.1f ms (target p99 <= 16 ms)"
          % (len(lags), spinner.dpr, spinner.zoom, statistics.median(lags), p99, lags[-1]))
    if spinner is not b:
        spinner.quit()
b.viewport(480, 560)

# Idle: every timer and animation frame the page asks for is counted, from
# a fresh load and after a game is given up.
b.cdp("Page.addScriptToEvaluateOnNewDocument", source=(
    "window.asked = 0;"
    "['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback'].forEach(function (name) {"
    "  var real = window[name];"
    "  if (real) window[name] = function () { ++window.asked; return real.apply(this, arguments); };"
    "});"))
b.open(site.url)
loaded = b.js("return window.asked;")
time.sleep(3)
at_start = b.js("return window.asked;") - loaded
b.shuffle()
b.menu("mnuGame", "mnuGameGive")
b.settle()
before = b.js("return window.asked;")
time.sleep(3)
after_give_up = b.js("return window.asked;") - before
print("idle: %d timers or frames asked for in 3 s once loaded (%d while loading: the loader's one frame),"
      " %d in 3 s after Give Up (target 0)" % (at_start, loaded, after_give_up))

total = sum(packed(name) for name in os.listdir(site_dir))
print("every file of the page, brotli-compressed: %.1f KB (target <= 100 KB)" % (total / 1000))
b.quit()
site.stop()
shutil.rmtree(root)

# A first visit in a fresh browser, through a game's labels and the About
# box, with the service worker's install: every file the host sends whole
# (not a 304), brotli-compressed, with Comic Neue on the machine and without.
for fonts in (True, False):
    visitor, host = Browser(fonts=fonts), Site(site_dir)
    visitor.open(host.url, first=True)
    visitor.worker_ready()
    visitor.shuffle()
    visitor.menu("mnuAbout")
    visitor.driver.execute_async_script("var done = arguments[arguments.length - 1]; document.fonts.ready.then(done);")
    visitor.settle()
    sent = [path.lstrip("/") or "index.html" for path, status in host.requests if status == 200]
    fontless = sum(packed(name) for name in sent if not name.endswith(".woff2"))
    print("first visit, %s Comic Neue: %d files, %.1f KB brotli, %.1f KB of it fonts (target fonts aside <= 30 KB)"
          % ("with" if fonts else "without", len(sent), sum(map(packed, sent)) / 1000,
             (sum(map(packed, sent)) - fontless) / 1000))
    visitor.quit()
    host.stop()

"""Reads the running game as a screen reader does, over AT-SPI: the frame,
the blocks and the move buttons by name; presses SHUFFLE and a move button
through their actions and checks that the blocks' names follow, with a
name-change event for each block whose colour changed."""
import sys
import time

import pyatspi
from gi.repository import GLib

from torvix_board import solved, spun


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump_until(done, seconds=10):
    """Runs the event loop until done() holds; AT-SPI answers asynchronously."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while not done():
        if time.monotonic() > deadline:
            return False
        while context.pending():
            context.iteration(False)
        time.sleep(0.05)
    return True


def find_game():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "torvix":
            return app
    return None


def walk(node, found):
    found.append(node)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, found)
    return found


SOLVED = solved()


def solved_name(n):
    row, col = divmod(n, 8)
    return "Row %d, column %d: %s" % (row, col, SOLVED[n])


def colour_of(name):
    return name.rsplit(": ", 1)[-1]


game = None
if not pump_until(lambda: find_game() is not None, 20):
    fail("the game never reached the AT-SPI registry")
game = find_game()
nodes = walk(game, [])
# By role, not role name: AT-SPI 2.56 calls a push button "button".
frames = [n for n in nodes if n.getRole() == pyatspi.ROLE_FRAME]
if [f.name for f in frames] != ["Torvix"]:
    fail("frames are %r, not one named Torvix" % [f.name for f in frames])

blocks = [n for n in nodes if n.getRole() == pyatspi.ROLE_IMAGE]
names = [b.name for b in blocks]
if names != [solved_name(n) for n in range(64)]:
    fail("the blocks at start read %r" % names)

buttons = {n.name: n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON}
for line in range(8):
    for name in ("Spin row %d left", "Spin row %d right", "Spin column %d up", "Spin column %d down"):
        if name % line not in buttons:
            fail("no button named %r" % (name % line))
print("tree: frame Torvix, 64 blocks named by place and colour, 32 move buttons named")


def press(name):
    action = buttons[name].queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    fail("%r has no Press action" % name)


press("SHUFFLE")
if not pump_until(lambda: [b.name for b in blocks] != names):
    fail("the blocks' names did not change after SHUFFLE")
if not pump_until(lambda: buttons["Spin row 3 left"].getState().contains(pyatspi.STATE_ENABLED)):
    fail("the move buttons stayed disabled after SHUFFLE")
# Let the shuffle's notices drain before listening for the spin's.
pump_until(lambda: False, 1)

before = [colour_of(b.name) for b in blocks]
want = spun(before, "L", 3)
changed = sorted(n for n in range(64) if want[n] != before[n])
heard = set()


def on_name(event):
    heard.add(event.source.name)


pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
press("Spin row 3 left")
expected = ["Row %d, column %d: %s" % (n // 8, n % 8, want[n]) for n in range(64)]
if not pump_until(lambda: [b.name for b in blocks] == expected):
    fail("after Spin row 3 left the blocks read %r, not %r" % ([b.name for b in blocks], expected))
wanted = {expected[n] for n in changed}
if not pump_until(lambda: wanted <= heard):
    fail("name-change events came for %r, not for all of %r" % (sorted(heard), sorted(wanted)))
extra = {h for h in heard if h.startswith("Row ")} - wanted
if extra:
    fail("name-change events for blocks that kept their colour: %r" % sorted(extra))
print("spin: row 3 read afresh, %d name-change events for the %d blocks that changed" % (len(heard & wanted), len(changed)))

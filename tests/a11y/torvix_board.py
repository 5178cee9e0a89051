"""The game's rules for the Python tests, asked of torvix_board, the tool
built from the game's core, whose path is in TORVIX_BOARD: the names of the
four colours, the solved board and a spin. Boards are lists of 64 colour
names, row by row."""
import os
import subprocess


def _ask(*words, board=None):
    return subprocess.run([os.environ["TORVIX_BOARD"], *words], input=board, capture_output=True,
                          text=True, check=True).stdout.split()


NAMES = _ask("names")


def solved():
    """The solved board."""
    return [NAMES[int(code)] for code in _ask("solved")]


def spun(board, bank, line):
    """The board after one spin of the line; bank is one of U, D, L, R."""
    codes = " ".join(str(NAMES.index(name)) for name in board)
    return [NAMES[int(code)] for code in _ask("spin", bank, str(line), board=codes)]

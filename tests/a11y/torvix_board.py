"""The board after one spin, worked out on its 64 cells apart from the game,
for the Python tests; the same rule as the C++ tests' tests/Spin.h."""


def spun_from(bank, line, n):
    """The cell whose content cell n holds after a spin of the line; bank is
    one of U, D, L, R. Left and up take from the next cell, right and down
    from the one before, wrapping round at the ends."""
    row, col = divmod(n, 8)
    if bank == "U" and col == line:
        row = (row + 1) % 8
    elif bank == "D" and col == line:
        row = (row + 7) % 8
    elif bank == "L" and row == line:
        col = (col + 1) % 8
    elif bank == "R" and row == line:
        col = (col + 7) % 8
    return row * 8 + col


def spun(board, bank, line):
    """The 64 cells, row by row, after one spin of the line."""
    return [board[spun_from(bank, line, n)] for n in range(64)]

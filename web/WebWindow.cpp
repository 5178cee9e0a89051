// The game's main window in a web page.
#include "WebWindow.h"

#include "modMove.h"

#include <string>
#include <utility>

// What only the page's script can do, in web/torvix-lib.js.
extern "C" {
void torvix_set_block(int n, int rgb, const char *name);
void torvix_show(const char *id, int on);
void torvix_enable(const char *id, int on);
void torvix_caption(const char *id, const char *text);
void torvix_timer(int on);
void torvix_dialog(const char *id, const char *first, const char *second);
void torvix_say(const char *text);
}

namespace {

// The element of a control: the desktop window's object name.
std::string Id(Control c)
{
    switch (c.id) {
    case Ctl::btnShuffle: return "btnShuffle";
    case Ctl::lblTime: return "lblTime";
    case Ctl::lblTvalue: return "lblTvalue";
    case Ctl::lblBest: return "lblBest";
    case Ctl::lblBValue: return "lblBValue";
    case Ctl::btnMoveU: return "btnMoveU(" + std::to_string(c.index) + ")";
    case Ctl::btnMoveD: return "btnMoveD(" + std::to_string(c.index) + ")";
    case Ctl::btnMoveL: return "btnMoveL(" + std::to_string(c.index) + ")";
    case Ctl::btnMoveR: return "btnMoveR(" + std::to_string(c.index) + ")";
    case Ctl::mnuGameGive: return "mnuGameGive";
    case Ctl::mnuBestReset: return "mnuBestReset";
    }
    return {};
}

// A colour as a screen reader says it: its name, or its digits for one that
// is no game colour.
std::string ColourName(Colour colour)
{
    for (std::size_t code = 0; code < modMove::CodeColour.size(); ++code)
        if (modMove::CodeColour[code] == colour)
            return modMove::CodeColourName[code];
    static const char digits[] = "0123456789abcdef";
    std::string name = "#";
    for (int shift : {0, 8, 16})
        for (int nibble : {4, 0})
            name += digits[(colour >> (shift + nibble)) & 0xF];
    return name;
}

// What a screen reader says for block n: its place and its colour.
std::string Spoken(int n, Colour colour)
{
    return "Row " + std::to_string(n / 8) + ", column " + std::to_string(n % 8) + ": " + ColourName(colour);
}

} // namespace

WebWindow::WebWindow()
{
    for (int n = 0; n < 64; ++n)
        colours[n] = modMove::SolvedColour(n / 8, n % 8);
}

Colour WebWindow::BlockColour(int n) const
{
    return colours.at(n);
}

void WebWindow::SetBlockColour(int n, Colour c)
{
    // A spin sets all eight blocks of its line; one that keeps its colour
    // is left alone.
    if (colours.at(n) == c)
        return;
    colours[n] = c;
    const int rgb = static_cast<int>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    torvix_set_block(n, rgb, Spoken(n, c).c_str());
}

void WebWindow::ShowControl(Control c, bool on)
{
    torvix_show(Id(c).c_str(), on);
}

void WebWindow::EnableControl(Control c, bool on)
{
    torvix_enable(Id(c).c_str(), on);
}

void WebWindow::SetCaption(Control c, const std::string &text)
{
    torvix_caption(Id(c).c_str(), text.c_str());
}

void WebWindow::SetTimerRunning(bool on)
{
    torvix_timer(on);
}

void WebWindow::ShowWinner(const std::string &complete, const std::string &bestTime,
                           std::function<void()> closed)
{
    winnerClosed = std::move(closed);
    torvix_dialog("frmWinner", complete.c_str(), bestTime.c_str());
}

void WebWindow::WinnerClosed()
{
    if (winnerClosed)
        std::exchange(winnerClosed, nullptr)();
}

void WebWindow::SaySpin(modMove::Bank bank, int line)
{
    using modMove::Bank;
    const bool row = bank == Bank::Left || bank == Bank::Right;
    static const char *const ways[] = {"up", "down", "left", "right"};
    std::string text = (row ? "Row " : "Column ") + std::to_string(line) + " spun " +
                       ways[static_cast<int>(bank)] + ":";
    // Along a row from the left, along a column from the top.
    for (int i = 0; i < 8; ++i)
        text += (i ? ", " : " ") + ColourName(colours.at(row ? line * 8 + i : i * 8 + line));
    torvix_say(text.c_str());
}

void WebWindow::ShowBest(const std::string &show)
{
    torvix_dialog("frmBest", show.c_str(), "");
}

void WebWindow::ShowSaveFailed(const std::string &message)
{
    torvix_dialog("msgSaveFailed", message.c_str(), "");
}

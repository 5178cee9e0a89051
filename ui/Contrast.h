// How well one colour reads against another, by the WCAG formula, and the
// colours the game draws where a colour it fixes would not read on the
// desktop's ground.
#pragma once

#include "GameWindow.h"

#include <QColor>

// A colour value of the game (0x00BBGGRR) as Qt's colour.
inline QColor QColourOf(Colour c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A colour's relative luminance, 0 for black to 1 for white.
double Luminance(const QColor &colour);

// The contrast of two colours, from 1:1 (the same) to 21:1 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);

// What large text (14 points bold and up) and other text need against what
// is behind them to read, and what a line needs against the fills it parts.
constexpr double LargeTextContrast = 3.0;
constexpr double TextContrast = 4.5;
constexpr double OutlineContrast = 2.0;

// The text colour as it is where it reads against the ground at ratio;
// elsewhere the same hue and saturation, its lightness moved away from the
// ground just far enough.
QColor Readable(const QColor &text, const QColor &ground, double ratio);

// The colour of the board's lines, given the window-text colour they are
// drawn in: that colour where it parts every block fill from its neighbour,
// and black, as on a light desktop, where it does not (a dark scheme's
// near-white text against yellow, a faded inactive grey against red).
QColor BlockOutline(const QColor &windowText);

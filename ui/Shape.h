// A filled square with a thin border, one block of the board. It keeps its
// own fill colour, so reading it back gives exactly what was set.
#pragma once

#include "GameWindow.h"

#include <QWidget>

class Shape : public QWidget {
public:
    Shape(QWidget *parent, Colour colour);

    Colour FillColour() const { return fill; }
    void SetFillColour(Colour colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Colour fill;
    // Set from update() to the next paint. Qt drops an update() of a hidden
    // block, but showing a block paints all of it anyway.
    bool repaintAsked = false;
};

// A filled square with a thin border, one block of the board.
#include "Shape.h"

#include <QPainter>

Shape::Shape(QWidget *parent, Colour colour) : QWidget(parent), fill(colour)
{
    // The block paints every pixel it owns, so Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Shape::SetFillColour(Colour colour)
{
    // A spin sets all eight blocks of its line, but a colour that stays
    // needs no repaint.
    if (colour == fill)
        return;
    fill = colour;
    // A shuffle recolours each block dozens of times before the board is
    // painted once; asking Qt again for a repaint it already has in hand
    // cost more than the shuffle's spins themselves.
    if (!repaintAsked) {
        repaintAsked = true;
        update();
    }
}

void Shape::paintEvent(QPaintEvent *)
{
    repaintAsked = false;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(int(fill & 0xFF), int((fill >> 8) & 0xFF), int((fill >> 16) & 0xFF)));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

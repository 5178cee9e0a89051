// A filled square with a thin border, one block of the board. It keeps its
// own fill colour, so reading it back gives exactly what was set.
#pragma once

#include "GameWindow.h"

#include <QWidget>

class Shape : public QWidget {
    Q_OBJECT

public:
    Shape(QWidget *parent, Colour colour);

    Colour FillColour() const { return fill; }
    void SetFillColour(Colour colour);

    // What a screen reader says for the block: its place, as set by the
    // board ("Row 1, column 2"), and its colour ("Row 1, column 2: red").
    void SetPlace(const QString &text) { place = text; }
    QString Spoken() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Colour fill;
    QString place;
};

// A filled square with a thin border, one block of the board.
#include "Shape.h"

#include "Contrast.h"
#include "modMove.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

QString ColourName(Colour colour)
{
    for (std::size_t code = 0; code < modMove::CodeColour.size(); ++code)
        if (modMove::CodeColour[code] == colour)
            return QLatin1String(modMove::CodeColourName[code]);
    // No game colour, but a screen reader should still say something exact.
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// The block's name is worked out when a screen reader asks for it, so a
// spin costs no string work while nobody listens.
class ShapeAccessible : public QAccessibleWidget {
public:
    explicit ShapeAccessible(Shape *shape) : QAccessibleWidget(shape, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const Shape *>(widget())->Spoken();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *ShapeAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("Shape") && object->isWidgetType())
        return new ShapeAccessible(static_cast<Shape *>(object));
    return nullptr;
}

} // namespace

Shape::Shape(QWidget *parent, Colour colour) : QWidget(parent), fill(colour)
{
    static const bool factoryInstalled = (QAccessible::installFactory(ShapeAccessibleFactory), true);
    Q_UNUSED(factoryInstalled);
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
    update();
    // A screen reader keeps the names it has read; tell it this one is stale.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString Shape::Spoken() const
{
    return place.isEmpty() ? ColourName(fill) : place + QStringLiteral(": ") + ColourName(fill);
}

void Shape::paintEvent(QPaintEvent *)
{
    // The border is the outermost pixel all round, filled whole: a pen of one
    // pixel would straddle it and come out thin and off-centre on a scaled
    // screen. It is in the window-text colour of the window's state, active
    // or not, wherever that parts the fills.
    QPainter painter(this);
    painter.fillRect(rect(), BlockOutline(palette().color(QPalette::WindowText)));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), QColourOf(fill));
}

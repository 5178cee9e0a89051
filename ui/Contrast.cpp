// How well one colour reads against another.
#include "Contrast.h"

#include "modMove.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double Luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor &text, const QColor &ground, double ratio)
{
    if (ContrastRatio(text, ground) >= ratio)
        return text;
    // Lighter on a ground that white reads better against, darker on one
    // black does; the least change of lightness that reads, found by halving.
    const bool lighter = ContrastRatio(Qt::white, ground) > ContrastRatio(Qt::black, ground);
    float hue, saturation, lightness, alpha;
    text.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
    float near = lightness, far = lighter ? 1.0f : 0.0f;
    for (int step = 0; step < 24; ++step) {
        const float mid = (near + far) / 2;
        if (ContrastRatio(QColor::fromHslF(hue, saturation, mid), ground) >= ratio)
            far = mid;
        else
            near = mid;
    }
    // It is drawn in 8 bits a channel, which may round it just short.
    const auto eightBit = [&](float l) {
        const QColor c = QColor::fromHslF(hue, saturation, std::clamp(l, 0.0f, 1.0f)).toRgb();
        return QColor(c.red(), c.green(), c.blue());
    };
    QColor readable = eightBit(far);
    for (int step = 0; step < 256 && ContrastRatio(readable, ground) < ratio; ++step)
        readable = eightBit(far += lighter ? 1.0f / 255 : -1.0f / 255);
    return readable;
}

QColor BlockOutline(const QColor &windowText)
{
    // Every block asks as it repaints, of the one or two colours of the
    // window's states: working it out each time made a spin's repaint a
    // sixth longer (0.34 to 0.40 ms on a busy machine), so the answer for
    // the colour asked last is kept.
    static QRgb asked = 0;
    static QColor answer;
    if (answer.isValid() && windowText.rgba() == asked)
        return answer;
    asked = windowText.rgba();
    answer = windowText;
    for (Colour fill : modMove::CodeColour)
        if (ContrastRatio(windowText, QColourOf(fill)) < OutlineContrast)
            answer = Qt::black;
    return answer;
}

// Reads the colours of points of the X screen, for the window tests that read
// the board many times a second: ImageMagick's import and od took a fifth of
// a second of processor time a read, this a few milliseconds.
// Usage: screen_pixels < points, "X Y" a line; prints "R,G,B" a line for each.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A channel of a pixel, by its mask, scaled to 0..255.
unsigned Channel(unsigned long pixel, unsigned long mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!(mask >> shift & 1))
        ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<unsigned>((pixel & mask) >> shift) * 255 / static_cast<unsigned>(top);
}

} // namespace

int main()
{
    struct Point {
        int x, y;
    };
    std::vector<Point> points;
    for (Point p; std::scanf("%d %d", &p.x, &p.y) == 2;)
        points.push_back(p);
    if (points.empty())
        return 0;

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen_pixels: cannot open the display\n");
        return 1;
    }
    // One image of the box around the points: one round trip to the server.
    int left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const Point &p : points) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    XImage *image =
        XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(right - left + 1),
                  static_cast<unsigned>(bottom - top + 1), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "screen_pixels: %d,%d .. %d,%d is not on the screen\n", left, top, right,
                     bottom);
        return 1;
    }
    for (const Point &p : points) {
        const unsigned long pixel = XGetPixel(image, p.x - left, p.y - top);
        std::printf("%u,%u,%u\n", Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                    Channel(pixel, image->blue_mask));
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}

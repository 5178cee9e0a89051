// Build-time tool: writes one of the game's pictures as a PNG icon, enlarged
// by a whole factor with every pixel kept square and sharp.
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PICTURE.xpm ICON.png FACTOR\n", argv[0]);
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    bool ok = false;
    const int factor = QString::fromLocal8Bit(argv[3]).toInt(&ok);
    if (!ok || factor < 1 || factor > 16) {
        std::fprintf(stderr, "%s: the factor must be a whole number from 1 to 16, not \"%s\"\n", argv[0],
                     argv[3]);
        return 2;
    }

    const QImage picture(in);
    if (picture.isNull()) {
        std::fprintf(stderr, "%s: cannot read the picture %s\n", argv[0], argv[1]);
        return 1;
    }
    // Nearest-neighbour scaling: smoothing would blur the pixel art's edges.
    const QImage icon = picture.convertToFormat(QImage::Format_ARGB32)
                            .scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!icon.save(out, "PNG")) {
        std::fprintf(stderr, "%s: cannot write the icon %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}

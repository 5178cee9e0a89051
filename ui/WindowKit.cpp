// What every Torvix window is built from.
#include "WindowKit.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// The same drawings as the resources, compiled in: an XPM file is C.
#include "arrow-16.xpm"
#include "arrow-32.xpm"
#include "smiley-16.xpm"
#include "smiley-32.xpm"

QFont LabelFont(qreal points, bool bold)
{
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QIcon Picture(const QString &name)
{
    // Read from memory, an XPM is parsed at once; read from a file, it first
    // goes through QImageReader's search for its format, which made the
    // main window's icon a sixth of what the game adds to start-up.
    const bool arrow = name == QLatin1String("arrow");
    QIcon icon;
    icon.addPixmap(QPixmap(arrow ? arrow_32 : smiley_32));
    icon.addPixmap(QPixmap(arrow ? arrow_16 : smiley_16));
    return icon;
}

QPixmap SharpPicture(const QString &name, int size, qreal ratio)
{
    // Pixel art grows by repeating pixels; QIcon would smooth it into a blur.
    const QImage image(QStringLiteral(":/%1-%2.xpm").arg(name).arg(size));
    const int pixels = qRound(size * ratio);
    QPixmap pixmap =
        QPixmap::fromImage(image.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(qreal(pixels) / size);
    return pixmap;
}

void CentreOnScreen(QWidget *window)
{
    window->adjustSize();
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

QLabel *CentredLabel(QWidget *parent, const char *name, const QString &caption, QRect geometry, qreal points)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(LabelFont(points, true));
    return label;
}

QPushButton *OKButton(QWidget *parent, const char *name, QRect geometry)
{
    auto *button = new QPushButton(QStringLiteral("OK"), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setDefault(true);
    return button;
}

FixedDialog::FixedDialog(QWidget *parent, const QString &title, QSize client, const QIcon &icon)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(title);
    setWindowIcon(icon);
    setFixedSize(client);
    setModal(true);
    CentreOnScreen(this);
}

void FixedDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// What every Torvix window is built from.
#include "WindowKit.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// The drawings are compiled in, as an XPM file is C.
#include "arrow-16.xpm"
#include "arrow-32.xpm"
#include "smiley-16.xpm"
#include "smiley-32.xpm"

namespace {

QImage Drawing(Pic pic, int size)
{
    if (pic == Pic::Arrow)
        return QImage(size == 16 ? arrow_16 : arrow_32);
    return QImage(size == 16 ? smiley_16 : smiley_32);
}

} // namespace

QFont LabelFont(qreal points, bool bold)
{
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QIcon Picture(Pic pic)
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(Drawing(pic, 32)));
    icon.addPixmap(QPixmap::fromImage(Drawing(pic, 16)));
    return icon;
}

QPixmap SharpPicture(Pic pic, int size, qreal ratio)
{
    // Pixel art grows by repeating pixels; QIcon would smooth it into a blur.
    const QImage image = Drawing(pic, size);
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

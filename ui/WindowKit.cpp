// What every Torvix window is built from.
#include "WindowKit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

QFont LabelFont(qreal points, bool bold)
{
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QIcon Picture(const QString &name)
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/%1-32.xpm").arg(name), QSize(32, 32));
    icon.addFile(QStringLiteral(":/%1-16.xpm").arg(name), QSize(16, 16));
    return icon;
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

// What every Torvix window is built from.
#include "WindowKit.h"

#include "Contrast.h"
#include "DesktopScheme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>
#include <optional>
#include <vector>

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

// Draws every push button as if none were the default: the Vista style
// starts its pulse from drawing a default one.
class SteadyButtonStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (element == CE_PushButtonBevel && button && (button->features & QStyleOptionButton::DefaultButton)) {
            QStyleOptionButton steady(*button);
            steady.features &= ~QStyleOptionButton::DefaultButton;
            QProxyStyle::drawControl(element, &steady, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Sets a label's text colour in each window state from the palette the
// desktop gives it, whenever that changes. The label's own palette keeps
// the colour the game set last, so the desktop's text colour is read from
// the application's palette for labels.
class ReadableText : public QObject {
public:
    ReadableText(QLabel *label, const QColor &colour) : QObject(label), label(label), colour(colour)
    {
        Apply();
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label && event->type() == QEvent::PaletteChange)
            Apply();
        return false;
    }

private:
    void Apply()
    {
        const QFont font = label->font();
        const double ratio =
            font.pointSizeF() >= 18 || (font.bold() && font.pointSizeF() >= 14) ? LargeTextContrast : TextContrast;
        const QPalette desktop = QApplication::palette(label);
        QPalette palette = label->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor text = colour.isValid() ? colour : desktop.color(group, QPalette::WindowText);
            palette.setColor(group, QPalette::WindowText,
                             Readable(text, palette.color(group, QPalette::Window), ratio));
        }
        // Setting it comes back here as a change, which then changes nothing.
        if (palette != label->palette())
            label->setPalette(palette);
    }

    QLabel *label;
    QColor colour;
};

} // namespace

void KeepReadable(QLabel *label, const QColor &colour)
{
    // A label keeps one rule, the last it was given.
    for (QObject *child : QObjectList(label->children()))
        if (auto *rule = dynamic_cast<ReadableText *>(child))
            delete rule;
    new ReadableText(label, colour);
}

QFont LabelFont(qreal points, bool bold)
{
    // fontconfig counts "Comic Sans MS" a cursive face, so where it and
    // Comic Neue are both missing its stand-in is a calligraphic italic, and
    // Qt 6.11 takes fontconfig's stand-in for the first family a font names
    // before it tries the next. So the font names only the faces that are
    // installed, in the order they are wanted, and last the desktop's plain
    // sans-serif face, found only where it is needed: finding it loads a
    // face of its own, a tenth of the start-up's font work.
    static const QStringList families = [] {
        const QStringList installed = QFontDatabase::families();
        QStringList wanted;
        for (const QString &family : {QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")})
            if (installed.contains(family, Qt::CaseInsensitive))
                wanted.append(family);
        if (wanted.isEmpty())
            wanted.append(QFontInfo(QFont(QStringLiteral("sans-serif"))).family());
        return wanted;
    }();
    QFont font;
    font.setFamilies(families);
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

namespace {

// Where the top-left corner of a frame of the given size goes: the frame
// centred on the screen's free area, but on a screen smaller than the frame
// the corner stays on it, so the menu bar can still be reached.
QPoint CentredCorner(const QWidget *window, QSize frame)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QPoint corner = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
    return {std::max(corner.x(), area.left()), std::max(corner.y(), area.top())};
}

// The title bar's height is only known once the window manager has framed
// the window, so the window is centred again then, once; after that it is
// the player's to move.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget *window) : QObject(window), window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == window && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)) {
            const QSize frame = window->frameGeometry().size();
            if (frame != window->size()) {
                window->removeEventFilter(this);
                window->move(CentredCorner(window, frame));
                deleteLater();
            }
        }
        return false;
    }

private:
    QWidget *window;
};

} // namespace

void CentreOnScreen(QWidget *window)
{
    window->adjustSize();
    window->move(CentredCorner(window, window->size()));
    window->installEventFilter(new FrameCentring(window));
}

QPalette DarkPalette()
{
    // Given a dark window, QPalette takes white for the text and derives
    // the bevels' shades from the button colour.
    QPalette palette(QColor(53, 56, 60), QColor(38, 41, 44));
    palette.setColor(QPalette::Base, QColor(26, 28, 30));
    palette.setColor(QPalette::AlternateBase, QColor(44, 47, 51));
    palette.setColor(QPalette::Highlight, QColor(56, 132, 200));
    palette.setColor(QPalette::Link, QColor(110, 170, 240));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(128, 131, 134));
    return palette;
}

bool NeedsOwnDarkPalette(bool desktopDark, const QPalette &given)
{
    return desktopDark && Luminance(given.color(QPalette::Window)) > Luminance(given.color(QPalette::WindowText));
}

void FollowDesktopScheme()
{
    struct Light {
        QString style;
        QPalette palette;
    };
    static std::optional<Light> light;
    const auto follow = [] {
        const bool dark = DesktopSaysDark();
        if (!light && NeedsOwnDarkPalette(dark, QApplication::palette())) {
            light = Light{QApplication::style()->name(), QApplication::palette()};
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            QApplication::setPalette(DarkPalette());
        } else if (light && !dark) {
            QApplication::setStyle(QStyleFactory::create(light->style));
            QApplication::setPalette(light->palette);
            light.reset();
            SteadyDefaultButtons();
        }
    };
    follow();
    WhenDesktopSchemeChanges(qApp, follow);
}

namespace {

// The box a control needs for its text, in its parent's pixels.
QRect Needed(const QWidget *control)
{
    const QRect box = control->geometry();
    QSize need = box.size();
    bool centred = true;
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return box;
        centred = label->alignment() & Qt::AlignHCenter;
        if (label->wordWrap()) {
            need.setHeight(std::max(need.height(), label->heightForWidth(box.width())));
        } else {
            // A glyph may stand a pixel out of its advance; a centred text
            // is given room for that on both sides.
            const QSize hint = label->sizeHint() + (centred ? QSize(4, 2) : QSize());
            need = need.expandedTo(hint);
        }
    } else if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        if (button->text().isEmpty())
            return box;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QFontMetrics metrics(button->font());
        const QString text = QString(button->text()).remove(QLatin1Char('&'));
        need += QSize(std::max(0, metrics.horizontalAdvance(text) + 2 - room.width()),
                      std::max(0, metrics.capHeight() + 2 - room.height()));
    } else {
        return box;
    }
    if (need == box.size())
        return box;
    QRect grown(box.topLeft(), need);
    if (centred)
        grown.moveCenter(box.center());
    return grown;
}

} // namespace

void FitText(QWidget *control)
{
    QRect grown = Needed(control);
    if (grown == control->geometry())
        return;
    if (const QWidget *parent = control->parentWidget()) {
        grown.moveLeft(std::clamp(grown.left(), 0, std::max(0, parent->width() - grown.width())));
        grown.moveTop(std::clamp(grown.top(), 0, std::max(0, parent->height() - grown.height())));
    }
    control->setGeometry(grown);
}

bool FitTexts(QWidget *area)
{
    // Each text's box as it must grow; below a wrapping label that grows
    // down, what stood under it moves down as far.
    struct Fit {
        QWidget *control;
        QRect box;
    };
    std::vector<Fit> fits;
    int margin = area->width();
    for (QWidget *control : area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control->isVisibleTo(area) && (qobject_cast<QLabel *>(control) || qobject_cast<QPushButton *>(control))) {
            fits.push_back({control, Needed(control)});
            margin = std::min(margin, std::max(0, control->x()));
        }
    for (const Fit &above : fits) {
        const auto *label = qobject_cast<const QLabel *>(above.control);
        const int down = above.box.bottom() - above.control->geometry().bottom();
        if (label && label->wordWrap() && down > 0)
            for (Fit &below : fits)
                if (below.control->y() > above.control->geometry().bottom())
                    below.box.translate(0, down);
    }
    // The area grows to hold them all with its narrowest margin round them,
    // and what it holds moves over by half its growth, to stay centred.
    QSize size = area->size();
    for (const Fit &fit : fits)
        if (fit.box != fit.control->geometry())
            size = size.expandedTo(QSize(std::max(fit.box.width() + 2 * margin, fit.box.right() + 1 + margin),
                                         fit.box.bottom() + 1 + margin));
    const int across = (size.width() - area->width()) / 2;
    const bool grew = size != area->size();
    if (grew) {
        area->setFixedSize(size);
        for (QWidget *control : area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (qobject_cast<QLabel *>(control) || qobject_cast<QPushButton *>(control))
                control->move(control->pos() + QPoint(across, 0));
    }
    for (const Fit &fit : fits) {
        QRect box = fit.box.translated(across, 0);
        box.moveLeft(std::clamp(box.left(), 0, std::max(0, size.width() - box.width())));
        box.moveTop(std::max(0, box.top()));
        fit.control->setGeometry(box);
    }
    return grew;
}

QMessageBox *WarningBox(QWidget *parent, const QString &text)
{
    return new QMessageBox(QMessageBox::Warning, QStringLiteral("Torvix"), text, QMessageBox::Ok, parent);
}

QLabel *CentredLabel(QWidget *parent, const char *name, const QString &caption, QRect geometry, qreal points)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(LabelFont(points, true));
    KeepReadable(label);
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

void FixedDialog::showEvent(QShowEvent *event)
{
    // Its captions are set by now; a larger desktop font may need more room.
    if (FitTexts(this))
        move(CentredCorner(this, frameGeometry().size()));
    QDialog::showEvent(event);
}

void FixedDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SteadyDefaultButtons()
{
    const QString name = QApplication::style()->name();
    if (name == QLatin1String("windowsvista"))
        QApplication::setStyle(new SteadyButtonStyle(name));
}

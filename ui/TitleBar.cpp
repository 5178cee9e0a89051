// The title bar the game draws for its own windows.
#include "TitleBar.h"

#include "Compositor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace {

// A bar across the top of its window, kept as wide as the window and showing
// its current title. While its window has the keyboard it is in the
// highlight's colours; otherwise in the grey the style gives a disabled
// highlight, as desktops grey an inactive window's title bar, so the player
// can tell which window Enter and Space go to.
class TitleBar : public QWidget {
public:
    explicit TitleBar(QWidget *window) : QWidget(window), window(window)
    {
        setObjectName(QStringLiteral("titleBar"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Highlight);
        setForegroundRole(QPalette::HighlightedText);
        // Qt paints every widget of an inactive window from this group.
        QPalette colours = palette();
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Disabled, role));
        setPalette(colours);

        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 2, 2, 2);
        layout->setSpacing(4);
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("imgTitle"));
        icon->setPixmap(window->windowIcon().pixmap(16));
        layout->addWidget(icon);
        title = new QLabel(window->windowTitle(), this);
        title->setObjectName(QStringLiteral("lblTitle"));
        title->setForegroundRole(QPalette::HighlightedText);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title, 1);
        if (window->windowFlags() & Qt::WindowMinimizeButtonHint)
            layout->addWidget(Button("btnMinimise", "Minimise", QStyle::SP_TitleBarMinButton,
                                     [window] { window->showMinimized(); }));
        layout->addWidget(
            Button("btnClose", "Close", QStyle::SP_TitleBarCloseButton, [window] { window->close(); }));

        resize(window->width(), sizeHint().height());
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Resize)
            resize(window->width(), height());
        else if (watched == window && event->type() == QEvent::WindowTitleChange)
            title->setText(window->windowTitle());
        return false;
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && window->windowHandle())
            window->windowHandle()->startSystemMove();
    }

    // The window is of fixed size, so a double click has nothing to do.
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }

private:
    template <typename Does>
    QToolButton *Button(const char *name, const char *accessibleName, QStyle::StandardPixmap pixmap,
                        Does does)
    {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setAccessibleName(QLatin1String(accessibleName));
        button->setToolTip(QLatin1String(accessibleName));
        button->setIcon(style()->standardIcon(pixmap, nullptr, this));
        // Raised, in the buttons' own colour, so their pictures stand out from the bar.
        button->setAutoRaise(false);
        // The keyboard stays with the game's own controls and a dialog's OK.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, does);
        return button;
    }

    QWidget *window;
    QLabel *title;
};

// Makes the window frameless and puts the bar above everything it already
// holds, keeping their geometry: a window with a layout reserves the bar's
// height as its top margin, any other window moves its children down and
// grows its fixed size by that height.
void AddOwnTitleBar(QWidget *window)
{
    const QList<QWidget *> contents = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    auto *bar = new TitleBar(window);
    // The buttons' hints would make Qt drop the frameless hint again, and the
    // bar has read them already. The window has its native window by now,
    // not yet on the screen, and that is told directly: setWindowFlags would
    // hide the window and make it again halfway through its showing.
    const Qt::WindowFlags frameless = window->windowType() | Qt::FramelessWindowHint;
    window->overrideWindowFlags(frameless);
    if (QWindow *native = window->windowHandle())
        native->setFlags(frameless);
    const int height = bar->height();
    if (window->layout()) {
        // The layout places the menu bar too, below the window's own margin.
        window->setContentsMargins(0, height, 0, 0);
    } else {
        for (QWidget *child : contents)
            child->move(child->x(), child->y() + height);
        window->setFixedSize(window->minimumSize() + QSize(0, height));
    }
    window->adjustSize();
    // The window's children were shown with it already.
    bar->show();
}

// Gives each window and dialog its bar as it is first shown, when it holds
// all its controls: no window has to remember to ask for it. Menus, tooltips
// and windows that asked for no frame at all are left as they are.
class TitleBars : public QObject {
public:
    using QObject::QObject;
    bool own = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (own && event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            const Qt::WindowType type = window->windowType();
            if ((type == Qt::Window || type == Qt::Dialog) &&
                !(window->windowFlags() & Qt::FramelessWindowHint))
                AddOwnTitleBar(window);
        }
        return false;
    }
};

} // namespace

bool OwnTitleBarsNeeded()
{
    // Where the compositor frames windows, Qt asks it to and draws no bar of
    // its own, and the game looks like every other window there.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && !CompositorFramesWindows();
}

void DrawOwnTitleBars(bool own)
{
    static TitleBars *filter = nullptr;
    if (!filter) {
        filter = new TitleBars(qApp);
        qApp->installEventFilter(filter);
    }
    filter->own = own;
}

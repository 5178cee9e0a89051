// Keeps a held Enter or Space acting only where it went down.
#include "HeldKeys.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// A key pressed again this soon after its release, by the events' own
// clocks, was never let go: the X server repeats a held key as a release and
// a press stamped with the same time, which Qt marks as a repeat only when
// it sees both at once, and no finger lifts and presses a key again within a
// fiftieth of a second. Windows marks its repeats itself, and under Wayland
// the repeats are Qt's own, marked. A virtual keyboard may stamp every key
// 0 (wtype does): a release stamped 0 has no time to measure a gap from, so
// the press after it is a fresh one.
constexpr qint64 RepeatGapMs = 20;

class HeldKeyFilter : public QObject {
public:
    explicit HeldKeyFilter(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [this] { ++changes; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow())
            ++changes;
        // A key event comes to its window first, and from there to the
        // control; it is judged once, there.
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWindowType() || resending)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space)
            return false;

        Held &held = keys[key->key()];
        const qint64 time = static_cast<qint64>(key->timestamp());
        const bool unchanged = held.target && held.target == Keyboard() && held.changes == changes;
        if (type == QEvent::KeyRelease) {
            held.releasedAt = time;
            return held.target && !unchanged;
        }

        const bool repeat = key->isAutoRepeat() || (held.releasedAt > 0 && time >= held.releasedAt &&
                                                    time - held.releasedAt < RepeatGapMs);
        if (!repeat) {
            held.target = Keyboard();
            held.changes = changes;
            return false;
        }
        if (!unchanged)
            return true;
        if (key->isAutoRepeat())
            return false;
        // Qt did not see this one for a repeat; the control is told it is,
        // so that a button pressed by Space is not pressed again.
        QKeyEvent again(type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                        key->nativeModifiers(), key->text(), true, key->count());
        again.setTimestamp(key->timestamp());
        resending = true;
        QCoreApplication::sendEvent(watched, &again);
        resending = false;
        return true;
    }

private:
    // Where a key goes now, as Qt sends it: an open menu, else the control
    // with the keyboard, else the active window.
    static QObject *Keyboard()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        if (QWidget *focus = QApplication::focusWidget())
            return focus;
        return QApplication::activeWindow();
    }

    struct Held {
        qint64 releasedAt = -1;
        // Where the key went down, and the count of changes then. A control
        // closed since is gone from its QPointer, so nothing matches it.
        QPointer<QObject> target;
        quint64 changes = 0;
    };
    QHash<int, Held> keys;
    // Counts every window shown or hidden and every move of the keyboard.
    quint64 changes = 0;
    bool resending = false;
};

} // namespace

void IgnoreHeldKeys()
{
    static HeldKeyFilter *filter = nullptr;
    if (!filter) {
        filter = new HeldKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

// Keeps a held Enter or Space from pressing what appeared after it went down.
#include "HeldKeys.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

class HeldKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space)
            return false;
        if (!key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress)
                pressedOn[key->key()] = Keyboard();
            return false;
        }
        // A widget that was closed since is gone from its QPointer, so its
        // repeats find no one.
        return Keyboard() != pressedOn.value(key->key());
    }

private:
    // Where a key goes now: an open menu, else the focused widget.
    static QWidget *Keyboard()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget *focus = QApplication::focusWidget())
            return focus;
        return QApplication::activeWindow();
    }

    QHash<int, QPointer<QWidget>> pressedOn;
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

// What every Torvix window is built from: twips, the label font, the
// pictures, centring on the screen, the warning box and the fixed dialog.
#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRect>

class QKeyEvent;
class QLabel;
class QMessageBox;
class QPushButton;

// Layouts are given in twips; 15 twips make one pixel on a 96-dpi screen.
constexpr int Px(int twips)
{
    return twips / 15;
}

constexpr QRect TwipRect(int left, int top, int width, int height)
{
    return {Px(left), Px(top), Px(width), Px(height)};
}

// Every label of the game is in "Comic Sans MS"; where it is missing, in
// Comic Neue, or else in the desktop's plain sans-serif face.
QFont LabelFont(qreal points, bool bold);

// The game's two pictures, drawn in resources/ at 32 and 16 pixels.
enum class Pic { Arrow, Smiley };

// A picture as an icon, with both its images.
QIcon Picture(Pic pic);

// One image of a picture (size 32 or 16), ready for a screen of the given
// device pixel ratio.
QPixmap SharpPicture(Pic pic, int size, qreal ratio);

// Centres the window on the screen: its client area at once, its whole
// frame, title bar included, as soon as the window manager reports it.
void CentreOnScreen(QWidget *window);

// Qt's Windows Vista style pulses the default button of the active window, a
// glow that fades in and out for as long as the window is up, and so repaints
// it about thirty times a second while the player does nothing. The focused
// SHUFFLE and move buttons are auto-default, so that Enter presses them, and
// the dialogs' OK is the default: in that style they are drawn steady, as
// plain buttons with the focus frame. Other styles draw no pulse and are
// left as they are. Call it once the QApplication is made.
void SteadyDefaultButtons();

// A dark palette of the game's own, for a desktop that asks for a dark
// scheme while its style draws light: Qt's Fusion style in it.
QPalette DarkPalette();

// Whether the game must draw dark by itself: the desktop asks for dark and
// the palette it gives is light (Qt's GNOME and gtk3 themes, Windows'
// native style).
bool NeedsOwnDarkPalette(bool desktopDark, const QPalette &given);

// Draws the windows dark where the desktop asks for dark but gives a light
// palette, and as the desktop was once it turns light again. Call it once
// the QApplication is made.
void FollowDesktopScheme();

// A warning with the game's name for its title and one OK.
QMessageBox *WarningBox(QWidget *parent, const QString &text);

// Keeps the label's text readable on the ground the desktop gives it, in
// the window with the keyboard and the one without, and as the desktop
// turns light or dark: in colour where it reads, else in that hue lifted or
// darkened just enough (large text at 3:1, other text at 4.5:1). Without a
// colour the text is in the desktop's own.
void KeepReadable(QLabel *label, const QColor &colour = QColor());

// Grows a label or push button whose text would be cut in its box, as a
// larger desktop font makes it: a centred one about its centre, a
// left-aligned one to the right and down, a wrapping one down to its last
// line; one whose text fits keeps its place. It stays within its parent.
void FitText(QWidget *control);

// Fits every visible text among area's own controls, then grows area,
// of fixed size, to hold them. Returns whether area grew.
bool FitTexts(QWidget *area);

// A centred bold label in "Comic Sans MS".
QLabel *CentredLabel(QWidget *parent, const char *name, const QString &caption, QRect geometry, qreal points);

// A dialog's "OK": its default button, pressed by Enter wherever the focus is.
QPushButton *OKButton(QWidget *parent, const char *name, QRect geometry);

// A dialog of fixed size with a title-bar close button but no minimise or
// maximise button, centred on the screen. There is no cancel button, so
// Escape does nothing; Enter still presses the default button.
class FixedDialog : public QDialog {
    Q_OBJECT

public:
    FixedDialog(QWidget *parent, const QString &title, QSize client, const QIcon &icon);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

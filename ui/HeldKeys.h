// Keeps a held Enter or Space from pressing what appeared after it went down.
#pragma once

// Installs, once, a filter on the application: the key repeat of a held
// Enter, Return or Space reaches only the widget that had the keyboard when
// the key went down. A button clicks on every Enter it gets, repeats
// included, so without this the repeat of the winning move's Enter would
// close W I N N E R at once and then press SHUFFLE. A fresh press is let
// through as always.
void IgnoreHeldKeys();

// Keeps a held Enter or Space acting only where it went down.
#pragma once

// Installs, once, a filter on the application. While Enter, Return or Space
// is held, its repeats and its release reach only the control that had the
// keyboard when it went down, and only while nothing has changed since: no
// window opened or closed and the keyboard not moved. A button clicks on
// every Enter it gets, so without this the repeat of the winning move's
// Enter would close W I N N E R at once and then press SHUFFLE.
void IgnoreHeldKeys();

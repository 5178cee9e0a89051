// The title bar the game draws for its own windows where Qt would otherwise
// draw one itself: under Wayland, on a compositor that frames no windows.
// Qt's bar offers maximise on windows of fixed size and cuts the dialogs'
// titles short; the game's shows the whole title, minimise where the window
// asks for it, and close.
#pragma once

// Whether the game's windows need a title bar of the game's own: only under
// Wayland, and there only where the compositor does not offer to frame
// windows itself.
bool OwnTitleBarsNeeded();

// From now on every window and dialog of the game, as it is first shown,
// wears the game's own title bar if own is set, and keeps the frame it is
// given if not. Installs one filter on the application, however often it is
// called.
void DrawOwnTitleBars(bool own);

// Test helper: moves the topmost shown window with the given title so that
// its frame's corner is at x, y on the screen, through Windows' own
// SetWindowPos. A move made from outside, on the X server, is not seen by
// every Wine: with no window manager, Wine 10 keeps the old place, and a
// click at the window's new place lands elsewhere in Wine's eyes.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

struct Search {
    const wchar_t *title;
    HWND found = nullptr;
};

BOOL CALLBACK Look(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (!IsWindowVisible(window) || std::wcscmp(title, search->title) != 0)
        return TRUE;
    // EnumWindows goes from the top down.
    search->found = window;
    return FALSE;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 4) {
        std::fprintf(stderr, "usage: move_window TITLE X Y\n");
        return 2;
    }
    Search search{argv[1]};
    EnumWindows(Look, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        std::fprintf(stderr, "move_window: no window shown with that title\n");
        return 1;
    }
    if (!SetWindowPos(search.found, nullptr, _wtoi(argv[2]), _wtoi(argv[3]), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        std::fprintf(stderr, "move_window: SetWindowPos failed: %lu\n", GetLastError());
        return 1;
    }
    LocalFree(argv);
    return 0;
}

// Test helper: prints what a Windows shortcut holds, read through the shell's
// own IShellLink as the Start menu reads it: the target, the working folder
// and the icon with its index, one a line.
#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

// Measures first, then converts. The length -1 makes both calls include the terminating null, so
// "abc" measures 4, the string holds 3, and the second null lands on the string's own terminator.
// A failed measurement gives an empty string.
std::string Utf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Returns the exit status, so that main can report and leave in one statement; wrong usage exits
// with 2 instead.
int Fail(const char *what, HRESULT result)
{
    std::fprintf(stderr, "shortcut_probe: %s failed: 0x%08lx\n", what, static_cast<unsigned long>(result));
    return 1;
}

} // namespace

int main()
{
    // Taken as UTF-16, so a path outside the ANSI code page reaches Load unchanged.
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 2) {
        std::fprintf(stderr, "usage: shortcut_probe SHORTCUT.lnk\n");
        return 2;
    }
    if (HRESULT r = CoInitialize(nullptr); FAILED(r))
        return Fail("CoInitialize", r);
    IShellLinkW *link = nullptr;
    if (HRESULT r = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void **>(&link));
        FAILED(r))
        return Fail("CoCreateInstance(ShellLink)", r);
    // A second interface on the same object: what Load reads through it, link then returns. Each
    // pointer holds its own reference.
    IPersistFile *file = nullptr;
    if (HRESULT r = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)); FAILED(r))
        return Fail("QueryInterface(IPersistFile)", r);
    if (HRESULT r = file->Load(argv[1], STGM_READ); FAILED(r))
        return Fail("loading the shortcut", r);

    wchar_t target[MAX_PATH] = {}, folder[MAX_PATH] = {}, icon[MAX_PATH] = {};
    int index = 0;
    // SLGP_RAWPATH leaves environment variables in the target unexpanded. S_FALSE passes FAILED,
    // and the zeroed buffer then prints as an empty line.
    if (HRESULT r = link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH); FAILED(r))
        return Fail("GetPath", r);
    if (HRESULT r = link->GetWorkingDirectory(folder, MAX_PATH); FAILED(r))
        return Fail("GetWorkingDirectory", r);
    if (HRESULT r = link->GetIconLocation(icon, MAX_PATH, &index); FAILED(r))
        return Fail("GetIconLocation", r);
    std::printf("%s\n%s\n%s,%d\n", Utf8(target).c_str(), Utf8(folder).c_str(), Utf8(icon).c_str(), index);

    // Both references must go before CoUninitialize closes COM on this thread.
    file->Release();
    link->Release();
    CoUninitialize();
    LocalFree(argv);
    return 0;
}

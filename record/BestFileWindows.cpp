// best.dat's file on Windows.
#include "BestFile.h"
#include "LockWait.h"

#include <windows.h>

#include <string>

namespace {

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

std::wstring Wide(const std::string &utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string Utf8(const wchar_t *wide, int length)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

OVERLAPPED At(std::uint64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// Windows locks are mandatory: a locked byte can be neither read nor written
// through another handle. The games' lock is therefore on one byte far past
// any line, where it keeps only other locks out and every reader in.
constexpr std::uint64_t LockByte = std::uint64_t(1) << 40;

} // namespace

BestFile::BestFile(const std::string &path, bool write)
{
    // Every copy of the game opens the file while others have it open, to
    // read it or to save into it; the player may delete it meanwhile. The
    // file is written where it is, never truncated on opening.
    handle = reinterpret_cast<std::intptr_t>(
        CreateFileW(Wide(path).c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0),
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    write ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!IsOpen())
        error = static_cast<int>(GetLastError());
}

BestFile::~BestFile()
{
    if (IsOpen())
        CloseHandle(Handle(handle));
}

bool BestFile::IsOpen() const
{
    return Handle(handle) != INVALID_HANDLE_VALUE;
}

bool BestFile::IsRegular()
{
    // A folder does not open as a file here; a device or a pipe in its
    // place is no file on a disk.
    if (GetFileType(Handle(handle)) != FILE_TYPE_DISK) {
        error = ERROR_INVALID_PARAMETER;
        return false;
    }
    return true;
}

BestFile::Lock BestFile::LockWithin(bool exclusive, int milliseconds, const std::function<void(int)> &pause)
{
    const DWORD mode = exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    OVERLAPPED at = At(LockByte);
    if (LockFileEx(Handle(handle), mode | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return Lock::Taken;
    const DWORD failed = GetLastError();
    if (failed != ERROR_LOCK_VIOLATION && failed != ERROR_IO_PENDING) {
        error = static_cast<int>(failed);
        return Lock::Unsupported;
    }

    // Windows' wait, on a second handle of the same opening, whose lock is
    // this one's.
    HANDLE second = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), Handle(handle), GetCurrentProcess(), &second, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        error = static_cast<int>(GetLastError());
        return Lock::Unsupported;
    }
    LockWait wait(
        [second, mode] {
            OVERLAPPED at = At(LockByte);
            return LockFileEx(second, mode, 0, 1, 0, &at) ? LockWait::Taken : static_cast<int>(GetLastError());
        },
        [second](bool letGo) {
            OVERLAPPED at = At(LockByte);
            if (letGo)
                UnlockFileEx(second, 0, 1, 0, &at);
            CloseHandle(second);
        });
    return wait.Within(milliseconds, pause, ERROR_LOCK_VIOLATION, error);
}

long BestFile::ReadAt(char *bytes, std::size_t count, std::uint64_t offset)
{
    OVERLAPPED at = At(offset);
    DWORD done = 0;
    if (ReadFile(Handle(handle), bytes, static_cast<DWORD>(count), &done, &at))
        return static_cast<long>(done);
    error = static_cast<int>(GetLastError());
    // Reading at or past the end is no failure: there is nothing there.
    return error == ERROR_HANDLE_EOF ? 0 : -1;
}

long BestFile::WriteAt(const char *bytes, std::size_t count, std::uint64_t offset)
{
    OVERLAPPED at = At(offset);
    DWORD done = 0;
    if (WriteFile(Handle(handle), bytes, static_cast<DWORD>(count), &done, &at))
        return static_cast<long>(done);
    error = static_cast<int>(GetLastError());
    return -1;
}

bool BestFile::Flush()
{
    if (FlushFileBuffers(Handle(handle)))
        return true;
    error = static_cast<int>(GetLastError());
    return false;
}

bool BestFile::Resize(std::uint64_t size)
{
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(size);
    if (SetFilePointerEx(Handle(handle), to, nullptr, FILE_BEGIN) && SetEndOfFile(Handle(handle)))
        return true;
    error = static_cast<int>(GetLastError());
    return false;
}

std::int64_t BestFile::Size()
{
    LARGE_INTEGER size;
    if (GetFileSizeEx(Handle(handle), &size))
        return size.QuadPart;
    error = static_cast<int>(GetLastError());
    return -1;
}

std::string BestFile::Reason(int error)
{
    // In the player's own language, as Windows words it; without the full
    // stop and line end Windows ends it with, as the game adds its own.
    wchar_t *text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string reason = length ? Utf8(text, static_cast<int>(length)) : "error " + std::to_string(error);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' ||
                               reason.back() == '.'))
        reason.pop_back();
    return reason;
}

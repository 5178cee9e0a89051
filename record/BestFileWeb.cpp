// best.dat in a web page: the site's own storage keeps the file's bytes under
// its name, one character a byte. The page takes the browser's lock on
// best.dat around whatever may save (play, in web/page.js), so a save's read,
// compare and write run inside it, and the calls here are plain.
#include "BestFile.h"

#include <cstdlib>
#include <string>

extern "C" {
// The stored bytes, made with malloc, and their count in size; null when
// there are none, or when the storage cannot be read: then error gets the
// page's number for why.
char *torvix_storage_read(const char *name, int *size, int *error);
// Stores the bytes; 0, or the page's number for why the storage refused:
// StorageBlocked, StorageFull, or another for anything else.
int torvix_storage_write(const char *name, const char *bytes, int size);
}

namespace {

// The page's numbers for why its storage failed (web/torvix-lib.js).
constexpr int StorageBlocked = 1, StorageFull = 2;

// The open file, kept in handle: its name in the storage and its bytes.
struct StoredFile {
    std::string name;
    std::string bytes;
};

StoredFile &File(std::intptr_t handle)
{
    return *reinterpret_cast<StoredFile *>(handle);
}

// Stores changed bytes as the file; false, with error set, if refused.
bool Store(StoredFile &file, const std::string &changed, int &error)
{
    if (const int refused =
            torvix_storage_write(file.name.c_str(), changed.data(), static_cast<int>(changed.size()))) {
        error = refused;
        return false;
    }
    file.bytes = changed;
    return true;
}

} // namespace

BestFile::BestFile(const std::string &path, bool write) : handle(0)
{
    int failed = 0;
    int size = 0;
    char *stored = torvix_storage_read(path.c_str(), &size, &failed);
    if (failed != 0) {
        error = failed;
        return;
    }
    if (!stored && !write)
        return;
    auto *file =
        new StoredFile{path, stored ? std::string(stored, static_cast<std::size_t>(size)) : std::string()};
    // A missing file is made empty on opening to write, as a system's would.
    if (!stored && !Store(*file, "", error)) {
        delete file;
        return;
    }
    std::free(stored);
    handle = reinterpret_cast<std::intptr_t>(file);
}

BestFile::~BestFile()
{
    if (IsOpen())
        delete &File(handle);
}

bool BestFile::IsOpen() const
{
    return handle != 0;
}

bool BestFile::IsRegular()
{
    return true;
}

BestFile::Lock BestFile::LockWithin(bool, int, const std::function<void(int)> &)
{
    return Lock::Taken;
}

long BestFile::ReadAt(char *bytes, std::size_t count, std::uint64_t offset)
{
    const std::string &file = File(handle).bytes;
    if (offset >= file.size())
        return 0;
    return static_cast<long>(file.copy(bytes, count, static_cast<std::size_t>(offset)));
}

long BestFile::WriteAt(const char *bytes, std::size_t count, std::uint64_t offset)
{
    std::string changed = File(handle).bytes;
    if (changed.size() < offset)
        changed.resize(static_cast<std::size_t>(offset));
    changed.replace(static_cast<std::size_t>(offset), count, bytes, count);
    return Store(File(handle), changed, error) ? static_cast<long>(count) : -1;
}

bool BestFile::Flush()
{
    return true;
}

bool BestFile::Resize(std::uint64_t size)
{
    std::string changed = File(handle).bytes;
    changed.resize(static_cast<std::size_t>(size));
    return Store(File(handle), changed, error);
}

std::int64_t BestFile::Size()
{
    return static_cast<std::int64_t>(File(handle).bytes.size());
}

std::string BestFile::Reason(int error)
{
    switch (error) {
    case StorageBlocked: return "this site's storage is blocked";
    case StorageFull: return "this site's storage is full";
    }
    return "this site's storage refused it";
}

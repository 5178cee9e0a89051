// The calls on best.dat that differ between systems: opening, locking,
// reading and writing it in place. BestFilePosix.cpp gives them on Linux;
// BestTime.cpp builds the reader and the save on top of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class BestFile {
public:
    // Opens path to read it, or to read and write it, creating it if it is
    // missing. Neither waits on what is in the file's place: a FIFO does not
    // hang the game. Error() tells why it did not open.
    BestFile(const std::string &path, bool write);
    ~BestFile();
    BestFile(const BestFile &) = delete;
    BestFile &operator=(const BestFile &) = delete;

    bool IsOpen() const;
    // The system's number for the last call that failed.
    int Error() const { return error; }

    // Only a regular file is read or written; what else can lie in its place
    // gives false, with Error() set to the reason a write would give.
    bool IsRegular();

    enum class Lock { Taken, Busy, Unsupported };
    // Takes the lock shared by every copy of the game, shared or exclusive,
    // waiting at most milliseconds for another program that holds it, and
    // calling pause with a few milliseconds to spend meanwhile: Busy if that
    // program still holds it then, Unsupported where the file system has no
    // locks. It lasts until the file is closed.
    Lock LockWithin(bool exclusive, int milliseconds, const std::function<void(int)> &pause);

    // Reads or writes at offset from the start, as much as the system takes
    // in one call: the count, or -1 with Error() set. A write that hits a
    // file size limit fails rather than ending the game.
    long ReadAt(char *bytes, std::size_t count, std::uint64_t offset);
    long WriteAt(const char *bytes, std::size_t count, std::uint64_t offset);

    // Puts what was written on the disk before the call returns.
    bool Flush();
    bool Resize(std::uint64_t size);
    // The file's size now, or -1 with Error() set.
    std::int64_t Size();

    // The system's own words for an error number, in the player's language.
    static std::string Reason(int error);

private:
    std::intptr_t handle;
    int error = 0;
};

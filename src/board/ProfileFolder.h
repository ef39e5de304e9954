// The user directory as the writers of profiles.xml share it with other
// copies of the game: the lock each write holds, and the copies kept of a
// file that had to be replaced (ProfileFile::BackUpFile).
#pragma once

// Held while an operation reads the file, edits it and writes it back, so
// that a second copy of the game on the same user directory waits instead of
// writing over the edit. The lock is on the user directory itself; the
// system lets it go when a process ends, however it ends. Nested holds of
// one process lock once.
// A copy that is stopped while it holds the lock (suspended, in a debugger,
// on a hung disk) would block this one for ever: the wait is bounded, and
// when it runs out the write is not made and the player is told.
class FileLock {
public:
    enum Wait {
        // After a wait ran out, later writes try without waiting until one
        // gets the lock, so a copy that stays stopped costs one wait, not
        // one per save.
        kUsualWait,
        // The whole wait whatever went before: the last write of a game.
        kWholeWait,
    };
    explicit FileLock(Wait wait = kUsualWait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // False when another copy kept the directory past the wait: write nothing.
    explicit operator bool() const { return held; }
    // Another copy kept the directory past the last wait, and no write has
    // got it since.
    static bool Busy() { return gaveUp; }

private:
    static inline int depth = 0;
    static inline int fd = -1;
    static inline bool held = true;
    static inline bool gaveUp = false;
};

#pragma once
// The state file: found through VANTREL_SIM_STATE (or the per-user default), created from the
// built-in default state when missing, read under a shared lock or read and written under an exclusive
// one, replaced atomically.
#include <string>

#include "State.h"

class StateStore {
public:
    enum class Load { existing, none };
    // Runs that only read share the lock, so the many reads of one refresh run side by side.
    enum class Lock { exclusive, shared };
    // Takes the lock and loads the state (creating it from the default state when the file is
    // missing, under an exclusive lock whatever was asked); with Load::none the state starts empty, for
    // a caller that replaces it whole. Throws StateError when the file cannot be used.
    explicit StateStore(Load load = Load::existing, Lock lock = Lock::exclusive);
    ~StateStore();
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    State& state() { return m_state; }
    const std::string& path() const { return m_path; }
    void markChanged() { m_changed = true; }
    // Trades a shared lock for an exclusive one and reads the state again (it may have changed between
    // the two locks). Throws StateError like the constructor.
    void makeExclusive();
    // Writes the state when it changed (or was just created) and releases the lock. A change under a
    // shared lock is refused with StateError: another reader could be writing too.
    void commit();
    // Releases the lock without writing.
    void release();

    static std::string statePath();
    static State defaultState();
    // Seconds since the epoch; VANTREL_SIM_NOW overrides the clock for tests.
    static double now();

private:
    void lock(Lock lock);
    void load();
    void write();

    std::string m_path;
    int m_lockFd = -1;
    Lock m_lock = Lock::exclusive;
    State m_state;
    bool m_changed = false;
};

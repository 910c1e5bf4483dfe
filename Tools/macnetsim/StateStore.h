#pragma once
// The state file: found through VANTREL_SIM_STATE (or the per-user default), created from the
// built-in default state when missing, read and written under an exclusive lock, replaced atomically.
#include <string>

#include "State.h"

class StateStore {
public:
    enum class Load { existing, none };
    // Takes the lock and loads the state (creating it from the default state when the file is
    // missing); with Load::none the state starts empty, for a caller that replaces it whole.
    // Throws StateError when the file cannot be used.
    explicit StateStore(Load load = Load::existing);
    ~StateStore();
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    State& state() { return m_state; }
    const std::string& path() const { return m_path; }
    void markChanged() { m_changed = true; }
    // Writes the state when it changed (or was just created) and releases the lock.
    void commit();
    // Releases the lock without writing.
    void release();

    static std::string statePath();
    static State defaultState();
    // Seconds since the epoch; VANTREL_SIM_NOW overrides the clock for tests.
    static double now();

private:
    void write();

    std::string m_path;
    int m_lockFd = -1;
    State m_state;
    bool m_changed = false;
};

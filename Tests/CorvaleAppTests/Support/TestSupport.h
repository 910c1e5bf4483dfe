#pragma once
// Small helpers shared by the application tests.
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "Interfaces/PrivilegedTask.h"

// Sets (or clears) one environment variable for the lifetime of the guard.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

inline void PrintTo(const ApplyResult& r, std::ostream* os) {
    static const char* names[] = {"ok", "cancelled", "badPassword", "failed"};
    *os << names[static_cast<int>(r.kind)];
    if (r.kind == ApplyResult::Kind::failed) *os << "(\"" << r.message << "\")";
}

// Writes an executable file (mode 0755), creating its folders.
bool writeExecutable(const std::string& path, const std::string& content);

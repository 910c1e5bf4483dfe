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
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline void PrintTo(const ApplyResult& r, std::ostream* os) {
    static const char* names[] = {"ok", "cancelled", "badPassword", "failed"};
    *os << names[static_cast<int>(r.kind)];
    if (r.kind == ApplyResult::Kind::failed) *os << "(\"" << r.message << "\")";
}

// Writes an executable file (mode 0755), creating its folders.
bool writeExecutable(const std::string& path, const std::string& content);

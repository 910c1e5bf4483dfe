#include "StateStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern const char macnetsimDefaultState[];
extern const std::size_t macnetsimDefaultStateSize;

namespace {

std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

void makeDirectories(const std::string& dir) {
    if (dir.empty()) return;
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string prefix = dir.substr(0, pos);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) throw StateError(systemError("cannot create", prefix));
    }
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string StateStore::statePath() {
    if (const char* explicitPath = std::getenv("VANTREL_SIM_STATE"); explicitPath && *explicitPath) return explicitPath;
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/macnetsim/state.json";
}

double StateStore::now() {
    if (const char* fixed = std::getenv("VANTREL_SIM_NOW"); fixed && *fixed) {
        double value = 0;
        const char* end = fixed + std::strlen(fixed);
        const auto [ptr, ec] = std::from_chars(fixed, end, value);
        if (ec == std::errc() && ptr == end) return value;
    }
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

State StateStore::defaultState() {
    const auto json = nlohmann::json::parse(std::string(macnetsimDefaultState, macnetsimDefaultStateSize));
    return StateJson::decode(json);
}

StateStore::StateStore(Load load, Lock lock) : m_path(statePath()) {
    makeDirectories(directoryOf(m_path));
    // The lock lives in its own file: the state file itself is replaced by every write.
    const std::string lockPath = m_path + ".lock";
    m_lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0) throw StateError(systemError("cannot open", lockPath));
    this->lock(lock);
    if (load == Load::none) return;
    this->load();
    // A missing file is created from the default state, which is a write.
    if (m_changed && m_lock == Lock::shared) makeExclusive();
}

void StateStore::lock(Lock lock) {
    while (flock(m_lockFd, lock == Lock::shared ? LOCK_SH : LOCK_EX) != 0) {
        if (errno != EINTR) {
            const std::string message = systemError("cannot lock", m_path + ".lock");
            release();
            throw StateError(message);
        }
    }
    m_lock = lock;
}

void StateStore::makeExclusive() {
    if (m_lock == Lock::exclusive) return;
    // flock converts a lock by dropping it first, so whatever was read under the shared one is read again.
    lock(Lock::exclusive);
    m_state = State();
    m_changed = false;
    load();
}

void StateStore::load() {
    try {
        const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT) throw StateError(systemError("cannot read", m_path));
            m_state = defaultState();
            m_state.timestamp = now();
            m_changed = true;
        } else {
            std::string text;
            char chunk[65536];
            while (true) {
                const ssize_t n = read(fd, chunk, sizeof chunk);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    const std::string message = systemError("cannot read", m_path);
                    close(fd);
                    throw StateError(message);
                }
                if (n == 0) break;
                text.append(chunk, size_t(n));
            }
            close(fd);
            nlohmann::json json;
            try {
                json = nlohmann::json::parse(text);
            } catch (const nlohmann::json::parse_error& e) {
                throw StateError(m_path + " is not JSON: " + e.what());
            }
            m_state = StateJson::decode(json);
        }
        Live::advanceCounters(m_state, now());
    } catch (...) {
        release();
        throw;
    }
}

StateStore::~StateStore() { release(); }

void StateStore::write() {
    const std::string text = StateJson::encode(m_state).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string temp = m_path + ".tmp." + std::to_string(getpid());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw StateError(systemError("cannot write", temp));
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string message = systemError("cannot write", temp);
            close(fd);
            unlink(temp.c_str());
            throw StateError(message);
        }
        done += size_t(n);
    }
    close(fd);
    if (rename(temp.c_str(), m_path.c_str()) != 0) {
        const std::string message = systemError("cannot replace", m_path);
        unlink(temp.c_str());
        throw StateError(message);
    }
}

void StateStore::commit() {
    if (m_lockFd < 0) return;
    if (m_changed && m_lock == Lock::shared) {
        release();
        throw StateError("a run that only reads changed the state");
    }
    if (m_changed) {
        try {
            write();
        } catch (...) {
            release();
            throw;
        }
        m_changed = false;
    }
    release();
}

void StateStore::release() {
    if (m_lockFd >= 0) {
        close(m_lockFd);  // closing drops the flock
        m_lockFd = -1;
    }
}

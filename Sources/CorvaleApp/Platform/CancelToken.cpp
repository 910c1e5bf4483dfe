#include "Platform/CancelToken.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

CancelToken::CancelToken() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelToken::~CancelToken() {
    if (m_fd >= 0) ::close(m_fd);
}

void CancelToken::cancel() {
    m_cancelled = true;
    if (m_fd < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
}

bool CancelToken::cancelled() const { return m_cancelled; }

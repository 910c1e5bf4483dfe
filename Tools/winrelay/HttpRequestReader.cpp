#include "HttpRequestReader.h"

#include <charconv>

namespace {

constexpr std::string_view headEnd = "\r\n\r\n";

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<std::string> HttpRequest::header(std::string_view name) const {
    for (const auto& [field, value] : headers)
        if (equalIgnoringCase(field, name)) return value;
    return std::nullopt;
}

HttpRequestReader::HttpRequestReader(std::size_t maxHead, std::size_t maxBody) : m_maxHead(maxHead), m_maxBody(maxBody) {}

void HttpRequestReader::fail(int status) {
    m_stage = Stage::failed;
    m_failureStatus = status;
}

std::size_t HttpRequestReader::consume(std::string_view bytes) {
    std::size_t used = 0;
    if (m_stage == Stage::head) {
        // Look for the end of the head across the boundary of earlier chunks.
        const std::size_t searchFrom = m_head.size() >= 3 ? m_head.size() - 3 : 0;
        const std::size_t room = m_maxHead - m_head.size();
        const std::size_t take = std::min(bytes.size(), room);
        m_head.append(bytes.substr(0, take));
        const auto end = m_head.find(headEnd, searchFrom);
        if (end == std::string::npos) {
            if (m_head.size() >= m_maxHead) fail(431);
            return take;
        }
        const std::size_t headBytes = end + headEnd.size();
        used = take - (m_head.size() - headBytes);
        m_head.resize(end);
        parseHead();
        if (m_stage == Stage::failed) return used;
        m_stage = m_bodyLength == 0 ? Stage::done : Stage::body;
        bytes.remove_prefix(used);
    }
    if (m_stage == Stage::body) {
        const std::size_t take = std::min(bytes.size(), m_bodyLength - m_request.body.size());
        m_request.body.append(bytes.substr(0, take));
        used += take;
        if (m_request.body.size() == m_bodyLength) m_stage = Stage::done;
    }
    return used;
}

void HttpRequestReader::parseHead() {
    std::string_view head(m_head);
    auto lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    head = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);

    const auto firstSpace = requestLine.find(' ');
    const auto lastSpace = requestLine.rfind(' ');
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return fail(400);
    m_request.method = std::string(requestLine.substr(0, firstSpace));
    m_request.path = std::string(requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1));
    const std::string_view version = requestLine.substr(lastSpace + 1);
    if (m_request.method.empty() || m_request.path.empty() || m_request.path.front() != '/' ||
        (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return fail(400);

    while (!head.empty()) {
        lineEnd = head.find("\r\n");
        const std::string_view line = head.substr(0, lineEnd);
        head = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return fail(400);
        m_request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(trimmed(line.substr(colon + 1))));
    }

    if (m_request.header("Transfer-Encoding")) return fail(411);
    if (const auto length = m_request.header("Content-Length")) {
        std::size_t value = 0;
        const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), value);
        if (error != std::errc() || end != length->data() + length->size() || length->empty()) return fail(400);
        if (value > m_maxBody) return fail(413);
        m_bodyLength = value;
    }
}

HttpRequest HttpRequestReader::take() {
    HttpRequest out = std::move(m_request);
    m_request = {};
    m_head.clear();
    m_bodyLength = 0;
    m_stage = Stage::head;
    return out;
}

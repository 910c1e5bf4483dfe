#pragma once
// Reads one HTTP/1.1 request from a stream: the request line, the header fields and a body of
// Content-Length bytes. Bounded: a head or a body past its limit, chunked bodies and malformed lines end
// the reading with the status to answer.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first field of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

class HttpRequestReader {
public:
    explicit HttpRequestReader(std::size_t maxHead = 16 * 1024, std::size_t maxBody = 64 * 1024);

    // Takes bytes of the stream; returns how many were used. Bytes after a whole request are not used.
    std::size_t consume(std::string_view bytes);
    bool ready() const { return m_stage == Stage::done; }
    // Still within the request line and header fields.
    bool readingHead() const { return m_stage == Stage::head; }
    // The request could not be read; failureStatus() is the status to answer with.
    bool failed() const { return m_stage == Stage::failed; }
    int failureStatus() const { return m_failureStatus; }
    HttpRequest take();

private:
    enum class Stage { head, body, done, failed };
    void fail(int status);
    void parseHead();

    std::size_t m_maxHead;
    std::size_t m_maxBody;
    Stage m_stage = Stage::head;
    int m_failureStatus = 0;
    std::string m_head;
    std::size_t m_bodyLength = 0;
    HttpRequest m_request;
};

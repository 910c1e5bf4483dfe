#include "Platform/Concurrently.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace Concurrently {

void forEach(size_t count, const std::function<void(size_t)>& job, size_t limit) {
    if (count == 0) return;
    std::vector<std::exception_ptr> errors(count);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                job(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };

    std::vector<std::thread> helpers;
    const size_t wanted = std::min(std::max<size_t>(limit, 1), count) - 1;
    helpers.reserve(wanted);
    for (size_t t = 0; t < wanted; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // out of threads: the ones started, and this one, do the rest
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();

    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

}  // namespace Concurrently

// Every request of the UniFi service, and the two paged list readers on top of it.
#include "Switches/UniFiService.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QUrl>

#include <set>

#include "Foundation/Text.h"
#include "Switches/SwitchJSON.h"

namespace {

// A whole list of integration records can run to several megabytes; a reply beyond this is refused. The
// other switch services' cap: two requests at once that go on without end stay within a hundred megabytes.
constexpr qint64 maxReplyBytes = 32 * 1024 * 1024;
constexpr int integrationPageSize = 200;

template <class T>
JsonRead::Result<UniFi::Page<T>> decodePage(std::string_view bytes);
template <>
JsonRead::Result<UniFi::Page<UniFi::Site>> decodePage(std::string_view bytes) { return UniFi::decodeSitePage(bytes); }
template <>
JsonRead::Result<UniFi::Page<UniFi::Device>> decodePage(std::string_view bytes) { return UniFi::decodeDevicePage(bytes); }
template <>
JsonRead::Result<UniFi::Page<UniFi::Client>> decodePage(std::string_view bytes) { return UniFi::decodeClientPage(bytes); }

std::string_view view(const QByteArray& bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

}  // namespace

void UniFiService::request(const std::string& url, const QByteArray& method, const std::optional<std::string>& body,
                           std::function<void(Outcome)> done, const FlightPtr& flight) {
    if (flight && flight->cancelled) return;
    // Failures found here arrive on the next turn, as the network's would.
    auto fail = [this, done, flight](std::string message) {
        QMetaObject::invokeMethod(
            this,
            [done, flight, message = std::move(message)] {
                if (!flight || !flight->cancelled) done({std::nullopt, message});
            },
            Qt::QueuedConnection);
    };
    const auto key = loadKey();
    if (!key) return fail(noKeyText);
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid()) return fail("Bad URL " + url);
    // A segment of dots alone goes out as dots however it is encoded, and the server would take it as a
    // step up the path: an identifier like that cannot be named in an address.
    for (const QString& segment : address.path(QUrl::FullyEncoded).split(u'/')) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == u"." || decoded == u"..") return fail("Bad URL " + url);
    }

    HttpClient::Request request;
    request.url = address;
    request.method = method;
    request.headers = {{"Accept", "application/json"}, {"X-API-Key", QByteArray::fromStdString(*key)}};
    if (body) {
        request.body = QByteArray::fromStdString(*body);
        request.headers.append(HttpClient::Header("Content-Type", "application/json"));
    }
    request.idleTimeout = m_options.requestTimeout;
    request.maxBodyBytes = maxReplyBytes;
    // The key stays with the host it was sent to.
    request.redirects = HttpClient::Redirects::sameOrigin;
    request.schemes = HttpClient::Schemes::httpsOrLoopback;
    if (!m_options.extraCACertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_options.extraCACertificates);
        request.ssl = ssl;
    }
    auto call = HttpClient::send(
        std::move(request), this,
        [done](const HttpClient::Result& result) {
            if (!result.arrived()) return done({std::nullopt, result.errorText.toStdString()});
            if (auto message = UniFi::failureMessage(*result.status, view(result.body)))
                return done({std::nullopt, std::move(*message)});
            done({result.body, {}});
        },
        m_network);
    if (flight) {
        std::erase_if(flight->calls, [](const HttpClient::Call& c) { return !c.active(); });
        flight->calls.push_back(std::move(call));
    }
}

namespace {

// One Site Manager list being read.
struct SMList {
    std::string url;
    std::vector<nlohmann::json> items;
    std::set<std::string> tokens;
    int pages = 0;
};

}  // namespace

void UniFiService::smList(const std::string& url, std::function<void(Listed<Json>)> done, const FlightPtr& flight) {
    auto list = std::make_shared<SMList>();
    list->url = url;
    auto page = std::make_shared<std::function<void(const std::string&)>>();
    // The step holds itself only through a weak pointer, so a finished list frees it.
    std::weak_ptr<std::function<void(const std::string&)>> weakPage = page;
    *page = [this, list, done, flight, weakPage](const std::string& address) {
        if (++list->pages > m_options.maxPages) return done({std::nullopt, tooManyPagesText});
        auto self = weakPage.lock();
        request(address, "GET", std::nullopt, [list, done, self](const Outcome& outcome) {
            if (!outcome.body) return done({std::nullopt, outcome.error});
            const auto json = SwitchJSON::parse(view(*outcome.body));
            if (!json) return done({std::nullopt, unreadableText});
            if (!json->is_object()) return done({std::move(list->items), {}});
            if (const auto data = json->find("data"); data != json->end() && data->is_array() &&
                                                      std::all_of(data->begin(), data->end(),
                                                                  [](const Json& e) { return e.is_object(); }))
                list->items.insert(list->items.end(), data->begin(), data->end());
            const auto token = json->find("nextToken");
            if (token == json->end() || !token->is_string() || token->get_ref<const std::string&>().empty())
                return done({std::move(list->items), {}});
            // A server that hands out a token it gave before would be read for ever.
            if (!list->tokens.insert(token->get<std::string>()).second) return done({std::nullopt, tooManyPagesText});
            (*self)(list->url + "?pageSize=500&nextToken=" + UniFi::encodeToken(token->get<std::string>()));
        }, flight);
    };
    (*page)(url + "?pageSize=500");
}

namespace {

template <class T>
struct PagedList {
    std::string url;
    std::vector<T> items;
    std::int64_t offset = 0;
    int pages = 0;
};

}  // namespace

template <class T>
void UniFiService::pages(const std::string& url, std::function<void(Listed<T>)> done, const FlightPtr& flight) {
    auto list = std::make_shared<PagedList<T>>();
    list->url = url;
    auto page = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakPage = page;
    *page = [this, list, done, flight, weakPage] {
        if (++list->pages > m_options.maxPages) return done({std::nullopt, tooManyPagesText});
        const std::string separator = list->url.find('?') == std::string::npos ? "?" : "&";
        const std::string address = list->url + separator + "offset=" + Text::formatInt(list->offset) +
                                    "&limit=" + Text::formatInt(integrationPageSize);
        auto self = weakPage.lock();
        request(address, "GET", std::nullopt, [list, done, self](const Outcome& outcome) {
            if (!outcome.body) return done({std::nullopt, outcome.error});
            auto decoded = decodePage<T>(view(*outcome.body));
            if (!decoded.ok()) return done({std::nullopt, unreadableText});
            const auto& page = decoded.value();
            const auto received = static_cast<std::int64_t>(page.data.size());
            list->items.insert(list->items.end(), page.data.begin(), page.data.end());
            list->offset += received;
            if (received == 0 || !page.totalCount || *page.totalCount <= list->offset)
                return done({std::move(list->items), {}});
            (*self)();
        }, flight);
    };
    (*page)();
}

template void UniFiService::pages<UniFi::Site>(const std::string&, std::function<void(Listed<UniFi::Site>)>,
                                               const FlightPtr&);
template void UniFiService::pages<UniFi::Device>(const std::string&, std::function<void(Listed<UniFi::Device>)>,
                                                 const FlightPtr&);
template void UniFiService::pages<UniFi::Client>(const std::string&, std::function<void(Listed<UniFi::Client>)>,
                                                 const FlightPtr&);

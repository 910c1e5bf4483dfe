#pragma once
// The UniFi addresses that are the maker's, in one place: the Site Manager cloud API, the account web
// site whose API page makes keys, and the API's documentation.
namespace UniFi {

// The Site Manager cloud API; the host and site lists and every connector address start here.
inline constexpr const char* siteManagerBase = "https://api.ui.com/v1";
// The account web site, named in the rejected-key message and on the connect screen.
inline constexpr const char* accountWebSite = "unifi.ui.com";
// The Site Manager API's documentation, opened from the connect screen.
inline constexpr const char* apiDocumentation = "https://developer.ui.com/site-manager-api/gettingstarted";

}  // namespace UniFi

// GLib headers use `signals` as a field name, which Qt's keyword macro would break: this file includes
// libsecret first and no Qt header at all.
#include <libsecret/secret.h>

#include "Platform/SecretServiceBackend.h"

#include <memory>
#include <mutex>

namespace {

// Every call passes the current cancellable; cancelWaits() cancels it (a keyring prompt still up is then
// dismissed) and puts a fresh one in its place for the calls that follow.
std::mutex& cancelLock() {
    static std::mutex lock;
    return lock;
}
GCancellable*& currentCancellable() {
    static GCancellable* cancellable = g_cancellable_new();
    return cancellable;
}

// The cancellable of one call, held for as long as the call runs.
struct Cancel {
    GCancellable* cancellable;
    Cancel() {
        std::lock_guard guard(cancelLock());
        cancellable = G_CANCELLABLE(g_object_ref(currentCancellable()));
    }
    ~Cancel() { g_object_unref(cancellable); }
    operator GCancellable*() const { return cancellable; }
};

// Matches items by their attributes alone, whatever schema name wrote them.
const SecretSchema& schema() {
    static const SecretSchema s = {
        "app.brenmoor.Vantrel.GenericPassword",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return s;
}

struct HashTableUnref {
    void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;

// The strings must outlive the table: the table only points at them.
Attributes attributes(const std::string& service, const std::string* account = nullptr) {
    Attributes table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("service"), const_cast<char*>(service.c_str()));
    if (account) g_hash_table_insert(table.get(), const_cast<char*>("account"), const_cast<char*>(account->c_str()));
    return table;
}

// Errors are not reported: a failed call reads as no item, or as nothing done.
struct ErrorSink {
    GError* error = nullptr;
    ~ErrorSink() { g_clear_error(&error); }
    GError** operator&() { return &error; }
    bool failed() const { return error != nullptr; }
};

struct ListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ObjectList = std::unique_ptr<GList, ListFree>;

std::string valueBytes(SecretValue* value) {
    gsize length = 0;
    const gchar* data = secret_value_get(value, &length);
    return data ? std::string(data, length) : std::string();
}

std::optional<std::string> accountOf(GHashTable* attributes) {
    const auto* account = static_cast<const char*>(g_hash_table_lookup(attributes, "account"));
    if (!account) return std::nullopt;
    return std::string(account);
}

// Items of a service, from the service object so that they can also be deleted one by one.
ObjectList searchItems(const std::string& service, SecretSearchFlags flags) {
    ErrorSink error;
    SecretService* secretService = secret_service_get_sync(SECRET_SERVICE_NONE, Cancel(), &error);
    if (!secretService) return nullptr;
    const Attributes query = attributes(service);
    ObjectList items(secret_service_search_sync(secretService, &schema(), query.get(), flags, Cancel(), &error));
    g_object_unref(secretService);
    return items;
}

}  // namespace

bool SecretServiceBackend::reachable() {
    ErrorSink error;
    SecretService* secretService = secret_service_get_sync(SECRET_SERVICE_NONE, Cancel(), &error);
    if (!secretService) return false;
    g_object_unref(secretService);
    return true;
}

KeychainBackend::Presence SecretServiceBackend::presence(const std::string& service) {
    ErrorSink error;
    const Attributes query = attributes(service);
    const ObjectList found(secret_password_searchv_sync(&schema(), query.get(), SECRET_SEARCH_NONE, Cancel(), &error));
    if (error.failed()) return Presence::unknown;  // an empty answer and a failed search both come back as null
    return found ? Presence::found : Presence::notFound;
}

std::optional<KeychainBackend::Item> SecretServiceBackend::load(const std::string& service) {
    ErrorSink error;
    const Attributes query = attributes(service);
    const ObjectList found(secret_password_searchv_sync(
        &schema(), query.get(), static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS),
        Cancel(), &error));
    if (!found) return std::nullopt;
    auto* first = SECRET_RETRIEVABLE(found->data);
    SecretValue* value = secret_retrievable_retrieve_secret_sync(first, Cancel(), &error);
    if (!value) return std::nullopt;
    Item item;
    item.secret = valueBytes(value);
    secret_value_unref(value);
    GHashTable* itemAttributes = secret_retrievable_get_attributes(first);
    if (itemAttributes) {
        item.account = accountOf(itemAttributes);
        g_hash_table_unref(itemAttributes);
    }
    return item;
}

bool SecretServiceBackend::removeAll(const std::string& service) {
    ErrorSink error;
    const Attributes query = attributes(service);
    secret_password_clearv_sync(&schema(), query.get(), Cancel(), &error);
    return !error.failed();
}

void SecretServiceBackend::removeOthers(const std::string& service, const std::string& account) {
    const ObjectList items = searchItems(service, static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK));
    for (GList* node = items.get(); node; node = node->next) {
        auto* item = SECRET_ITEM(node->data);
        GHashTable* itemAttributes = secret_item_get_attributes(item);
        const bool keep = itemAttributes && accountOf(itemAttributes) == account;
        if (itemAttributes) g_hash_table_unref(itemAttributes);
        if (keep) continue;
        ErrorSink error;
        secret_item_delete_sync(item, Cancel(), &error);
    }
}

bool SecretServiceBackend::store(const std::string& service, const std::string& account, const std::string& label,
                                 const std::string& secret) {
    ErrorSink error;
    const Attributes fields = attributes(service, &account);
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    const gboolean stored = secret_password_storev_binary_sync(&schema(), fields.get(), SECRET_COLLECTION_DEFAULT,
                                                               label.c_str(), value, Cancel(), &error);
    secret_value_unref(value);
    return stored && !error.failed();
}

KeychainBackend::Secret SecretServiceBackend::secret(const std::string& service, const std::string& account) {
    ErrorSink error;
    const Attributes fields = attributes(service, &account);
    SecretValue* value = secret_password_lookupv_binary_sync(&schema(), fields.get(), Cancel(), &error);
    // No item and a failed lookup both come back as null; only the error tells them apart.
    if (!value) return Secret{error.failed() ? Presence::unknown : Presence::notFound};
    Secret found{Presence::found, valueBytes(value)};
    secret_value_unref(value);
    return found;
}

bool SecretServiceBackend::remove(const std::string& service, const std::string& account) {
    ErrorSink error;
    const Attributes fields = attributes(service, &account);
    secret_password_clearv_sync(&schema(), fields.get(), Cancel(), &error);
    return !error.failed();
}

void SecretServiceBackend::cancelWaits() {
    std::lock_guard guard(cancelLock());
    g_cancellable_cancel(currentCancellable());
    g_object_unref(currentCancellable());
    currentCancellable() = g_cancellable_new();
}

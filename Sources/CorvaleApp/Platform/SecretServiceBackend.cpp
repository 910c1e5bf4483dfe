// GLib headers use `signals` as a field name, which Qt's keyword macro would break: this file includes
// libsecret first and no Qt header at all.
#include <libsecret/secret.h>

#include "Platform/SecretServiceBackend.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace {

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

// ---- the keyring's own windows
//
// A keyring that must first be unlocked (or created) answers with a prompt: the keyring's own window. When
// the keyring goes away while its window is up (it ended, or crashed: gnome-keyring 42 does when a prompt
// is dismissed over the bus), libsecret's own prompt handling hands its caller an empty result without an
// error ("g_task_return_error: assertion 'error != NULL' failed"), so the call it belongs to never ends and
// every later keychain call waits behind it. The service object used here runs prompts itself and turns a
// prompt that ended without a result into an error, which ends the call as failed: a keyring left locked is
// "unknown", never "no item".

struct VantrelPromptingService {
    SecretService parent;
};
struct VantrelPromptingServiceClass {
    SecretServiceClass parent;
};

GQuark dismissedDomain() { return g_quark_from_static_string("vantrel-keyring-prompt"); }

// The prompt's result when it is one of `type`; otherwise (dismissed, or a result of another shape) none,
// with an error.
GVariant* promptResult(GVariant* result, const GVariantType* type, GError** error) {
    if (error && *error) {
        if (result) g_variant_unref(result);
        return nullptr;
    }
    if (result && (!type || g_variant_is_of_type(result, type))) return result;
    if (result) g_variant_unref(result);
    g_set_error_literal(error, dismissedDomain(), 1, "The keyring's window was dismissed.");
    return nullptr;
}

GVariant* promptSync(SecretService*, SecretPrompt* prompt, GCancellable* cancellable, const GVariantType* type,
                     GError** error) {
    // No result type is passed down: a dismissed prompt's result has another shape, which libsecret would
    // report as a warning instead of a dismissal.
    GError* failure = nullptr;
    GVariant* result = secret_prompt_perform_sync(prompt, nullptr, cancellable, nullptr, &failure);
    if (failure) {
        g_propagate_error(error, failure);
        if (result) g_variant_unref(result);
        return nullptr;
    }
    return promptResult(result, type, error);
}

struct PromptCall {
    GTask* task;
    GVariantType* type;
};

void promptPerformed(GObject* source, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<PromptCall*>(data);
    GError* error = nullptr;
    GVariant* value = promptResult(secret_prompt_perform_finish(SECRET_PROMPT(source), result, &error), call->type, &error);
    if (value)
        g_task_return_pointer(call->task, value, reinterpret_cast<GDestroyNotify>(g_variant_unref));
    else
        g_task_return_error(call->task, error);
    g_object_unref(call->task);
    if (call->type) g_variant_type_free(call->type);
    delete call;
}

void promptAsync(SecretService* self, SecretPrompt* prompt, const GVariantType* type, GCancellable* cancellable,
                 GAsyncReadyCallback callback, gpointer data) {
    GTask* task = g_task_new(self, cancellable, callback, data);
    g_task_set_source_tag(task, reinterpret_cast<gpointer>(promptAsync));
    auto* call = new PromptCall{task, type ? g_variant_type_copy(type) : nullptr};
    secret_prompt_perform(prompt, nullptr, nullptr, cancellable, promptPerformed, call);
}

GVariant* promptFinish(SecretService*, GAsyncResult* result, GError** error) {
    return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(result), error));
}

G_DEFINE_TYPE(VantrelPromptingService, vantrel_prompting_service, SECRET_TYPE_SERVICE)

void vantrel_prompting_service_init(VantrelPromptingService*) {}

void vantrel_prompting_service_class_init(VantrelPromptingServiceClass* type) {
    auto* service = reinterpret_cast<SecretServiceClass*>(type);
    service->prompt_sync = promptSync;
    service->prompt_async = promptAsync;
    service->prompt_finish = promptFinish;
}

// ---- the connection
//
// One connection to the Secret Service (its proxy and, once a secret has been sent, its encryption session),
// opened when first needed and kept; none while it cannot be opened (tried again at the next call). When the
// keyring ends and another one starts while Vantrel runs (the desktop or the bus starts it again; gnome-keyring
// 42 ends itself when any program dismisses its window), the kept connection is dead for good: its session
// does not exist on the new keyring, and its calls may still go to the old keyring's bus name. A call that
// fails for that reason drops it, opens a new one and is made once more; later calls use the new one.

struct Connection {
    std::mutex lock;
    SecretService* kept = nullptr;
    int opened = 0;
};

// Never destroyed: a call still waiting for the keyring's window at exit ends with the process.
Connection& connection() {
    static Connection* const instance = new Connection;
    return *instance;
}

GQuark serviceErrors() { return g_quark_from_static_string("vantrel-secret-service"); }

// gnome-keyring's answer to a call made in a session it does not know. libsecret registers no error of its
// own for it and takes the D-Bus error name out of the messages it passes on: registered, the name stays
// readable (g_dbus_error_get_remote_error).
constexpr const char* noSessionError = "org.freedesktop.Secret.Error.NoSession";

// With the lock held.
SecretService* openService(Connection& c) {
    static const bool registered [[maybe_unused]] = g_dbus_error_register_error(serviceErrors(), 1, noSessionError);
    ++c.opened;
    ErrorSink error;
    // A service of its own, not libsecret's shared default: a new proxy, and a new session when one is needed.
    return secret_service_open_sync(vantrel_prompting_service_get_type(), nullptr, SECRET_SERVICE_NONE, nullptr, &error);
}

// A reference to the kept connection, held for one call: a connection replaced meanwhile goes once the
// calls still using it are done.
struct ServiceRef {
    SecretService* service = nullptr;
    ServiceRef() {
        Connection& c = connection();
        std::lock_guard guard(c.lock);
        if (!c.kept) c.kept = openService(c);
        if (c.kept) service = SECRET_SERVICE(g_object_ref(c.kept));
    }
    // The connection that takes the place of `stale`: a new one, unless another call has replaced it already.
    explicit ServiceRef(SecretService* stale) {
        Connection& c = connection();
        std::lock_guard guard(c.lock);
        if (!c.kept || c.kept == stale) {
            if (c.kept) g_object_unref(c.kept);
            c.kept = openService(c);
        }
        if (c.kept) service = SECRET_SERVICE(g_object_ref(c.kept));
    }
    ~ServiceRef() {
        if (service) g_object_unref(service);
    }
    ServiceRef(const ServiceRef&) = delete;
    ServiceRef& operator=(const ServiceRef&) = delete;
    explicit operator bool() const { return service != nullptr; }
    operator SecretService*() const { return service; }
};

// Whether `error` says that the connection it came through is dead, rather than being the keyring's answer:
// the keyring does not know its session, the bus name it was bound to has no owner any more, or the bus
// connection closed. A bus with no Secret Service at all answers a call to the service's own name with
// "service unknown" too; a connection bound to no keyring (no owner) has nothing to gain from a new one,
// so a keyring gone for good still answers at once.
bool staleConnection(SecretService* service, const GError* error) {
    if (!error) return false;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED)) return true;
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        gchar* owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service));
        const bool bound = owner != nullptr;
        g_free(owner);
        return bound;
    }
    gchar* name = g_dbus_error_get_remote_error(error);
    const bool noSession = name && std::strcmp(name, noSessionError) == 0;
    g_free(name);
    return noSession;
}

void setNoService(ErrorSink& error) {
    g_set_error_literal(&error, dismissedDomain(), 2, "No Secret Service answers.");
}

// Makes `call(service, error)` through the kept connection and, when that connection turned out to be
// stale, once more through a new one. Only a dead connection is tried again: a refusal, a dismissed window
// or a keyring left locked is the answer, so the second try raises no window the first would not have.
template <class Call>
auto throughService(ErrorSink& error, Call call) {
    using Result = decltype(call(static_cast<SecretService*>(nullptr), error));
    const ServiceRef kept;
    if (!kept) {
        setNoService(error);
        return Result{};
    }
    Result result = call(kept, error);
    if (!staleConnection(kept, error.error)) return result;
    g_clear_error(&error.error);
    const ServiceRef fresh(kept.service);
    if (!fresh) {
        setNoService(error);
        return Result{};
    }
    return call(fresh, error);
}

// A search that loads secrets passes over a secret it could not read, and over the reason: the first
// item's secret is read once more, to learn it (a dead connection among the reasons). An item still locked
// has none to read.
void readMissingSecret(GList* items, ErrorSink& error) {
    if (!items) return;
    auto* item = SECRET_ITEM(items->data);
    if (secret_item_get_locked(item)) return;
    if (SecretValue* value = secret_item_get_secret(item)) {
        secret_value_unref(value);
        return;
    }
    secret_item_load_secret_sync(item, nullptr, &error);
}

// The items that match (one, unless SECRET_SEARCH_ALL), with `error` set when the keychain failed.
ObjectList searchItems(const Attributes& query, SecretSearchFlags flags, ErrorSink& error) {
    return throughService(error, [&](SecretService* service, ErrorSink& failed) {
        ObjectList items(secret_service_search_sync(service, &schema(), query.get(), flags, nullptr, &failed));
        if (!failed.failed() && (flags & SECRET_SEARCH_LOAD_SECRETS)) readMissingSecret(items.get(), failed);
        return items;
    });
}

constexpr auto unlockAndRead = static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
constexpr auto unlockAll = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);

// The first item's secret, read: none when the item is still locked (its keyring not unlocked).
SecretValue* secretOf(GList* items) {
    if (!items) return nullptr;
    auto* item = SECRET_ITEM(items->data);
    if (secret_item_get_locked(item)) return nullptr;
    return secret_item_get_secret(item);
}

// Deletes the matching items but those `keep` names. False when the keychain failed, or an item stayed
// (a keyring left locked): a removal is only reported done when nothing is left.
template <class Keep>
bool removeItems(const Attributes& query, Keep keep) {
    ErrorSink error;
    const ObjectList items = searchItems(query, unlockAll, error);
    if (error.failed()) return false;
    bool removed = true;
    for (GList* node = items.get(); node; node = node->next) {
        auto* item = SECRET_ITEM(node->data);
        if (keep(item)) continue;
        ErrorSink deleteError;
        if (secret_item_get_locked(item) || !secret_item_delete_sync(item, nullptr, &deleteError)) removed = false;
    }
    return removed;
}

}  // namespace

bool SecretServiceBackend::reachable() { return bool(ServiceRef()); }

int SecretServiceBackend::connectionsOpened() {
    Connection& c = connection();
    std::lock_guard guard(c.lock);
    return c.opened;
}

KeychainBackend::Presence SecretServiceBackend::presence(const std::string& service) {
    ErrorSink error;
    const ObjectList found = searchItems(attributes(service), SECRET_SEARCH_NONE, error);
    if (error.failed()) return Presence::unknown;  // an empty answer and a failed search both come back as null
    return found ? Presence::found : Presence::notFound;
}

std::optional<KeychainBackend::Item> SecretServiceBackend::load(const std::string& service) {
    ErrorSink error;
    const ObjectList found = searchItems(attributes(service), unlockAndRead, error);
    SecretValue* value = secretOf(found.get());
    if (!value) return std::nullopt;
    Item item;
    item.secret = valueBytes(value);
    secret_value_unref(value);
    GHashTable* itemAttributes = secret_item_get_attributes(SECRET_ITEM(found->data));
    if (itemAttributes) {
        item.account = accountOf(itemAttributes);
        g_hash_table_unref(itemAttributes);
    }
    return item;
}

bool SecretServiceBackend::removeAll(const std::string& service) {
    return removeItems(attributes(service), [](SecretItem*) { return false; });
}

void SecretServiceBackend::removeOthers(const std::string& service, const std::string& account) {
    removeItems(attributes(service), [&account](SecretItem* item) {
        GHashTable* itemAttributes = secret_item_get_attributes(item);
        const bool keep = itemAttributes && accountOf(itemAttributes) == account;
        if (itemAttributes) g_hash_table_unref(itemAttributes);
        return keep;
    });
}

bool SecretServiceBackend::store(const std::string& service, const std::string& account, const std::string& label,
                                 const std::string& secret) {
    ErrorSink error;
    const Attributes fields = attributes(service, &account);
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    const gboolean stored = throughService(error, [&](SecretService* secretService, ErrorSink& failed) {
        return secret_service_store_sync(secretService, &schema(), fields.get(), SECRET_COLLECTION_DEFAULT,
                                         label.c_str(), value, nullptr, &failed);
    });
    secret_value_unref(value);
    return stored && !error.failed();
}

KeychainBackend::Secret SecretServiceBackend::secret(const std::string& service, const std::string& account) {
    ErrorSink error;
    const ObjectList found = searchItems(attributes(service, &account), unlockAndRead, error);
    // No item and a failed search both come back empty; only the error tells them apart. An item whose
    // keyring stayed locked is no answer either.
    if (error.failed()) return Secret{Presence::unknown};
    if (!found) return Secret{Presence::notFound};
    SecretValue* value = secretOf(found.get());
    if (!value) return Secret{Presence::unknown};
    Secret read{Presence::found, valueBytes(value)};
    secret_value_unref(value);
    return read;
}

bool SecretServiceBackend::remove(const std::string& service, const std::string& account) {
    return removeItems(attributes(service, &account), [](SecretItem*) { return false; });
}


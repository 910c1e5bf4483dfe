#pragma once
// Reacting to the changes of a value the way a view does: the action runs when the value differs (by
// equality) from the one last seen, never when the watcher is attached or the view shown again.
//
// A widget keeps one ValueChange per watched value, calls attach() when it is shown and update() each
// time it re-reads its state; onValueChange() wires this to a Qt change signal.
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

template <class T>
class ValueChange {
public:
    using NewValueAction = std::function<void(const T& newValue)>;
    using OldAndNewAction = std::function<void(const T& oldValue, const T& newValue)>;

    explicit ValueChange(NewValueAction action)
        : m_action([a = std::move(action)](const T&, const T& newValue) { a(newValue); }) {}
    explicit ValueChange(OldAndNewAction action) : m_action(std::move(action)) {}

    // The view is shown (first or again): the value now is what later changes are measured against.
    void attach(const T& value) { m_last = value; }
    bool isAttached() const { return m_last.has_value(); }

    // The view re-reads the value. Before any attach, this is the attach.
    void update(const T& value) {
        if (!m_last) {
            m_last = value;
            return;
        }
        if (*m_last == value) return;
        T old = std::exchange(*m_last, value);
        m_action(old, *m_last);
    }

private:
    OldAndNewAction m_action;
    std::optional<T> m_last;
};

// Runs `action` (with the new value, or the old and the new one) each time `signal` of `sender` brings
// a value of `read()` that differs from the last one; the value at the moment of the call is the
// starting point and runs nothing. The connection ends with `context`.
template <class T, class Sender, class Signal, class Action>
QMetaObject::Connection onValueChange(const Sender* sender, Signal signal, QObject* context,
                                      std::function<T()> read, Action action) {
    auto watcher = std::make_shared<ValueChange<T>>(
        std::conditional_t<std::is_invocable_v<Action, const T&, const T&>,
                                    typename ValueChange<T>::OldAndNewAction,
                                    typename ValueChange<T>::NewValueAction>(std::move(action)));
    watcher->attach(read());
    return QObject::connect(sender, signal, context, [watcher, read = std::move(read)] { watcher->update(read()); });
}

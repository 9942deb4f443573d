#pragma once
// A list of handlers raised in subscription order. Subscribing and unsubscribing swap in a new list with
// a compare-and-swap loop, so they may come from any thread without losing a subscription, and a raise
// walks the list as it was when the raise began: a handler that subscribes or unsubscribes while it runs
// changes the next raise, never the one in progress.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

template<typename... Args>
class EventHandlers {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Subscribe(Handler handler)
    {
        Id id = m_nextId.fetch_add(1);
        Update([&](List& list) { list.push_back({ id, handler }); });
        return id;
    }

    void Unsubscribe(Id id)
    {
        Update([&](List& list) { std::erase_if(list, [&](const Entry& entry) { return entry.id == id; }); });
    }

    void Raise(Args... args) const
    {
        auto list = m_list.load();
        if (!list)
            return;
        for (auto const& entry : *list)
            entry.handler(args...);
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    template<typename Change>
    void Update(Change change)
    {
        auto current = m_list.load();
        std::shared_ptr<const List> next;
        do {
            auto copy = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            change(*copy);
            next = std::move(copy);
        } while (!m_list.compare_exchange_weak(current, next));
    }

    std::atomic<std::shared_ptr<const List>> m_list;
    std::atomic<Id> m_nextId { 1 };
};

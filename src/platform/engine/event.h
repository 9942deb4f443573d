#pragma once
// A plain list of handlers, called in subscription order on the main thread.

#include <functional>
#include <vector>

namespace engine {

template<typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(Handler handler) { m_handlers.push_back(std::move(handler)); }
    bool empty() const { return m_handlers.empty(); }

    // A handler may subscribe further handlers while it runs; those are called from the next Invoke on.
    void Invoke(Args... args) const
    {
        auto count = m_handlers.size();
        for (size_t i = 0; i < count; ++i) {
            auto handler = m_handlers[i];
            handler(args...);
        }
    }

private:
    std::vector<Handler> m_handlers;
};

}

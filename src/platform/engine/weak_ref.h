#pragma once
// Weak references: every reference that is not ownership (hover and capture of pointers, a task's
// owner, a panel's link to an object it did not create) goes through these, so a removed object is seen
// as gone instead of being touched after its removal.

#include <memory>

namespace engine {

struct Liveness {
    bool alive { true };
};

template<typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object)
    {
        if (object) {
            m_token = object->liveness();
            m_liveness = object->liveness().get();
            m_ptr = object;
        }
    }

    T* get() const
    {
        // Scene objects live and die on the main thread only, so a token that has not expired cannot
        // expire before its flag is read; the check needs no shared_ptr (two atomic counts) of its own.
        return !m_token.expired() && m_liveness->alive ? m_ptr : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    std::weak_ptr<Liveness> m_token;
    const Liveness* m_liveness { nullptr };
    T* m_ptr { nullptr };
};

}

// One owned reference to an object of the Firebird client library, let go when the handle ends:
// release() for the reference-counted interfaces (attachment, transaction, statement, cursor,
// message layout, blob, provider), dispose() for the disposable ones (status, parameter block
// builder). Move-only, so that an object has exactly one owner and a failure between taking it
// and handing it on can neither leak it nor let it go twice.
#pragma once

#include <type_traits>
#include <utility>

namespace Firebird {
class IReferenceCounted;
}

namespace data::fb {

template <class T>
class Ref
{
public:
    Ref() noexcept = default;
    explicit Ref(T *object) noexcept : m_object(object) {}
    Ref(Ref &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Ref &operator=(Ref &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_object, nullptr));
        return *this;
    }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    ~Ref() { reset(); }

    T *get() const noexcept { return m_object; }
    T *operator->() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // Lets go of the object held (if any) and holds the given one.
    void reset(T *object = nullptr) noexcept
    {
        if (T *old = std::exchange(m_object, object))
            letGo(old);
    }
    // The object has ended itself: a successful close(), free(), commit(), rollback(), detach()
    // or dropDatabase() releases it inside the client library, so the handle only forgets it.
    void ended() noexcept { m_object = nullptr; }

private:
    static void letGo(T *object) noexcept
    {
        if constexpr (std::is_base_of_v<Firebird::IReferenceCounted, T>)
            object->release();
        else
            object->dispose();
    }

    T *m_object = nullptr;
};

} // namespace data::fb

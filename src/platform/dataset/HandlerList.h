// The handlers of one event of a data set or a field, composed rather than replaced. Whoever wants
// the event binds a handler at a stage and keeps the Binding it gets back; the handler runs until
// that Binding goes (or is unbound), and taking it away leaves every other handler as it was. So
// a rule can neither drop another by installing after it nor have to remember, when it goes,
// which handlers were its own.
//
// The handlers of an event run stage by stage (HandlerStage's order), and within a stage in the
// order they were bound. Handlers whose order matters to each other take different stages, so
// that the order in which their owners install them does not. A handler that throws (Abort or any
// error) stops the run there: the handlers after it do not run, and the operation the event
// belongs to sees the exception as it would from a single handler.
//
// A handler bound or unbound while the event runs takes part from the next run on; one unbound
// during a run is not called again in it. A Binding may outlive its data set or field: then
// letting it go does nothing.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// The stages of an event, in the order they run.
enum class HandlerStage {
    Records, // the owner of the records keeps its own state in step (flags, dependent lists)
    Checks,  // refusals: they run before anything is derived from the entries
    Rules,   // the rules that derive values from the entries
    Follow,  // what follows from the outcome: totals, views
};

namespace detail {

class HandlerListCore
{
public:
    virtual ~HandlerListCore() = default;
    virtual void unbind(quint64 id) noexcept = 0;
};

} // namespace detail

// The hold of one bound handler. Move-only; destroying or unbinding it removes exactly that
// handler. A default-constructed Binding holds nothing.
class [[nodiscard]] Binding
{
public:
    Binding() = default;
    ~Binding() { unbind(); }
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;
    Binding(Binding &&other) noexcept : m_list(std::move(other.m_list)), m_id(std::exchange(other.m_id, 0)) {}
    Binding &operator=(Binding &&other) noexcept
    {
        if (this != &other) {
            unbind();
            m_list = std::move(other.m_list);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }

    // Removes the handler now (nothing when it is already gone).
    void unbind() noexcept
    {
        if (const std::shared_ptr<detail::HandlerListCore> list = m_list.lock())
            list->unbind(m_id);
        m_list.reset();
        m_id = 0;
    }
    // Whether the handler is still bound to a living event.
    bool isBound() const { return m_id != 0 && !m_list.expired(); }

private:
    template <typename...>
    friend class Handlers;

    Binding(std::weak_ptr<detail::HandlerListCore> list, quint64 id) : m_list(std::move(list)), m_id(id) {}

    std::weak_ptr<detail::HandlerListCore> m_list;
    quint64 m_id = 0;
};

// What a data set or a field shows of one event: handlers are bound to it here.
template <typename... Args>
class Handlers
{
public:
    using Handler = std::function<void(Args...)>;

    Handlers() = default;
    Handlers(const Handlers &) = delete;
    Handlers &operator=(const Handlers &) = delete;

    // Binds handler at stage; it runs after the handlers of earlier stages and after those bound
    // at the same stage before it. An empty handler binds nothing.
    [[nodiscard]] Binding bind(HandlerStage stage, Handler handler)
    {
        if (!handler)
            return {};
        Core &core = this->core();
        const quint64 id = core.nextId++;
        auto entries = core.entries ? std::make_shared<std::vector<Entry>>(*core.entries)
                                    : std::make_shared<std::vector<Entry>>();
        const auto after = std::upper_bound(entries->begin(), entries->end(), stage,
                                            [](HandlerStage s, const Entry &e) { return s < e.stage; });
        entries->insert(after, Entry{stage, id, std::make_shared<Slot>(Slot{std::move(handler), true})});
        core.entries = std::move(entries);
        if (core.changed)
            core.changed();
        return Binding(m_core, id);
    }

    bool isEmpty() const { return !m_core || !m_core->entries || m_core->entries->empty(); }
    int count() const { return isEmpty() ? 0 : int(m_core->entries->size()); }

protected:
    struct Slot
    {
        Handler handler;
        bool bound;
    };
    struct Entry
    {
        HandlerStage stage;
        quint64 id;
        std::shared_ptr<Slot> slot;
    };
    struct Core : detail::HandlerListCore
    {
        // Replaced, never changed in place, so that a run goes on over the list it started with.
        std::shared_ptr<const std::vector<Entry>> entries;
        quint64 nextId = 1;
        std::function<void()> changed;

        void unbind(quint64 id) noexcept override
        {
            if (!entries)
                return;
            const auto it = std::find_if(entries->begin(), entries->end(),
                                         [id](const Entry &e) { return e.id == id; });
            if (it == entries->end())
                return;
            it->slot->bound = false;
            auto rest = std::make_shared<std::vector<Entry>>();
            rest->reserve(entries->size() - 1);
            for (const Entry &e : *entries)
                if (e.id != id)
                    rest->push_back(e);
            entries = rest->empty() ? nullptr : std::move(rest);
            if (changed)
                changed();
        }
    };

    Core &core()
    {
        if (!m_core)
            m_core = std::make_shared<Core>();
        return *m_core;
    }

    std::shared_ptr<Core> m_core; // made at the first binding
};

// The event as its owner holds it: the owner runs it, may hear of every binding and unbinding,
// and keeps one handler of its own (set) beside the bound ones.
template <typename... Args>
class HandlerList : public Handlers<Args...>
{
public:
    using typename Handlers<Args...>::Handler;

    HandlerList() = default;
    // The owner is going: it hears of no more changes, also not of its own handler's removal.
    ~HandlerList()
    {
        if (this->m_core)
            this->m_core->changed = nullptr;
    }

    // Calls every bound handler in order; the first that throws ends the run.
    void run(Args... args) const
    {
        if (!this->m_core || !this->m_core->entries)
            return;
        const auto entries = this->m_core->entries;
        for (const auto &entry : *entries)
            if (entry.slot->bound)
                entry.slot->handler(args...);
    }

    // The owner's own handler, bound at HandlerStage::Rules: setting one replaces the one set
    // before (an empty handler removes it); handlers bound through bind() are not touched. Meant
    // for a data set with a single user (a test, a standalone list); rules bind.
    void set(Handler handler) { m_own = this->bind(HandlerStage::Rules, std::move(handler)); }

    // Called after every binding and unbinding.
    void setOnChange(std::function<void()> changed) { this->core().changed = std::move(changed); }

private:
    Binding m_own;
};

} // namespace platform

#pragma once

#include "FailureReport.hpp"

#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace lumidrop {

// The one boundary between Qt and Lumidrop's own code. Qt's frames are not exception-safe, so
// every entry from Qt into this code (a slot, a lambda connected to a signal, an event handler
// that can fail) runs through here: a failure goes to the failure report, which shows the
// error box, and never unwinds into Qt.

// Runs `action`. Returns false when it failed and the user chose to go on; Cancel or a second
// failure while the box is open ends the program inside the report.
template <typename Action> bool runGuarded(Action&& action) noexcept {
    try {
        std::invoke(std::forward<Action>(action));
        return true;
    } catch (...) {
        FailureReport::report(std::current_exception());
        return false;
    }
}

// `action` made into a slot for connect() (or a callback) that runs through the boundary. It
// takes whatever arguments `action` takes, so a connection may drop a signal's trailing ones
// as with any functor; a failed call answers with a default-made result.
template <typename Action> class Guarded {
public:
    explicit Guarded(Action action) : action_(std::move(action)) {}

    template <typename... Args>
    requires std::invocable<const Action&, Args...>
    auto operator()(Args&&... args) const {
        using Result = std::invoke_result_t<const Action&, Args...>;
        if constexpr (std::is_void_v<Result>) {
            runGuarded([&] { std::invoke(action_, std::forward<Args>(args)...); });
        } else {
            Result result{};
            runGuarded([&] { result = std::invoke(action_, std::forward<Args>(args)...); });
            return result;
        }
    }

private:
    Action action_;
};

template <typename Action> Guarded<Action> guarded(Action action) {
    return Guarded<Action>(std::move(action));
}

// A member function of `object` as a guarded slot.
template <typename Object, typename Method> auto guarded(Object* object, Method method) {
    return guarded(std::bind_front(method, object));
}

} // namespace lumidrop

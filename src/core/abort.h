#pragma once
// The silent cancellation a refusal ends with: the event dispatcher swallows
// it and shows nothing more. Not a std::exception on purpose, so a handler's
// `catch (const std::exception&)` does not stop it.
namespace balemo::core {

struct EAbort {};

[[noreturn]] inline void Abort() { throw EAbort{}; }

}  // namespace balemo::core

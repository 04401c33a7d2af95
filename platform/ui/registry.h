#pragma once
// Procedures called by name. A procedure that is not built yet answers with the
// message "This part of the program is not built yet." and call() returns
// false, so the caller can report the call as cancelled.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tolve::ui {

inline constexpr std::string_view kNotBuiltMessage = "This part of the program is not built yet.";

class Registry {
 public:
  using Procedure = std::function<void()>;
  virtual ~Registry() = default;

  void registerProcedure(std::string name, Procedure procedure);
  bool has(std::string_view name) const;
  // Runs the procedure; false (after the message) when it is not built.
  virtual bool call(std::string_view name);

 protected:
  const Procedure* find(std::string_view name) const;

 private:
  std::map<std::string, Procedure, std::less<>> procedures_;
};

// The program's registry; install() puts another in its place (tests), nullptr restores it.
Registry& procedures();
void installRegistry(Registry* registry);

// For tests: records each call with the request the caller passed (read through
// `request` at the moment of the call), then runs a registered stand-in if
// there is one. Every call succeeds.
class RecordingRegistry : public Registry {
 public:
  struct Call {
    std::string name;
    long request = 0;
  };
  explicit RecordingRegistry(std::function<long()> request = {}) : request_(std::move(request)) {}
  bool call(std::string_view name) override;
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::function<long()> request_;
  std::vector<Call> calls_;
};

}  // namespace tolve::ui

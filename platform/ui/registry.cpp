#include "platform/ui/registry.h"

#include "platform/ui/runtime.h"

namespace tolve::ui {

void Registry::registerProcedure(std::string name, Procedure procedure) {
  procedures_[std::move(name)] = std::move(procedure);
}

bool Registry::has(std::string_view name) const { return find(name) != nullptr; }

const Registry::Procedure* Registry::find(std::string_view name) const {
  auto it = procedures_.find(name);
  return it == procedures_.end() ? nullptr : &it->second;
}

bool Registry::call(std::string_view name) {
  const Procedure* p = find(name);
  if (!p) {
    ShowMessage(kNotBuiltMessage, {}, IconInformation, ButtonOk);
    return false;
  }
  Procedure copy = *p;  // the procedure may register others while it runs
  copy();
  return true;
}

namespace {
Registry& programRegistry() {
  static Registry r;
  return r;
}
Registry* installed = nullptr;
}  // namespace

Registry& procedures() { return installed ? *installed : programRegistry(); }
void installRegistry(Registry* registry) { installed = registry; }

bool RecordingRegistry::call(std::string_view name) {
  calls_.push_back({std::string(name), request_ ? request_() : 0});
  if (const Procedure* p = find(name)) {
    Procedure copy = *p;
    copy();
  }
  return true;
}

}  // namespace tolve::ui

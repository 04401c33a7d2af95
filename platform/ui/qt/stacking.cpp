#include "platform/ui/qt/stacking.h"

#include <QWidget>
#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/ui/keys.h"

namespace tolve::ui::qt {
namespace {

// Frames beneath texts, texts beneath the controls the user works.
enum class Layer { Frame, Text, Control };

Layer layerOf(ControlKind k) {
  switch (k) {
    case ControlKind::Sheet:
    case ControlKind::Group:
    case ControlKind::Option:
    case ControlKind::Panel:
    case ControlKind::Box:
    case ControlKind::Line:
    case ControlKind::Image:
      return Layer::Frame;
    case ControlKind::String:
    case ControlKind::VariableString:
    case ControlKind::Prompt:
      return Layer::Text;
    default:
      return Layer::Control;
  }
}

bool alertsTheMouse(const Window& w, int n) {
  for (int code : {KeyMouseLeftClick, KeyMouseRightClick, KeyMouseCenterClick, KeyMouseLeftDouble, KeyMouseRightDouble})
    if (w.isAlerted(n, code)) return true;
  return false;
}

}  // namespace

void stackControls(View& v) {
  const Window& w = *v.window;
  struct Placed {
    QWidget* widget;
    Layer layer;
    int framedBy;  // how many controls of its layer hold its whole place
    int declared;  // its place in the structure
    QRect place;
    bool sheet = false, picture = false;
  };
  std::vector<Placed> all;
  int declared = 0;
  for (int n : w.order()) {
    ++declared;
    auto it = v.widgets.find(n);
    // The toolbar's own controls lie on it, not on the client area.
    if (it == v.widgets.end() || it->second == v.toolArea || it->second->parentWidget() != v.client) continue;
    const ControlKind kind = w.control(n)->kind;
    all.push_back({it->second, layerOf(kind), 0, declared, it->second->geometry(), kind == ControlKind::Sheet,
                   kind == ControlKind::Image});
  }
  for (Placed& a : all)
    for (const Placed& b : all)
      if (&a != &b && a.layer == b.layer && b.place != a.place && b.place.contains(a.place)) ++a.framedBy;
  // From the bottom up: by layer, framing before framed, the last declared lowest.
  std::stable_sort(all.begin(), all.end(), [](const Placed& a, const Placed& b) {
    return std::tuple(a.layer, a.framedBy, b.declared) < std::tuple(b.layer, b.framedBy, a.declared);
  });
  // A sheet's controls lie on its pages: a picture above the sheet that
  // reaches over one of them lies beneath the sheet instead (a picture that
  // only shares the sheet's room stays in sight).
  auto coversAControlOn = [&](const Placed& picture, const Placed& sheet) {
    for (const auto& [n, widget] : v.widgets) {
      const Control* c = w.control(n);
      if (!c || layerOf(c->kind) != Layer::Control || !sheet.widget->isAncestorOf(widget)) continue;
      if (QRect(widget->mapTo(v.client, QPoint(0, 0)), widget->size()).intersects(picture.place)) return true;
    }
    return false;
  };
  for (size_t i = 0; i < all.size(); ++i) {
    if (!all[i].sheet) continue;
    for (size_t j = i + 1; j < all.size(); ++j)
      if (all[j].picture && all[j].place.intersects(all[i].place) && coversAControlOn(all[j], all[i])) {
        std::rotate(all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(j),
                    all.begin() + static_cast<long>(j) + 1);
        ++i;
      }
  }
  for (const Placed& p : all) p.widget->raise();
  if (v.toolArea) v.toolArea->raise();
}

void letClicksThrough(View& v, int n) {
  const Window& w = *v.window;
  const Control* c = w.control(n);
  auto it = v.widgets.find(n);
  if (!c || it == v.widgets.end() || layerOf(c->kind) != Layer::Text) return;
  const bool own = alertsTheMouse(w, n) || !w.property(n, PropTip).empty();
  it->second->setAttribute(Qt::WA_TransparentForMouseEvents, !own);
}

}  // namespace tolve::ui::qt

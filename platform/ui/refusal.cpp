#include "platform/ui/refusal.h"

#include <optional>

#include "platform/ui/access_keys.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"

namespace tolve::ui {

namespace {

// A control's text as a name: without its access key's "&", blanks and closing colon.
std::string asName(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&')
      ++i;
    else if (text[i] == '&')
      continue;
    out.push_back(text[i]);
  }
  std::string_view name = text::trim(out);
  while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.remove_suffix(1);
  return shownText(name);
}

std::optional<Decimal> lower(std::optional<Decimal> a, std::optional<Decimal> b) {
  if (!a) return b;
  if (!b) return a;
  return *a < *b ? a : b;
}

std::optional<Decimal> higher(std::optional<Decimal> a, std::optional<Decimal> b) {
  if (!a) return b;
  if (!b) return a;
  return *a > *b ? a : b;
}

// The number a user typed, read as plainly as can be: a sign, a dollar sign,
// asterisks, grouping commas and a point around its digits. Nothing when it is
// no number at all; `tooLong` when it has more digits than any number holds.
std::optional<Decimal> typedNumber(std::string_view typed, bool& tooLong, bool& negative) {
  tooLong = negative = false;
  std::string digits;
  bool point = false, any = false;
  for (char c : text::trim(typed)) {
    if (c == '-') {
      negative = true;
    } else if (c == '.' && !point) {
      point = true;
      digits.push_back(c);
    } else if (c >= '0' && c <= '9') {
      any = true;
      digits.push_back(c);
    } else if (c != '$' && c != '*' && c != ',' && c != ' ') {
      return std::nullopt;
    }
  }
  if (!any) return std::nullopt;
  try {
    std::optional<Decimal> d = Decimal::parse(digits);
    if (!d) return std::nullopt;
    return negative ? -*d : *d;
  } catch (const DecimalOverflow&) {
    tooLong = true;
    return std::nullopt;
  }
}

Refusal number(const Window& w, int control, const std::string& name, const std::string& quoted, std::string_view typed,
               const std::string& pic) {
  const Control* c = w.control(control);
  const Variable* v = c ? c->variable : nullptr;
  const bool textual = v && (v->type() == ValueType::String || v->type() == ValueType::Memo);
  std::optional<Decimal> hi = picture::largest(pic), lo = picture::smallest(pic);
  if (v && !textual) {
    hi = lower(hi, largestNumber(*v));
    lo = higher(lo, smallestNumber(*v));
  }
  auto shown = [&](const Decimal& d) { return picture::plainNumber(d, pic); };
  const std::string upTo = hi ? ", at most " + shown(*hi) : std::string();
  bool tooLong = false, negative = false;
  const std::optional<Decimal> value = typedNumber(typed, tooLong, negative);
  if (tooLong || (value && hi && *value > *hi && !negative))
    return {"Value Too Large", quoted + " is too large.|" + name +
                                   (hi ? " takes at most " + shown(*hi) : " takes a smaller number") + "."};
  if (value && negative && lo && *value < *lo) {
    if (lo->isZero()) return {"Value Too Small", quoted + " is below zero.|" + name + " takes no negative values."};
    return {"Value Too Small", quoted + " is too small.|" + name + " takes no less than " + shown(*lo) + "."};
  }
  if (!value) return {"Not A Number", quoted + " is not a number.|" + name + " takes a number" + upTo + "."};
  const int places = picture::parse(pic).decimals;
  if (value->places() > places && value->rounded(places) != *value) {
    const std::string decimals = places == 0   ? "no decimals"
                                 : places == 1 ? "1 decimal"
                                               : std::to_string(places) + " decimals";
    return {"Too Many Decimals", quoted + " has too many decimals.|" + name + " takes " + decimals + upTo + "."};
  }
  return {"Value Not Taken", quoted + " is not a value this field takes.|" + name + " takes a number" + upTo + "."};
}

}  // namespace

std::string fieldName(const Window& w, int control) {
  // The nearest of the prompts before it that reach it ("Pay To The Order Of",
  // a text between, then "Pay Exactly" and the amount: "Pay Exactly").
  std::string prompted;
  for (int n : w.order())
    if (const Control* p = w.control(n); p && p->kind == ControlKind::Prompt && promptTarget(w, n) == control)
      if (std::string name = asName(w.property(n, PropText)); !name.empty()) prompted = name;
  if (!prompted.empty()) return prompted;
  const Control* c = w.control(control);
  for (const Control* g = c ? w.control(c->parent) : nullptr; g; g = w.control(g->parent))
    if (g->kind == ControlKind::Group)
      if (std::string name = asName(w.property(g->number, PropText)); !name.empty()) return name;
  if (!c) return "This field";
  std::string_view use = c->use;
  if (!use.empty() && use.front() == '?') use.remove_prefix(1);
  if (const size_t colon = use.find(':'); colon != std::string_view::npos) use.remove_prefix(colon + 1);
  return use.empty() ? "This field" : std::string(use);
}

Refusal describeRefusal(const Window& w, int control, std::string_view typed, int reason) {
  const std::string name = fieldName(w, control);
  const std::string quoted = "\"" + std::string(text::trim(typed)) + "\"";
  const std::string pic = w.property(control, PropPicture);
  if (reason == RejectRangeHigh || reason == RejectRangeLow) {
    const bool high = reason == RejectRangeHigh;
    const long bound = w.propertyInt(control, high ? PropRangeHigh : PropRangeLow);
    const std::string shown =
        picture::parse(pic).kind == picture::Kind::Number ? picture::plainNumber(bound, pic) : std::to_string(bound);
    if (high) return {"Value Too Large", quoted + " is too large.|" + name + " takes at most " + shown + "."};
    return {"Value Too Small", quoted + " is too small.|" + name + " takes no less than " + shown + "."};
  }
  const picture::Picture p = picture::parse(pic);
  switch (p.kind) {
    case picture::Kind::Date:
      return {"Invalid Date", quoted + " is not a date.|" + name + " takes a date as " + picture::entryForm(pic) + "."};
    case picture::Kind::Time:
      return {"Invalid Time", quoted + " is not a time.|" + name + " takes a time as " + picture::entryForm(pic) + "."};
    case picture::Kind::Pattern:
      return {"Invalid Entry",
              quoted + " does not fit.|" + name + " takes " + picture::entryForm(pic) + ", or its digits alone."};
    case picture::Kind::Text: {
      const Control* c = w.control(control);
      const bool textual =
          !c || !c->variable || c->variable->type() == ValueType::String || c->variable->type() == ValueType::Memo;
      if (textual)
        return {"Text Too Long",
                quoted + " is too long.|" + name + " takes at most " + std::to_string(p.width) + " characters."};
      return number(w, control, name, quoted, typed, pic);
    }
    case picture::Kind::Number:
    case picture::Kind::Invalid:
      return number(w, control, name, quoted, typed, pic);
  }
  return {"Value Not Taken", quoted + " is not a value " + name + " takes."};
}

}  // namespace tolve::ui

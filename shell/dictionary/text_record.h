#pragma once
// The record of a file kept as plain text (the comma-separated file being
// imported or exported): its fields as Variables in
// record order, with their labels. The text drivers read and write it; the
// dictionary only declares it and holds its one buffer.
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/values/variable.h"

namespace tolve {

class TextRecord {
 public:
  struct Field {
    std::string label;  // without prefix ("FIRSTNAME")
    Variable* variable = nullptr;
  };

  // storageName: the disk name; empty when the name is given at run time.
  TextRecord(std::string label, std::string prefix, std::string storageName);
  virtual ~TextRecord() = default;
  TextRecord(const TextRecord&) = delete;
  TextRecord& operator=(const TextRecord&) = delete;

  const std::string& label() const { return label_; }
  const std::string& prefix() const { return prefix_; }
  const std::string& storageName() const { return storageName_; }
  const std::vector<Field>& fields() const { return fields_; }
  // "VEK:FirstName", "FIRSTNAME" (case-insensitive); nullptr when unknown.
  Field* findField(std::string_view label);
  void clear();  // spaces and zeros

 protected:
  // A field declared as a member initialiser; the record keeps the variable:
  // `StringVariable& FirstName = field("FIRSTNAME", StringVariable{40});`
  template <class V>
  requires(std::derived_from<V, Variable> && !std::is_reference_v<V>) V& field(std::string label, V&& variable) {
    auto owned = std::make_unique<V>(std::forward<V>(variable));
    V& kept = *owned;
    kept_.push_back(std::move(owned));
    fields_.push_back(Field{std::move(label), &kept});
    return kept;
  }

 private:
  std::string label_, prefix_, storageName_;
  std::vector<Field> fields_;
  std::vector<std::unique_ptr<Variable>> kept_;
};

}  // namespace tolve

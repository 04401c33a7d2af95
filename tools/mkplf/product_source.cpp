#include "tools/mkplf/product_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/data/record_file.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"

namespace tolve::mkplf {

namespace {

std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The PLF field of a label, with its kind.
const data::Field* plfField(const std::string& label) { return PLF.findField(label); }

std::string where(int line) { return "line " + std::to_string(line) + ": "; }

}  // namespace

bool parseProductSource(std::string_view text, ProductSource& out, std::string& error) {
  out = ProductSource{};
  if (!text::isValidUtf8(text)) {
    error = "the source is not UTF-8 text";
    return false;
  }
  std::string memo;  // the memo section being read
  std::string memoText;
  int memoLine = 0;
  auto endMemo = [&]() -> bool {
    if (memo.empty()) return true;
    while (!memoText.empty() && (memoText.back() == '\n' || memoText.back() == ' ')) memoText.pop_back();
    const data::Field* f = plfField(memo);
    if (static_cast<int>(text::fromUtf8(memoText).size()) > f->variable->size()) {
      error = where(memoLine) + "the memo " + memo + " is longer than " + std::to_string(f->variable->size()) +
              " characters";
      return false;
    }
    out.memos[memo] = memoText;
    memo.clear();
    memoText.clear();
    return true;
  };

  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view raw = text.substr(pos, eol - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos = eol + 1;
    ++lineNo;
    const std::string line = trim(raw);
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      if (!endMemo()) return false;
      const std::string label = upper(trim(std::string_view(line).substr(1, line.size() - 2)));
      const data::Field* f = plfField(label);
      if (!f || f->kind != data::FieldKind::Memo) {
        error = where(lineNo) + "\"" + label + "\" is not a memo of PLF";
        return false;
      }
      if (out.memos.count(label)) {
        error = where(lineNo) + "the memo " + label + " is given twice";
        return false;
      }
      memo = label;
      memoLine = lineNo;
      continue;
    }
    if (!memo.empty()) {
      // A window wraps the memo at its own width: the lines of a paragraph
      // join into one; a blank line, and a line that begins with a blank,
      // start a line of their own.
      std::string_view kept = raw;
      while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.remove_suffix(1);
      if (line.empty()) {
        if (!memoText.empty()) memoText += "\n";
      } else if (memoText.empty()) {
        memoText = kept;
      } else if (memoText.back() == '\n' || raw.front() == ' ' || raw.front() == '\t') {
        memoText += "\n" + std::string(kept);
      } else {
        memoText += " " + line;
      }
      continue;
    }
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      error = where(lineNo) + "expected \"Field = value\"";
      return false;
    }
    const std::string label = upper(trim(std::string_view(line).substr(0, eq)));
    const std::string value = trim(std::string_view(line).substr(eq + 1));
    const data::Field* f = plfField(label);
    if (!f || f->kind != data::FieldKind::Field) {
      error = where(lineNo) + "\"" + label + "\" is not a field of PLF";
      return false;
    }
    if (out.fields.count(label)) {
      error = where(lineNo) + "the field " + label + " is given twice";
      return false;
    }
    if (static_cast<int>(text::fromUtf8(value).size()) > f->variable->size()) {
      error = where(lineNo) + "the value of " + label + " is longer than " + std::to_string(f->variable->size()) +
              " characters";
      return false;
    }
    out.fields[label] = value;
  }
  if (!endMemo()) return false;
  if (!out.fields.count("PRODUCTNAME")) {
    error = "the source gives no ProductName";
    return false;
  }
  return true;
}

bool writeProductFile(const ProductSource& source, const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  if (target.filename() != PLF.storageName()) {
    error = "the product file must be named " + PLF.storageName();
    return false;
  }
  data::setDataFolder(target.parent_path().string());
  auto failed = [&](const std::string& what) {
    error = what + ": " + data::errorText() + " (" + std::to_string(data::errorCode()) + ")";
    if (!data::fileErrorText().empty()) error += " " + data::fileErrorText();
    if (PLF.isOpen()) PLF.close();
    return false;
  };
  // The file is written afresh: an earlier one goes first.
  std::error_code ec;
  if (fs::exists(target, ec) && PLF.remove() != data::kNoError) return failed("cannot replace " + path);
  if (PLF.create() != data::kNoError) return failed("cannot create " + path);
  if (PLF.open() != data::kNoError) return failed("cannot open " + path);
  PLF.clear();
  for (const auto& [label, value] : source.fields) PLF.findField(label)->variable->setText(text::fromUtf8(value));
  for (const auto& [label, value] : source.memos) PLF.findField(label)->variable->setText(text::fromUtf8(value));
  if (PLF.add() != data::kNoError) return failed("cannot add the product record to " + path);
  if (PLF.close() != data::kNoError) return failed("cannot close " + path);
  return true;
}

}  // namespace tolve::mkplf

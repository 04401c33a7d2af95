#pragma once
// A shared library the program loads when it first needs it, not at every
// start: a client library linked the usual way brings its own dependencies
// (TLS, Kerberos, LDAP, ...), which the dynamic loader maps and binds before
// main on every start. A file standing in for such a library defines each
// function the program calls, with the library's own declaration, and
// forwards it; where the library cannot be loaded the function answers
// `failed`, and failure() says why in words.
//
//   const os::LoadedLibrary& pq() {
//     static const os::LoadedLibrary l("libpq.so.5", "PostgreSQL's client library");
//     return l;
//   }
//   extern "C" PGconn* PQconnectdb(const char* conninfo) {
//     TOLVE_FORWARD(pq(), PQconnectdb, nullptr, conninfo);
//   }
#include <string>

namespace tolve::os {

class LoadedLibrary {
 public:
  // `soname`: the library's file as the loader finds it; `what`: its name in words.
  LoadedLibrary(const char* soname, const char* what);
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  bool loaded() const { return handle_ != nullptr; }
  // The library's function `name`; nullptr when it is not loaded or lacks it.
  void* symbol(const char* name) const;
  // Why it could not be loaded ("" when it was).
  const std::string& failure() const { return failure_; }

 private:
  void* handle_ = nullptr;
  std::string failure_;
};

}  // namespace tolve::os

// The body of a stand-in for the library's function `name`: the call
// forwarded with the arguments, or `failed` without the library.
#define TOLVE_FORWARD(library, name, failed, ...)                                          \
  static auto* const forward = reinterpret_cast<decltype(&name)>((library).symbol(#name)); \
  return forward ? forward(__VA_ARGS__) : failed

// The same for a function that returns nothing.
#define TOLVE_FORWARD_VOID(library, name, ...)                                             \
  static auto* const forward = reinterpret_cast<decltype(&name)>((library).symbol(#name)); \
  if (forward) forward(__VA_ARGS__)

#pragma once
// The one door through which the reference windows open a web page: the
// bookmarks, the outside services' window and the password keeper.
//
//   ShellOpen(WEB.URL.text());   // "www.example.com" opens http://www.example.com
//
// Trailing blanks are removed; a blank address does nothing. Only web pages
// open (http, https, or a bare address taken as http); anything else (mailto,
// file:, a path) and a text over 255 characters are refused in a short
// message, as is an address the desktop would not take. Nothing is run
// through a shell.
#include <string_view>

namespace tolve {

// The longest address handed over.
constexpr size_t kLongestWebAddress = 255;

// Returns true when the page was handed to the desktop.
bool ShellOpen(std::string_view address);

}  // namespace tolve

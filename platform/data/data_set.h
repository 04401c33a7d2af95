#pragma once
// The data set as its engine (storage.h, chosen by the data settings) tells
// it, for code that must not name an engine: its name in messages, the same
// text for the same data set and another for another ("the data folder
// /srv/books"); whether its record files are files of the data folder
// (false on a server: the folder then holds none of them); the text the
// program ends with when one of them cannot be opened ("Disk Error", "Data
// Server Error").
//
//   if (data::dataSetInFolder()) ... os::networkFileSystem(data::dataFolderPath()) ...
//   FatalStop(data::dataSetHaltText());
#include <string>

namespace tolve::data {

std::string dataSetPlace();
bool dataSetInFolder();
std::string dataSetHaltText();

}  // namespace tolve::data

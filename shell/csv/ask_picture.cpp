#include "shell/csv/csv_engine.h"

namespace tolve {

std::string AskPicture(std::string_view picture) { return std::string(picture); }

}  // namespace tolve

// The file names of a dragged text/uri-list, taken from its own bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::internal {

// The name of each file URI of the list as the file system holds it,
// percent-decoded to its bytes: the toolkit's QUrl would make U+FFFD of a name
// that is not UTF-8, which then names another file. Empty when the list holds
// anything that is not a local file. Blank lines and '#' comments are skipped.
std::vector<std::string> local_files_of_uri_list(std::string_view list);

}  // namespace platform::internal

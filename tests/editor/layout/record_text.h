// Layout text written out by hand, field by field, for the tests that feed the
// reader what no saved file would hold.
#pragma once

#include <string>

namespace layout_test {

const std::string kSep = "\xC0\x42";  // 繠, between fields
const std::string kEnd = "\xED\x73";  // 韘, after each record

// One record: six fields as given.
inline std::string record(const std::string& path, const std::string& text, const std::string& x,
                          const std::string& y, const std::string& w, const std::string& h) {
  return path + kSep + text + kSep + x + kSep + y + kSep + w + kSep + h + kEnd;
}

}  // namespace layout_test

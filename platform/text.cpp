/*
 * Forwards each of the platform's text and path conversions unchanged to the engine's GBK
 * converter, adding no logic of its own.
 */
#include "platform/text.h"

#include "plexa/gbk.h"

namespace platform {

Text gbk_from_utf8(std::string_view utf8) { return gbk::from_utf8(utf8); }
std::string utf8_from_gbk(std::string_view gbk) { return gbk::to_utf8(gbk); }
std::string native_path(std::string_view gbk_path) { return gbk::native_path(gbk_path); }
Text system_path(std::string_view native) { return gbk::system_path(native); }

}  // namespace platform

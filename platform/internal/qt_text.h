// GBK texts <-> QString, for the toolkit boundary.
#pragma once

#include <QString>

#include "platform/text.h"

namespace platform {

inline QString to_qstring(const Text& gbk) { return QString::fromUtf8(utf8_from_gbk(gbk)); }
inline Text from_qstring(const QString& s) { return gbk_from_utf8(s.toUtf8().toStdString()); }

// A file-system path held by Qt (UTF-8 underneath) as the system's path text.
inline Text path_from_qstring(const QString& s) { return system_path(s.toUtf8().toStdString()); }
inline QString path_to_qstring(const Text& gbk) { return QString::fromUtf8(native_path(gbk)); }

}  // namespace platform

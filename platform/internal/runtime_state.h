// State shared between the runtime start and the rest of the layer.
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"

namespace platform::internal {

// The arguments the runtime was started with (after the program's name), GBK.
void set_command_line(std::vector<Text> args);

// Makes sure a QApplication exists (boxes shown before runtime_start, tests).
void ensure_application();

// Shows a modal dialog and gives it the keyboard focus (without a window
// manager nobody else would), returning exec()'s result.
int exec_focused(class QDialog& dialog);

// A modal box as message_box shows it, reported on stderr as "KIND [TITLE] TEXT".
int32_t show_box(const char* kind, const Text& text, uint32_t flags, const Text& title);

// Writes one UTF-8 line to stderr in a single write, so lines of several
// threads or processes never interleave.
void write_stderr_line(const std::string& utf8_line);

// "TEXT" with every line break (\r\n, \n, \r) written as the two characters \n.
std::string one_line(const std::string& utf8_text);

}  // namespace platform::internal

// Files, settings and the command line, as the programs use them. Paths are GBK.
#pragma once

#include <string>
#include <vector>

#include "text.h"

namespace platform {

// The folder of the program file, without a trailing separator: as the file
// system names it, and as the system's texts hold it.
std::string native_program_folder();
Text program_folder();

// System.ini in the program's folder: the programs' one settings file.
Text settings_file();

bool file_exists(const Text& path);

// The whole file; empty on any failure (and for an empty file). Only regular
// files are read: a FIFO, a device or a folder reads as empty at once.
std::string read_file(const Text& path);

// Creates the file or replaces its contents; true only when all of it succeeded.
// An existing file that may not be written is a failure. A symbolic link is
// followed. The bytes go to a temporary file beside the target that is then
// renamed over it, so a failure leaves the old file whole; a replaced file keeps
// its mode, and its owner and group where the system allows. Where the folder
// takes no new file, a file that may be read and written is written in place,
// its old bytes put back when the write fails.
bool write_file(const Text& path, const std::string& bytes);

// INI item: [section] key=value. Missing file, section or key gives "".
// Values are at most 10,239 bytes. The file may be UTF-8 or GBK; the result is GBK.
Text read_ini(const Text& file, const Text& section, const Text& key);

// The program's arguments after its own name, as the runtime split them.
std::vector<Text> command_line_args();

// The arguments joined with one blank each: the one path that a command line
// names to both programs.
Text join_arguments(const std::vector<Text>& arguments);

}  // namespace platform

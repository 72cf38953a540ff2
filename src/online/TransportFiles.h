// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transport's temporary files: one per instance, in a private folder made for this process.
#include <string>
#include <vector>

namespace tavrel {

// The folder of this process's transport files: made on first use with mode 0700 inside the system's
// temporary folder, so no other user can plant or read a file there; removed with its contents when
// the process ends. Empty when it cannot be made.
std::string TransportFolder();

// The instance's file: the folder, the process id in decimal, the instance name and the fixed suffix
// "06E67DE6-2368-438a-B48F-1AE5B719C9E5.txt", with no separators between the last three.
std::string TransportFilePath(const std::string& instanceName);

// The file's text as lines (line breaks CR LF, LF or CR), reading at most maxBytes; `cut` tells whether
// the file held more. False when the file cannot be opened.
bool ReadReplyLines(const std::string& path, std::size_t maxBytes, std::vector<std::string>& lines, bool& cut);

} // namespace tavrel
